#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velmora needs.
# Idempotent and quiet: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libgl-dev
  qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  libimagequant-dev libgif-dev libicu-dev
  libxlsxwriter-dev
  libzip-dev zipcmp zipmerge ziptool libpugixml-dev libgsf-1-dev
  libreoffice-writer-nogui libreoffice-impress-nogui libreoffice-calc-nogui
  shared-mime-info desktop-file-utils unzip poppler-utils
  fontconfig fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

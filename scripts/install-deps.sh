#!/usr/bin/env bash
# Installs the Debian packages Velmora needs, skipping those already present.
#   install-deps.sh        everything: building, running, testing (sanitizers, fuzzers, office
#                          suite, PDF and package checks) and packing
#   install-deps.sh --run  only what building and running the programs needs
# apt's own progress is shown, as the first installation takes minutes.
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libgl-dev
  qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  libimagequant-dev libgif-dev libicu-dev
  libxlsxwriter-dev
  libzip-dev zipcmp zipmerge ziptool libpugixml-dev libgsf-1-dev
  shared-mime-info desktop-file-utils xdg-utils
  fontconfig fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei fonts-liberation
)
test_packages=(
  dpkg-dev
  clang libclang-rt-dev clang-format
  libreoffice-writer-nogui libreoffice-impress-nogui libreoffice-calc-nogui
  unzip poppler-utils appstream
)

case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh [--run]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

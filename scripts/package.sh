#!/usr/bin/env bash
# Installs what is missing, builds Velmora and packs it as build/velmora_VERSION_ARCH.deb,
# installable with `sudo apt install ./build/velmora_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
cpack -G DEB >/dev/null
ls -1 "$PWD"/velmora_*.deb

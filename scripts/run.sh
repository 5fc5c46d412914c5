#!/usr/bin/env bash
# Installs what is missing, builds Velmora and shows a bundled sample form.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build/src/velmora-cli show "samples/李明远.lrm"

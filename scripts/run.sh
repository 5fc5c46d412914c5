#!/usr/bin/env bash
# Installs what building and running needs, builds the programs (not the tests and benchmarks)
# and starts the editor on a sample form. Without a display it says so and prints the sample forms
# to a PDF with the headless tool instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --run

echo "== building velmora, velmora-cli and velmora-documents (build)"
# The test command turns the tests and benchmarks on again in the same folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build build --target velmora velmora-cli velmora-documents

# The editor works on copies, so the bundled samples stay as they are.
forms="$HOME/velmora-samples"
mkdir -p "$forms"
cp -n samples/* "$forms"/ 2>/dev/null || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  pdf="$forms/样例任免表.pdf"
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): printing the sample forms to $pdf with velmora-cli instead."
  build/src/velmora-cli pdf --out "$pdf" "$forms"/*.lrm
else
  exec build/src/velmora "$forms/李明远.lrm"
fi

#!/usr/bin/env bash
# Installs what is missing, builds Velmora and starts the editor on a sample form.
# Without a display it says so and shows the sample forms with the headless tool instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

# The editor works on copies, so the bundled samples stay as they are.
forms="$HOME/velmora-samples"
mkdir -p "$forms"
cp -n samples/* "$forms"/ 2>/dev/null || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): showing the sample forms with velmora-cli instead."
  for form in "$forms"/*.lrm; do
    build/src/velmora-cli show "$form"
  done
else
  exec build/src/velmora "$forms/李明远.lrm"
fi

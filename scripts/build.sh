#!/usr/bin/env bash
# Installs what is missing and builds Velmora into build/, with its tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVELMORA_BENCH=ON >/dev/null
cmake --build build

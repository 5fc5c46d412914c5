#!/usr/bin/env bash
# Runs one libFuzzer harness of fuzz/ as the test command does, for SECONDS (default
# $VELMORA_FUZZ_SECONDS, else 30): built with clang and the sanitizers in build-fuzz/, started on its
# committed seeds in fuzz/corpus/NAME, which stay as they are (new inputs go to a scratch folder),
# with the tags and keywords of fuzz/dict/NAME.dict when there is one, and the leak suppressions of
# system libraries. A finding is written to build-fuzz/NAME-*, the run's output to
# build-fuzz/NAME.log; the exit status is non-zero on a finding.
#   bash scripts/fuzz.sh NAME [SECONDS]      NAME: a folder of fuzz/corpus
set -euo pipefail
cd "$(dirname "$0")/.."

name="${1:-}"
seconds="${2:-${VELMORA_FUZZ_SECONDS:-30}}"
seeds="fuzz/corpus/$name"
if [ -z "$name" ] || [ ! -d "$seeds" ]; then
  echo "usage: fuzz.sh NAME [SECONDS], NAME one of: $(echo $(ls fuzz/corpus))" >&2
  exit 2
fi

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF >/dev/null
fi
cmake --build build-fuzz --target "fuzz_$name"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
log="build-fuzz/$name.log"
dictionary=()
if [ -f "fuzz/dict/$name.dict" ]; then
  dictionary=("-dict=fuzz/dict/$name.dict")
fi
if ! LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp" "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="build-fuzz/$name-" "${dictionary[@]}" "$scratch" "$seeds" \
    2> "$log"; then
  tail -n 40 "$log"
  echo "fuzz_$name: FAILED (see $log)"
  exit 1
fi
grep -E '^Done' "$log" | sed "s/^/fuzz_$name: /"

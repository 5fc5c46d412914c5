#!/usr/bin/env bash
# Installs what is missing, builds Velmora and runs all tests: the tests again under the address
# and undefined-behaviour sanitizers (build-asan/), each fuzzer of fuzz/ for a short fixed time
# (build-fuzz/), and last the tests of the normal build, whose summary ends the output. The exit
# status is non-zero when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

fuzz_seconds="${VELMORA_FUZZ_SECONDS:-30}"
suppressions="$PWD/fuzz/lsan.supp"
failed=()

echo "== tests under AddressSanitizer and UBSan (build-asan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build-asan
if ! ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions" UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2; then
  failed+=("tests under the sanitizers")
fi

echo "== fuzzers, ${fuzz_seconds} s each (build-fuzz)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
harnesses=()
for seeds in fuzz/corpus/*/; do
  harnesses+=("fuzz_$(basename "$seeds")")
done
cmake --build build-fuzz --target "${harnesses[@]}"
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  # New inputs go to a scratch folder; the committed seeds stay as they are.
  scratch="$(mktemp -d)"
  if ! LSAN_OPTIONS="suppressions=$suppressions" "build-fuzz/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" \
      -rss_limit_mb=2048 -timeout=10 -artifact_prefix="build-fuzz/$name-" "$scratch" "$seeds" \
      2> "build-fuzz/$name.log"; then
    tail -n 40 "build-fuzz/$name.log"
    failed+=("fuzzer $name (see build-fuzz/$name.log)")
  else
    grep -E '^Done' "build-fuzz/$name.log" | sed "s/^/fuzz_$name: /"
  fi
  rm -rf "$scratch"
done

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
fi
echo "== tests"
ctest --test-dir build --output-on-failure -j2 || exit 1
[ ${#failed[@]} -eq 0 ]

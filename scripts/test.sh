#!/usr/bin/env bash
# Installs what is missing, builds Velmora and runs all tests: the sources' format first
# (scripts/format.sh), the tests again under the address
# and undefined-behaviour sanitizers (build-asan/), the suites of the commands that work on several
# cores under ThreadSanitizer (build-tsan/), each fuzzer of fuzz/ for a short fixed time
# (build-fuzz/), and last the tests of the normal build, whose summary ends the output. The exit
# status is non-zero when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

suppressions="$PWD/fuzz/lsan.supp"
failed=()

echo "== source format (.clang-format)"
bash scripts/format.sh || failed+=("source format (bash scripts/format.sh --fix formats the sources)")

echo "== tests under AddressSanitizer and UBSan (build-asan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build-asan
if ! ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions" UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2; then
  failed+=("tests under the sanitizers")
fi

echo "== batch commands on several cores under ThreadSanitizer (build-tsan)"
threaded=(tst_inorder tst_formaudit tst_basicsummary tst_cli tst_golden)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TSAN=ON -DVELMORA_BENCH=OFF >/dev/null
cmake --build build-tsan --target "${threaded[@]}" velmora-cli velmora-documents
if ! TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j2 -R "^($(IFS='|'; echo "${threaded[*]}"))\$"; then
  failed+=("tests under ThreadSanitizer")
fi

echo "== fuzzers, ${VELMORA_FUZZ_SECONDS:-30} s each (build-fuzz)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF >/dev/null
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  bash scripts/fuzz.sh "$name" || failed+=("fuzzer $name (see build-fuzz/$name.log)")
done

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
fi
echo "== tests"
ctest --test-dir build --output-on-failure -j2 || exit 1
[ ${#failed[@]} -eq 0 ]

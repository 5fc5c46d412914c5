#!/usr/bin/env bash
# Checks that every C++ source of the project follows .clang-format, and names the files that do
# not; with --fix it formats them in place instead.
#   format.sh         check (exit status 1 on a difference)
#   format.sh --fix   format
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h')
fi
case "${1:-}" in
  --fix) clang-format -i "${files[@]}"; exit 0 ;;
  "") ;;
  *) echo "usage: format.sh [--fix]" >&2; exit 2 ;;
esac
differing=()
for file in "${files[@]}"; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || differing+=("$file")
done
if [ ${#differing[@]} -gt 0 ]; then
  printf 'not formatted as .clang-format says: %s\n' "${differing[@]}"
  echo "To format them: bash scripts/format.sh --fix"
  exit 1
fi

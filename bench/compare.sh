#!/usr/bin/env bash
# Side-by-side timings of velmora-cli and the editor against what a user would otherwise run, or
# against the floor of the same work, on generated forms. Prints each pair and its ratio.
# Run after building: bash bench/compare.sh [BUILD_DIR]   (default: build)
# RUNS (default 7) sets how many timed runs each median takes; PDF_FORMS (default 200) how many
# forms the PDF and LibreOffice comparison converts.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cli=$build/src/velmora-cli
runs=${RUNS:-7}
pdf_forms=${PDF_FORMS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# Median wall time in seconds of running the command RUNS times (after one untimed run).
median() {
  "$@" >/dev/null 2>&1 || true
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=("$(( end - start ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.4f", t[int((NR + 1) / 2)] / 1e9 }'
}

# One line: what, Velmora's time, the other side's time, the ratio and the target.
report() {
  awk -v what="$1" -v ours="$2" -v theirs="$3" -v other="$4" -v target="$5" 'BEGIN {
    printf "%-34s %9.4f s  %-26s %9.4f s  ratio %7.2f  (target %s)\n", what, ours, other, theirs, ours / theirs, target }'
}

# 1,000 forms made from the bundled samples, every tenth with the sample photo.
forms=$work/forms
mkdir -p "$forms"
samples=("$root"/samples/*.lrm)
names=()
for i in $(seq 0 999); do
  name=$(printf 'form%04d' "$i")
  sample=${samples[$(( i % ${#samples[@]} ))]}
  cp "$sample" "$forms/$name.lrm"
  if (( i % 10 == 0 )); then cp "$root/samples/李明远.pic" "$forms/$name.pic"; fi
  names+=("$name")
done
one=$forms/form0000.lrm
all=("$forms"/*.lrm)
echo "1,000 forms in $forms ($(du -sh "$forms" | cut -f1)), $runs runs per median"
echo

report "show, one form" "$(median "$cli" show "$one")" \
  "$(median "$build/bench/velmora-read-floor" "$one")" "QtCore read+decode" "<= 1.5"
report "show, 1,000 forms in one process" "$(median "$cli" show "${all[@]}")" \
  "$(median cat "${all[@]}")" "cat" "<= 0.2 s"

copy_forms() { rm -rf "$work/copy"; cp -r "$forms" "$work/copy"; }
"$cli" align "${all[@]}" >/dev/null # the resumes aligned once: what follows changes nothing
report "align, 1,000 forms" "$(median "$cli" align "${all[@]}")" "$(median copy_forms)" "cp of the files" "<= 10"

report "check-report, 1,000 persons" \
  "$(median "$cli" check-report --cutoff 2024-06-30 --folder "$forms" --out "$work/check.txt" "${names[@]}")" \
  "$(median iconv -f GBK -t UTF-8 "${all[@]}")" "iconv in one process" "<= 3"

# The printed forms of PDF_FORMS forms against LibreOffice converting their approval documents in one call.
docs=$work/docs
mkdir -p "$docs"
chosen=("${all[@]:0:$pdf_forms}")
for form in "${chosen[@]}"; do
  "$cli" doc approval --cutoff 2024-06-30 --out "$docs/$(basename "$form" .lrm).docx" "$form" >/dev/null
done
if command -v soffice >/dev/null; then
  office() {
    rm -rf "$work/office-pdf"
    HOME=$work/office-home soffice --headless --convert-to pdf --outdir "$work/office-pdf" "$docs"/*.docx
  }
  saved_runs=$runs
  runs=1 # LibreOffice takes minutes
  theirs=$(median office)
  runs=$saved_runs
  report "pdf, $pdf_forms forms" "$(median "$cli" pdf --out "$work/forms.pdf" --cutoff 2024-06-30 "${chosen[@]}")" \
    "$theirs" "LibreOffice, one call" "<= 1/40"
else
  echo "pdf: LibreOffice is not installed, no comparison"
fi

# The editor's start-up with 2,000 forms in its folder against a trivial window with a menu bar,
# both timed in-process from construction to the first painted window; under Xvfb when it is there.
display=()
if command -v xvfb-run >/dev/null; then
  display=(xvfb-run -a -s "-screen 0 1366x768x24")
  screen="Xvfb"
else
  export QT_QPA_PLATFORM=offscreen
  screen="offscreen (Xvfb is not installed)"
fi
editor=$("${display[@]}" "$build/bench/velmora-gui-bench" 2>/dev/null | grep 'start-up')
trivial=$("${display[@]}" "$build/bench/velmora-trivial-window" 2>/dev/null | grep 'start-up')
field() { sed -E "s/.*$1 ([0-9.]+) ms.*/\1/" <<<"$2"; }
for which in first median; do
  report "editor start-up ($which), $screen" "$(awk -v t="$(field "$which" "$editor")" 'BEGIN { print t / 1000 }')" \
    "$(awk -v t="$(field "$which" "$trivial")" 'BEGIN { print t / 1000 }')" "trivial window" "<= 1.3"
done

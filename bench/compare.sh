#!/usr/bin/env bash
# Side-by-side timings of velmora-cli and the editor against what a user would otherwise run, or
# against the floor of the same work, on generated forms. Prints each pair and its ratio.
# Run after building: bash bench/compare.sh [BUILD_DIR]   (default: build)
# RUNS (default 7) sets how many timed runs each median takes; PDF_FORMS (default 200) how many
# forms the PDF and LibreOffice comparison converts. SCALES (for example "1000 10000 100000") adds
# the scale run: every batch command on generated folders of those sizes (half the forms with a
# 43 KB photo), its wall and CPU time per form and its peak memory (GNU time, /usr/bin/time); the
# pdf command on at most PDF_SCALE_LIMIT (default 10000) of them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cli=$build/src/velmora-cli
runs=${RUNS:-7}
pdf_forms=${PDF_FORMS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# Wall time of one run of a command, in microseconds (bash's own clock: no process to start);
# its output is thrown away.
run_time() {
  local start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 || true
  echo $(( ${EPOCHREALTIME/./} - start ))
}

# Runs the two commands (shell functions or programs without arguments) in turn RUNS times, after
# one untimed run of each, so both meet the same drift of a shared machine. Prints the median time
# of each in seconds and the median of the pairwise ratios.
pair() {
  "$1" >/dev/null 2>&1 || true
  "$2" >/dev/null 2>&1 || true
  local rows=()
  for _ in $(seq "$runs"); do
    local a b
    a=$(run_time "$1")
    b=$(run_time "$2")
    rows+=("$a $b")
  done
  printf '%s\n' "${rows[@]}" | awk '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { a[NR] = $1 / 1e6; b[NR] = $2 / 1e6; r[NR] = $1 / $2 }
    END { printf "%.4f %.4f %.2f", median(a, NR), median(b, NR), median(r, NR) }'
}

# One line: what was compared, Velmora's median, the other side's median, the ratio and the target.
report() {
  local what=$1 other=$2 target=$3 ours theirs ratio
  read -r ours theirs ratio <<<"$4"
  printf '%-34s %9.4f s  %-22s %9.4f s  ratio %7.2f  (target %s)\n' "$what" "$ours" "$other" "$theirs" "$ratio" \
    "$target"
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

show_one() { "$cli" show "$one"; }
read_one() { "$build/bench/velmora-read-floor" "$one"; }
report "show, one form" "QtCore read+decode" "<= 1.5" "$(pair show_one read_one)"
show_all() { "$cli" show "${all[@]}"; }
cat_all() { cat "${all[@]}"; }
report "show, 1,000 forms in one process" "cat" "<= 1.2" "$(pair show_all cat_all)"

"$cli" align "${all[@]}" >/dev/null # the resumes aligned once: what follows changes nothing
align_all() { "$cli" align "${all[@]}"; }
copy_all() { rm -rf "$work/copy"; cp -r "$forms" "$work/copy"; }
report "align, 1,000 forms" "cp -r of the folder" "<= 3" "$(pair align_all copy_all)"

check_all() { "$cli" check-report --cutoff 2024-06-30 --folder "$forms" --out "$work/check.txt" "${names[@]}"; }
iconv_all() { iconv -f GBK -t UTF-8 "${all[@]}"; }
report "check-report, 1,000 persons" "iconv in one process" "<= 2" "$(pair check_all iconv_all)"
audit_all() { "$cli" audit --cutoff 2024-06-30 "$forms"; }
report "audit, 1,000 forms" "iconv in one process" "<= 1.5" "$(pair audit_all iconv_all)"

# The printed forms of PDF_FORMS forms against LibreOffice converting their approval documents in one call.
docs=$work/docs
mkdir -p "$docs"
chosen=("${all[@]:0:$pdf_forms}")
for form in "${chosen[@]}"; do
  "$cli" doc approval --cutoff 2024-06-30 --out "$docs/$(basename "$form" .lrm).docx" "$form" >/dev/null
done
if command -v soffice >/dev/null; then
  pdf_chosen() { "$cli" pdf --out "$work/forms.pdf" --cutoff 2024-06-30 "${chosen[@]}"; }
  office() {
    rm -rf "$work/office-pdf"
    HOME=$work/office-home soffice --headless --convert-to pdf --outdir "$work/office-pdf" "$docs"/*.docx
  }
  saved_runs=$runs
  runs=1 # LibreOffice takes minutes
  report "pdf, $pdf_forms forms" "LibreOffice, one call" "<= 0.0167, 60 x faster" "$(pair pdf_chosen office)"
  runs=$saved_runs
else
  echo "pdf: LibreOffice is not installed, no comparison"
fi

# The editor's start-up with 2,000 forms in its folder against a trivial window with a menu bar,
# both timed in-process from construction to the first painted window; under Xvfb when it is there.
# These lines leave out the toolkit's own start, which both share, so they show only where the
# window's own work goes; the target is the process line below.
display=()
if command -v xvfb-run >/dev/null; then
  display=(xvfb-run -a -s "-screen 0 1366x768x24")
  screen="Xvfb"
else
  export QT_QPA_PLATFORM=offscreen
  screen="offscreen"
fi
editor=$("${display[@]}" "$build/bench/velmora-gui-bench" 2>/dev/null | grep 'start-up')
trivial=$("${display[@]}" "$build/bench/velmora-trivial-window" 2>/dev/null | grep 'start-up')
field() { sed -E "s/.*$1 ([0-9.]+) ms.*/\1/" <<<"$2"; }
for which in first median; do
  ours=$(field "$which" "$editor")
  theirs=$(field "$which" "$trivial")
  report "window construction ($which)" "trivial window, $screen" "none, for reading" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.4f %.4f %.2f", a / 1000, b / 1000, a / b }')"
done
# The same from process start to exit after the first paint, toolkit start included, all taken in
# turns (the medians of velmora-gui-bench --startup): what a user waits for, in wall and in CPU time.
# The target's yardstick is the editor's first window built from stock Qt Widgets (a table for the
# form, a rich-text label for the usage notes) in a program that links Qt Widgets only; the empty
# window shows what any Qt program pays to start.
processes=$("${display[@]}" "$build/bench/velmora-gui-bench" --startup 2>/dev/null)
for which in wall cpu; do
  ours=$(grep 'editor,' <<<"$processes" | sed -E "s/.*$which +([0-9.]+) ms.*/\1/")
  for yardstick in "stock widgets|editor's window, stock widgets|<= 1.15" "empty window|empty window|none, for reading"; do
    IFS='|' read -r row caption target <<<"$yardstick"
    theirs=$(grep "  $row:" <<<"$processes" | sed -E "s/.*$which +([0-9.]+) ms.*/\1/")
    report "editor start-up, process ($which)" "$caption, $screen" "$target" \
      "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.4f %.4f %.2f", a / 1000, b / 1000, a / b }')"
  done
done

# The scale run: each batch command on folders of growing size. Linear means the same time per form
# at every size; memory stays flat when the peak does not grow with the folder. The per-form figure
# is wall time on bash's microsecond clock: GNU time counts in hundredths of a second, too coarse for
# a thousand forms on a fast machine; it gives the CPU time and the peak.
if [ -n "${SCALES:-}" ]; then
  echo
  echo "scale run (per-form wall times relative to the smallest folder; peak memory in MB):"
  printf '%-22s %8s %9s %9s %11s %8s %8s\n' command forms wall_s cpu_s us_per_form ratio peak_MB
  pdf_limit=${PDF_SCALE_LIMIT:-10000}
  declare -A first_per_form=()
  for n in $SCALES; do
    folder=$work/scale-$n
    "$build/bench/velmora-formgen" "$folder" "$n"
    scale_names=$work/scale-$n.names
    ls "$folder" | sed -n 's/\.lrm$//p' > "$scale_names"
    commands=(
      "show|$cli show $folder"
      "align|$cli align $folder"
      "check-report|$cli check-report --cutoff 2024-06-30 --folder $folder --out $work/scale.txt @names"
      "audit|$cli audit --cutoff 2024-06-30 $folder"
      "audit --json|$cli audit --json --cutoff 2024-06-30 $folder"
      "roster csv|$cli roster --cutoff 2024-06-30 --out $work/scale.csv $folder"
      "roster xlsx|$cli roster --cutoff 2024-06-30 --out $work/scale.xlsx $folder"
    )
    if (( n <= pdf_limit )); then
      commands+=("pdf|$cli pdf --cutoff 2024-06-30 --out $work/scale.pdf $folder")
    fi
    for entry in "${commands[@]}"; do
      what=${entry%%|*}
      command=${entry#*|}
      read -r -a words <<<"$command"
      if [ "${words[-1]}" = "@names" ]; then
        unset 'words[-1]'
        mapfile -t listed < "$scale_names"
        words+=("${listed[@]}")
      fi
      start=${EPOCHREALTIME/./}
      /usr/bin/time -o "$work/time" -f '%U %S %M' "${words[@]}" >/dev/null 2>&1 || true
      wall_us=$(( ${EPOCHREALTIME/./} - start ))
      measured=$(tail -n 1 "$work/time")
      read -r user system peak <<<"$measured"
      awk -v what="$what" -v n="$n" -v wall="$wall_us" -v cpu="$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" \
          -v peak="$peak" -v base="${first_per_form[$what]:-}" '
        BEGIN {
          per = wall / n
          ratio = base == "" ? 1 : per / base
          printf "%-22s %8d %9.3f %9.2f %11.1f %8.2f %8.1f\n", what, n, wall / 1e6, cpu, per, ratio, peak / 1024
        }'
      if [ -z "${first_per_form[$what]:-}" ]; then
        first_per_form[$what]=$(awk -v w="$wall_us" -v n="$n" 'BEGIN { print w / n }')
      fi
    done
    rm -rf "$folder"
  done
fi

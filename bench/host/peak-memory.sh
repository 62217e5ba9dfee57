#!/usr/bin/env bash
# bench/host/peak-memory.sh BUILD CORPUS_DIR [RUNS]: the peak resident memory of the whole job
# (`lintor check --batch --format json`) on the corpus as one TSV file and on 16 copies of it,
# against the input's size. A run of three segments gives the part that does not grow with the
# input: the process, its libraries and one engine with its dictionary. Each figure is the
# median of RUNS runs, with its spread.
set -euo pipefail
build=$1
corpus=$2
runs=${3:-5}
work=$build/bench-memory
mkdir -p "$work/tmp"

cmake --build "$build" --target lintor LintorQASpellerH_de_DE host_corpus_tsv host_peak_rss >/dev/null
"$build/bin/host_corpus_tsv" "$work/corpus.tsv" "$work/targets.txt" "$corpus"/*.po
for _ in $(seq 16); do cat "$work/corpus.tsv"; done >"$work/corpus16.tsv"
head -n 3 "$work/corpus.tsv" >"$work/three.tsv"

export TMPDIR=$work/tmp LC_ALL=${LC_ALL:-C.UTF-8}
"$build/bin/lintor" settings --mode false-alarms --clear-words >/dev/null

# Median, lowest and highest peak of the runs, in KiB.
peak() {
  local file=$1 kib status
  for ((r = 1; r <= runs; r++)); do
    status=0
    kib=$("$build/bin/host_peak_rss" "$build/bin/lintor" check --batch --format json \
      --output "$work/out.json" "$file" 2>"$work/lintor.err") || status=$?
    [ "$status" -le 1 ] || { cat "$work/lintor.err" >&2; echo "memory: lintor failed with $status" >&2; exit 1; }
    echo "$kib"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)], v[1], v[NR] }'
}

read -r fixed _ _ < <(peak "$work/three.tsv")
awk -v f="$fixed" 'BEGIN { printf "three segments: %.1f MiB, the part that does not grow with the input\n", f / 1024 }'
for name in corpus corpus16; do
  file=$work/$name.tsv
  bytes=$(stat -c %s "$file")
  read -r median low high < <(peak "$file")
  awk -v name="$name.tsv" -v bytes="$bytes" -v m="$median" -v lo="$low" -v hi="$high" -v f="$fixed" '
    BEGIN {
      input = bytes / 1048576
      printf "%-13s input %6.1f MiB, peak %6.1f MiB (%.1f-%.1f), %.2f times the input; above three segments %.2f times\n",
        name, input, m / 1024, lo / 1024, hi / 1024, m / 1024 / input, (m - f) / 1024 / input
    }'
done

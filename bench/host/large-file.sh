#!/usr/bin/env bash
# bench/host/large-file.sh [BUILD]: builds one large XLIFF file from the German gettext
# catalogs that Debian packages install (scripts/corpus), checks it with
# `lintor check --batch --timing` in false-alarms mode with a private TMPDIR, and prints the
# time spent inside the plug-in against the time spent outside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=${LINTOR_BENCH_DIR:-$build/bench-host}
mkdir -p "$work/corpus" "$work/tmp"

bash "$root/scripts/corpus" "$work/corpus"
cmake --build "$build" --target lintor LintorQASpellerH_de_DE host_corpus_xliff >/dev/null
# Every segment of every catalog, one <file> per catalog (msgcat would merge shared messages).
"$build/bin/host_corpus_xliff" "$work/large.xlf" "$work"/corpus/*.po
echo "large.xlf: $(du -h "$work/large.xlf" | cut -f1)"

export TMPDIR=$work/tmp
"$build/bin/lintor" settings --mode false-alarms --clear-words >/dev/null
status=0
"$build/bin/lintor" check --batch --timing --output "$work/large.txt" "$work/large.xlf" || status=$?
[ "$status" -le 1 ] || exit "$status"
tail -n 1 "$work/large.txt"

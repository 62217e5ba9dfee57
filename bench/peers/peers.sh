#!/usr/bin/env bash
# bench/peers/peers.sh BUILD CORPUS_DIR [RUNS]: the whole job of lintor (`lintor check --batch
# --format json` over the corpus as one TSV file) side by side with `aspell list`, `hunspell -l`
# and nuspell-list on the same target texts. Each repetition runs lintor and each peer in turn,
# so that each ratio is taken pair by pair; prints the median ratio with its spread.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# Absolute, since the report names the file as it was given and is compared with the reference.
build=$(cd "$1" && pwd)
corpus=$2
runs=${3:-${LINTOR_PEER_RUNS:-7}}
work=$build/bench-peers
mkdir -p "$work/tmp"

peers=(aspell aspell-de hunspell hunspell-de-de libnuspell-dev pkg-config)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      echo "peers: could not install ${missing[*]}; those peers are skipped" >&2
  else
    echo "peers: ${missing[*]} not installed (run as root to install them); those peers are skipped" >&2
  fi
fi

cmake --build "$build" --target lintor LintorQASpellerH_de_DE host_corpus_tsv >/dev/null
"$build/bin/host_corpus_tsv" "$work/corpus.tsv" "$work/targets.txt" "$corpus"/*.po
echo "corpus.tsv: $(du -h "$work/corpus.tsv" | cut -f1), $(wc -w <"$work/targets.txt") target words"

export TMPDIR=$work/tmp LC_ALL=${LC_ALL:-C.UTF-8}
"$build/bin/lintor" settings --mode false-alarms --clear-words >/dev/null

aff=/usr/share/hunspell/de_DE.aff
names=()
commands=()
if command -v aspell >/dev/null && aspell dicts 2>/dev/null | grep -q '^de_DE'; then
  names+=("aspell list")
  commands+=("aspell --lang=de_DE list")
fi
if command -v hunspell >/dev/null && [ -f "$aff" ]; then
  names+=("hunspell -l")
  commands+=("hunspell -d ${aff%.aff} -l")
fi
if pkg-config --exists nuspell 2>/dev/null && [ -f "$aff" ]; then
  g++ -O2 -std=c++20 -o "$work/nuspell-list" "$root/bench/peers/nuspell-list.cpp" \
    $(pkg-config --cflags --libs nuspell icu-uc)
  names+=("nuspell-list")
  commands+=("$work/nuspell-list $aff")
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "peers: no peer available; nothing to compare" >&2
  exit 0
fi

lintor=("$build/bin/lintor" check --batch --format json --output "$work/lintor.json" "$work/corpus.tsv")
now() { date +%s%N; }
# Seconds of one run of lintor, or of a peer command reading the target texts.
run_lintor() {
  local t0 t1 status=0
  t0=$(now)
  "${lintor[@]}" || status=$?
  t1=$(now)
  [ "$status" -le 1 ] || { echo "peers: lintor failed with $status" >&2; exit 1; }
  echo $(((t1 - t0) / 1000))
}
run_peer() {
  local t0 t1
  t0=$(now)
  $1 <"$work/targets.txt" >"$work/peer.out"
  t1=$(now)
  echo $(((t1 - t0) / 1000))
}

run_lintor >/dev/null
# The first report is kept as the reference (too large for the repository); later runs, after
# changes to the check, must give it byte for byte. Remove the file to take a new one.
reference=${LINTOR_PEER_REFERENCE:-$work/reference.json}
if [ -f "$reference" ]; then
  if cmp -s "$work/lintor.json" "$reference"; then
    echo "report: identical to the reference $reference"
  else
    echo "report: DIFFERS from the reference $reference" >&2
    verdict=1
  fi
else
  cp "$work/lintor.json" "$reference"
  echo "report: kept as the reference $reference"
fi
for c in "${commands[@]}"; do run_peer "$c" >/dev/null; done
verdict=${verdict:-0}
results=$work/pairs.tsv
: >"$results"
for ((r = 1; r <= runs; r++)); do
  for i in "${!names[@]}"; do
    a=$(run_lintor)
    b=$(run_peer "${commands[$i]}")
    printf '%s\t%s\t%s\n' "$i" "$a" "$b" >>"$results"
  done
done

echo "whole job, $runs paired runs (median, min-max):"
for i in "${!names[@]}"; do
  awk -F'\t' -v i="$i" -v name="${names[$i]}" '
    $1 == i { n++; a[n] = $2 / 1e6; b[n] = $3 / 1e6; q[n] = $2 / $3 }
    function median(v, n,   k, j, t) {
      for (k = 2; k <= n; k++) { t = v[k]; for (j = k - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    END {
      ma = median(a, n); mb = median(b, n); mq = median(q, n)
      printf "  lintor / %-13s %.2f  (%.2f-%.2f)   lintor %.3f s, %s %.3f s\n", name, mq, q[1], q[n], ma, name, mb
    }' "$results"
done
exit "$verdict"

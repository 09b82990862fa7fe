#!/usr/bin/env bash
# From process start to the interactive main screen (start-up done, the loading screen hidden),
# headless, with the embedded service: a first start (registration with the service) and a later
# start of the same player, RUNS times each; medians, CPU time (of the settled starts, user and
# system, to 10 ms) and the peak resident memory.
# Headless time is virtual, so what is measured is the real work: loading tables, fonts and
# pictures, the player record, the service round trips. "settled" stops there; "drawn" is a start
# of its own that goes on to draw the first frame of the main screen as a window would (the
# pictures it shows decoded).
# Each run also times the same binary's `--help` (loading the program and its libraries, no
# more) and prints each start as a multiple of it.
#
#   bench/startup/startup.sh [BINARY...] [RUNS]
#
# With several binaries (a build before a change and one after), every run goes through all of
# them in turn, the order alternating from run to run, so that a busy machine weighs on each
# alike; the last lines give each binary's figures over the first one's, taken pair by pair.
set -euo pipefail
cd "$(dirname "$0")/../.."
bins=() RUNS=7
for a in "$@"; do
  if [[ $a =~ ^[0-9]+$ ]]; then RUNS=$a; else bins+=("$a"); fi
done
[ ${#bins[@]} -gt 0 ] || bins=(build/release/platform/desktop/shelfmatch)
for b in "${bins[@]}"; do
  [ -x "$b" ] || { echo "no game binary at $b (build the release preset first)"; exit 1; }
done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
samples=$(mktemp)
data=""
trap 'rm -f "$samples"; [ -z "$data" ] || rm -rf "$data"' EXIT

# One start of binary $1 on data folder $2, stopping when settled ($3 = settle) or after the first
# drawn frame ($3 = draw): prints "settled MS" (and "drawn MS"), then "peak KB cpu S S".
start() {
  local commands="settle 30\nquit\n"
  [ "$3" = draw ] && commands="settle 30\ndraw\nquit\n"
  { /usr/bin/time -f "peak %M cpu %U %S" bash -c '
      start=$(date +%s%N)
      printf "$2" | "$0" --headless --automation --data-dir "$1" 2>/dev/null |
        while read -r line; do
          now=$(( ($(date +%s%N) - start) / 1000000 ))
          if [ -n "${settled:-}" ]; then  # the answer to draw
            [ "$line" = "{\"ok\":true}" ] && echo "drawn $now"
            settled=
          fi
          case $line in *settled*) echo "settled $now"; settled=1;; esac
        done' "$1" "$2" "$commands"; } 2>&1
}

help_ms() {
  bash -c 'start=$(date +%s%N); "$0" --help >/dev/null; echo $(( ($(date +%s%N) - start) / 1000000 ))' "$1"
}

for i in $(seq "$RUNS"); do
  order=("${bins[@]}")
  if (( i % 2 == 0 )); then  # every other run backwards
    order=()
    for (( k=${#bins[@]}-1; k>=0; k-- )); do order+=("${bins[k]}"); done
  fi
  for b in "${order[@]}"; do
    echo "$i $b help $(help_ms "$b")" >> "$samples"
    for mode in settle draw; do
      data=$(mktemp -d)
      for kind in first later; do
        start "$b" "$data" "$mode" | awk -v i="$i" -v b="$b" -v k="$kind" -v m="$mode" '
          /^settled/ && m == "settle" {print i, b, k "_settled", $2}
          /^drawn/ && m == "draw"     {print i, b, k "_drawn", $2}
          /^peak/                     {print i, b, "peak_" m, $2 / 1024; if (m == "settle") print i, b, k "_cpu", ($4 + $5) * 1000}' >> "$samples"
      done
      rm -rf "$data"
      data=""
    done
  done
done

awk -v first="${bins[0]}" '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n == 0 ? 0 : (n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2)
  }
  { v[$2, $3] = v[$2, $3] " " $4; s[$1, $2, $3] = $4; bins[$2] = 1; runs[$1] = 1 }
  END {
    split("help first_settled first_drawn later_settled later_drawn first_cpu later_cpu", m, " ")
    for (b in bins) {
      printf "%s\n", b
      for (k = 1; k <= 7; k++) {
        med = median(v[b, m[k]])
        line = sprintf("  %-14s median %7.1f ms", m[k], med)
        if (m[k] ~ /_(settled|drawn)$/) {
          r = ""; for (i in runs) if (s[i, b, "help"] > 0) r = r " " s[i, b, m[k]] / s[i, b, "help"]
          line = line sprintf("   %.2f x --help", median(r))
        }
        print line "   (" substr(v[b, m[k]], 2) ")"
      }
      for (k = 1; k <= 2; k++) {
        mode = k == 1 ? "settle" : "draw"
        pk = 0; n = split(v[b, "peak_" mode], a, " "); for (i = 1; i <= n; i++) if (a[i] > pk) pk = a[i]
        printf "  peak resident  max %.1f MB %s\n", pk, mode == "settle" ? "(settled)" : "(with the first frame drawn)"
      }
    }
    for (b in bins) {
      if (b == first) continue
      printf "%s over %s, pair by pair:\n", b, first
      for (k = 1; k <= 7; k++) {
        r = ""; for (i in runs) if (s[i, first, m[k]] > 0) r = r " " s[i, b, m[k]] / s[i, first, m[k]]
        printf "  %-14s %.2f\n", m[k], median(r)
      }
    }
  }' "$samples"

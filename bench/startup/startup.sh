#!/usr/bin/env bash
# From process start to the first frame of the interactive main screen (start-up done, the
# loading screen hidden), headless, with the embedded service: a first start (registration with
# the service) and a later start of the same player, RUNS times each; medians and the peak
# resident memory. Headless time is virtual, so what is measured is the real work: loading
# tables, fonts and pictures, the player record, the service round trips, the first frames.
#
#   bench/startup/startup.sh [BINARY] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
BIN=${1:-build/release/platform/desktop/shelfmatch}
RUNS=${2:-7}
[ -x "$BIN" ] || { echo "no game binary at $BIN (build the release preset first)"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

first=() later=() peaks=()
data=""
trap '[ -z "$data" ] || rm -rf "$data"' EXIT
for i in $(seq "$RUNS"); do
  data=$(mktemp -d)
  for kind in first later; do
    result=$( { /usr/bin/time -f "peak %M" bash -c '
        start=$(date +%s%N)
        printf "settle 30\nquit\n" | "$0" --headless --automation --data-dir "$1" 2>/dev/null |
          while read -r line; do
            case $line in *settled*) echo "ms $(( ($(date +%s%N) - start) / 1000000 ))";; esac
          done' "$BIN" "$data"; } 2>&1)
    ms=$(echo "$result" | awk '/^ms/{print $2}')
    peak=$(echo "$result" | awk '/^peak/{print $2}')
    [ "$kind" = first ] && first+=("$ms") || later+=("$ms")
    peaks+=("$peak")
  done
  rm -rf "$data"
done
printf 'first start  median %s ms   (%s)\n' "$(printf '%s\n' "${first[@]}" | median)" "${first[*]}"
printf 'later start  median %s ms   (%s)\n' "$(printf '%s\n' "${later[@]}" | median)" "${later[*]}"
printf 'peak resident  max %.1f MB\n' "$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1 | awk '{print $1/1024}')"

#!/usr/bin/env bash
# Runs every fuzz target found in the build folder for a bounded time each.
set -euo pipefail
dir=${1:-build/fuzz}
secs=${2:-20}
found=0
for f in $(find "$dir/fuzz" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort); do
  found=1
  name=$(basename "$f")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  # A finding (crash-*, leak-*, timeout-*) is written beside the logs, not into the source tree.
  mkdir -p "$dir/findings"
  args=(-artifact_prefix="$dir/findings/$name-" "$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "-- $name for ${secs}s"
  "$f" -max_total_time="$secs" -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" >"$dir/$name.log" 2>&1 || {
    echo "fuzz target $name failed:"; tail -n 40 "$dir/$name.log"; exit 1; }
done
[ $found = 1 ] && echo "fuzz targets: all ran clean" || echo "fuzz targets: none built"

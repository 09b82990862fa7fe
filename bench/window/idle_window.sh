#!/usr/bin/env bash
# How much a window on a still board costs: runs the real game window under Xvfb for a while
# (default 10 s after start-up settles), then reports CPU as a percentage of one core and the
# peak resident memory, once with SDL's default render driver and once with its software driver.
#
#   bench/window/idle_window.sh [BINARY] [SECONDS] [PLAYER]
# BINARY defaults to the release build (build/release/platform/desktop/shelfmatch). PLAYER is
# "new" (the default: the tutorial's first step over the board) or "level3" (past the tutorial
# on the full board: the main screen alone, with its winners ticker).
set -euo pipefail
cd "$(dirname "$0")/../.."
BIN=${1:-build/release/platform/desktop/shelfmatch}
SECONDS_IDLE=${2:-10}
PLAYER=${3:-new}
[ -x "$BIN" ] || { echo "no game binary at $BIN (build the release preset first)"; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/install-deps.sh play installs it)"; exit 1; }
TICK=$(getconf CLK_TCK)

data=""
trap '[ -z "$data" ] || rm -rf "$data"' EXIT
measure() {
  local driver=$1 pid t0 t1 s0 s1 hwm
  data=$(mktemp -d)
  if [ "$PLAYER" = level3 ]; then
    # A first start registers; then the record is moved past the tutorial to level 3.
    printf 'settle 20\nquit\n' | SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      "$BIN" --headless --automation --data-dir "$data" >/dev/null 2>&1
    python3 - "$data/settings.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
record = json.loads(db.execute("select value from settings where key='UserData'").fetchone()[0])
record.update({"Level": 3, "GuideIndex": 6, "CellInfos": None})
db.execute("update settings set value=? where key='UserData'", (json.dumps(record),))
db.commit()
PY
  fi
  # The window opens on a virtual 1080x1920 screen; no sound card: the dummy audio driver.
  env SDL_AUDIODRIVER=dummy ${driver:+SDL_RENDER_DRIVER=$driver} \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$BIN" --data-dir "$data" >/dev/null 2>&1 &
  local runner=$!
  # The game process is the xvfb-run child named after the binary.
  for _ in $(seq 100); do
    pid=$(pgrep -n -f "^$BIN --data-dir $data" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "the game did not start"; kill $runner 2>/dev/null; return 1; }
  sleep 5  # start-up: registration with the embedded service, first frames
  read -r t0 < <(awk '{print $14+$15}' /proc/$pid/stat)
  s0=$(date +%s.%N)
  sleep "$SECONDS_IDLE"
  read -r t1 < <(awk '{print $14+$15}' /proc/$pid/stat)
  s1=$(date +%s.%N)
  hwm=$(awk '/VmHWM/{print $2}' /proc/$pid/status)
  kill "$pid" 2>/dev/null || true
  wait $runner 2>/dev/null || true
  rm -rf "$data"
  awk -v d="${driver:-default}" -v t0=$t0 -v t1=$t1 -v s0=$s0 -v s1=$s1 -v tick=$TICK -v hwm=$hwm \
    'BEGIN{printf "%-10s cpu %6.2f %% of one core   peak resident %6.1f MB\n", d, (t1-t0)/tick/(s1-s0)*100, hwm/1024}'
}

echo "still board, ${SECONDS_IDLE} s, $(basename "$BIN"), player: $PLAYER"
measure ""
measure software

#!/usr/bin/env bash
# Screenshots of panels as players see them, for looking at: every panel given, at each screen
# shape and in each country's language, opened as its usual opener would (automation `show`).
#
#   scripts/screenshot-tour.sh [-o DIR] [-s 1080x1920,1080x2400] [-c US,SA] [-r] PANEL[:ARG]...
#
# -r starts from a record past the tutorial at level 3 (otherwise a new player at level 1).
# A PANEL of "-" takes the main screen as it is. Pictures go to DIR (default build/tour) as
# PANEL_COUNTRY_SIZE.png. The game program is $SHELFMATCH_BIN, else the ci build's (./test.sh),
# else the release build's (./play.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { sed -n '2,/^set -e/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; }
[[ " $* " == *" --help "* ]] && { usage; exit 0; }
source scripts/find-game.sh
OUT=build/tour SIZES=1080x1920,1080x2400 COUNTRIES=US,SA LATE=0
while getopts "o:s:c:rh" opt; do
  case $opt in
    o) OUT=$OPTARG ;; s) SIZES=$OPTARG ;; c) COUNTRIES=$OPTARG ;; r) LATE=1 ;;
    h) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "name at least one panel (the game's answer to \`show\` lists them)"; exit 2; }
BIN=$(find_game) || exit 1
mkdir -p "$OUT"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
data=""
trap '[ -z "$data" ] || rm -rf "$data"' EXIT
for country in ${COUNTRIES//,/ }; do
  data=$(mktemp -d)
  if [ "$LATE" = 1 ]; then
    # A first start registers; then the record is moved past the tutorial to level 3.
    printf 'settle 20\nquit\n' | "$BIN" --headless --automation --data-dir "$data" --country "$country" >/dev/null 2>&1
    python3 - "$data/settings.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
record = json.loads(db.execute("select value from settings where key='UserData'").fetchone()[0])
record.update({"Level": 3, "GuideIndex": 6, "CellInfos": None, "Coin": 1250, "Gold": 86.4,
               "TotalRemoveTimes": 57})
db.execute("update settings set value=? where key='UserData'", (json.dumps(record),))
db.commit()
PY
  fi
  for size in ${SIZES//,/ }; do
    for item in "$@"; do
      panel=${item%%:*}; arg=""
      [[ $item == *:* ]] && arg=${item#*:}
      name=${panel/-/main}
      cmds="settle 20\n"
      [ "$panel" != "-" ] && cmds+="show $panel $arg\n"
      cmds+="wait 0.6\nscreenshot $OUT/${name}_${country}_${size}.png\nquit\n"
      printf "$cmds" | "$BIN" --headless --automation --data-dir "$data" --country "$country" --window "$size" \
        2>>"$OUT/tour.log" | grep -E '"ok":false' || true
    done
  done
  rm -rf "$data"
done
echo "pictures in $OUT"

#!/usr/bin/env bash
# Screenshots of the withdrawal screens as a player fills them in: the withdrawal screen with
# its statistics, the payee entry empty and with typed text (the caret in the field), the other
# method with a long description, the confirmation of a stored payee, the success panel and
# the revive offer with its statistics block, per country (its language) and screen shape.
#
#   scripts/withdrawal-tour.sh [-o DIR] [-s 1080x1920,1080x2400] [-c US,IN,SA]
#
# Pictures go to DIR (default build/tour) as withdrawal_SCENE_COUNTRY_SIZE.png. The game program
# is $SHELFMATCH_BIN, else the ci build's (./test.sh), else the release build's (./play.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { sed -n '2,/^set -e/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; }
[[ " $* " == *" --help "* ]] && { usage; exit 0; }
source scripts/find-game.sh
OUT=build/tour SIZES=1080x1920,1080x2400 COUNTRIES=US,IN,SA
while getopts "o:s:c:h" opt; do
  case $opt in
    o) OUT=$OPTARG ;; s) SIZES=$OPTARG ;; c) COUNTRIES=$OPTARG ;;
    h) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
BIN=$(find_game) || exit 1
mkdir -p "$OUT"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
data=""
trap '[ -z "$data" ] || rm -rf "$data"' EXIT
L=Main/UI/Layer2

# What a player of each country types: a name in the country's script, a number, details.
typed() {
  case $1 in
    # (an Arabic phone keyboard types Arabic-Indic digits; the field keeps them as 0-9)
    SA) NAME="محمد العتيبي"; NUMBER="٥٠١٢٣٤٥٦٧"; STORED=501234567; CHANNEL=0
        OTHER="حساب بنكي: بنك الراجحي، رقم الحساب 1234 5678 9012 3456" ;;
    IN) NAME="अनीता शर्मा"; NUMBER="9876543210"; STORED=$NUMBER; CHANNEL=0
        OTHER="बैंक खाता: भारतीय स्टेट बैंक, खाता संख्या 1234 5678 9012, IFSC SBIN0001234" ;;
    *)  NAME="Ann Lee"; NUMBER="5550100"; STORED=$NUMBER; CHANNEL=2
        OTHER="Bank transfer: First National, account 1234 5678 9012, routing 021000021" ;;
  esac
}

record() {  # the stored record: level 3 past the tutorial, gold, and the payee given as JSON
  python3 - "$1/settings.db" "$2" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
record = json.loads(db.execute("select value from settings where key='UserData'").fetchone()[0])
record.update({"Level": 3, "GuideIndex": 6, "CellInfos": None, "Coin": 1250, "Gold": 86.4,
               "TotalRemoveTimes": 57, "UserInfo": json.loads(sys.argv[2])})
db.execute("update settings set value=? where key='UserData'", (json.dumps(record),))
db.commit()
PY
}

shot() {  # SCENE COUNTRY SIZE DATA COMMANDS...
  local scene=$1 country=$2 size=$3 data=$4
  shift 4
  local cmds="settle 20\n"
  for c in "$@"; do cmds+="$c\n"; done
  cmds+="wait 0.1\nscreenshot $OUT/withdrawal_${scene}_${country}_${size}.png\nquit\n"
  printf "$cmds" | "$BIN" --headless --automation --data-dir "$data" --country "$country" --window "$size" \
    2>>"$OUT/tour.log" | grep -E '"ok":false' || true
}

for country in ${COUNTRIES//,/ }; do
  typed "$country"
  data=$(mktemp -d)
  printf 'settle 20\nquit\n' | "$BIN" --headless --automation --data-dir "$data" --country "$country" >/dev/null 2>&1
  record "$data" null
  for size in ${SIZES//,/ }; do
    shot gold "$country" "$size" "$data" "show GoldGetPanel" "wait 0.6"
    shot entry "$country" "$size" "$data" "show UserInfoPanel" "wait 0.6"
    # The last channel of the country, a name and a phone number typed in.
    shot typed "$country" "$size" "$data" "show UserInfoPanel" "wait 0.6" \
      "tap $L/UserInfoPanel/main/Toggles/Toggle$((CHANNEL + 1))" "wait 0.3" \
      "tap $L/UserInfoPanel/main/InputName" "type $NAME" \
      "tap $L/UserInfoPanel/main/NumberRow/InputNumber" "type $NUMBER"
    # The name being typed: the caret after its last letter (on its left in Arabic).
    shot typedname "$country" "$size" "$data" "show UserInfoPanel" "wait 0.6" \
      "tap $L/UserInfoPanel/main/InputName" "type $NAME"
    shot other "$country" "$size" "$data" "show ChannelInfoPanel" "wait 0.6" \
      "tap $L/ChannelInfoPanel/main/InputInfo" "type $OTHER"
    shot success "$country" "$size" "$data" "show GoldGetSuccessPanel 86.4" "wait 0.6"
    shot revive "$country" "$size" "$data" "show RevivePanel" "wait 0.6"
  done
  # The confirmation of a payee saved through the entry, then of an other-method one.
  record "$data" "$(python3 -c 'import json,sys; print(json.dumps({"Name": sys.argv[1], "Number": sys.argv[2], "Email": "", "OtherInfo": "", "GetType": int(sys.argv[3])}, ensure_ascii=False))' "$NAME" "$STORED" "$CHANNEL")"
  for size in ${SIZES//,/ }; do
    shot sure "$country" "$size" "$data" "show UserInfoSurePanel" "wait 0.6"
    shot reentry "$country" "$size" "$data" "show UserInfoPanel" "wait 0.6"
  done
  record "$data" "$(python3 -c 'import json,sys; print(json.dumps({"Name": "", "Number": "", "Email": "", "OtherInfo": sys.argv[1], "GetType": 0}, ensure_ascii=False))' "$OTHER")"
  for size in ${SIZES//,/ }; do
    shot sureother "$country" "$size" "$data" "show UserInfoSurePanel" "wait 0.6"
  done
  rm -rf "$data"
done
echo "pictures in $OUT"

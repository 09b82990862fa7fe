# Sourced by the scripts that run the game. find_game prints the game program to use:
# $SHELFMATCH_BIN, else the ci build's (./test.sh makes it), else the release build's (./play.sh
# makes it); or says how to get one and fails. Paths are from the top of the source tree.
find_game() {
  if [ -n "${SHELFMATCH_BIN:-}" ]; then
    [ -x "$SHELFMATCH_BIN" ] && { echo "$SHELFMATCH_BIN"; return 0; }
    echo "SHELFMATCH_BIN=$SHELFMATCH_BIN is not a program" >&2
    return 1
  fi
  local b
  for b in build/ci/platform/desktop/shelfmatch build/release/platform/desktop/shelfmatch; do
    [ -x "$b" ] && { echo "$b"; return 0; }
  done
  echo "no game program in build/ci or build/release: run ./play.sh or ./test.sh first, or set SHELFMATCH_BIN" >&2
  return 1
}

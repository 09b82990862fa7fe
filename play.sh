#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game window with its embedded service.
#   ./play.sh --web    builds the browser game, serves it with the game service on a local port
#                      (PORT, default 8080; HOST, default 127.0.0.1) and prints the link
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  ./scripts/install-deps.sh web
  jobs=$(nproc)
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target shelfmatch-service generated_resources
  cmake --preset web -DSHELFMATCH_HOST_BUILD_DIR="$PWD/build/release" >/dev/null
  cmake --build --preset web -j "$jobs"
  data=${XDG_DATA_HOME:-$HOME/.local/share}/shelfmatch-web
  mkdir -p "$data"
  port=${PORT:-8080}
  host=${HOST:-127.0.0.1}
  echo "play.sh: open http://$host:$port/ in a browser (add ?country=IN, ?country=AE, ... to play in another country)"
  [ "$host" = "127.0.0.1" ] && echo "play.sh: for a phone on this network, run HOST=0.0.0.0 ./play.sh --web and open this machine's address"
  exec ./build/release/service/shelfmatch-service --port "$port" --host "$host" --db "$data/service.db" \
    --web build/web/site
fi
./scripts/install-deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target shelfmatch
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "play.sh: no display found. Run under a desktop session, or try:"
  echo "  xvfb-run -a -s '-screen 0 1080x1920x24' ./play.sh"
  echo "  ./build/release/platform/desktop/shelfmatch --headless --automation"
  exit 1
fi
exec ./build/release/platform/desktop/shelfmatch "$@"

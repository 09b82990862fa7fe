#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game window with its embedded service.
set -euo pipefail
cd "$(dirname "$0")"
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

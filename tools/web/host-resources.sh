#!/usr/bin/env bash
# Brings the generated resources (pictures, sounds, packed tables, fonts) of a desktop build
# tree up to date for the browser game: the generators are desktop programs. A tree that does
# not exist yet is configured as a Release build that makes only what the resources need.
#
#   tools/web/host-resources.sh BUILD_DIR
set -euo pipefail
host=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -f "$host/build.ninja" ] && [ ! -f "$host/Makefile" ]; then
  echo "host-resources: configuring $host for the generators"
  cmake -S "$src" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELFMATCH_TESTS=OFF \
    -DSHELFMATCH_BENCH=OFF >/dev/null
fi
# The browser build's environment (emscripten's node modules) is no business of the desktop's.
env -u NODE_PATH cmake --build "$host" --target generated_resources

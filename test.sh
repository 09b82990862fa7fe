#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UBSan (warnings are errors),
# runs every test through CTest, then runs each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

JOBS=${JOBS:-$(nproc)}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== configure (ci preset)"
cmake --preset ci >/dev/null
echo "== build"
cmake --build --preset ci -j "$JOBS"
echo "== format check"
./scripts/check-format.sh
echo "== tests"
ctest --preset ci -j "$JOBS"

if [ "${SKIP_FUZZ:-0}" != "1" ]; then
  echo "== fuzz targets"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS" --target all_fuzzers
  ./scripts/run-fuzzers.sh build/fuzz "${FUZZ_SECONDS:-20}"
fi

#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UBSan (warnings are errors),
# runs every test through CTest, then runs each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test

JOBS=${JOBS:-$(nproc)}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== configure (ci preset)"
cmake --preset ci >/dev/null
echo "== build"
cmake --build --preset ci -j "$JOBS"
echo "== browser game (web preset; its libraries come from a cache outside the tree)"
# Only the game and its site: it takes the ci tree's generated resources, and the browser tests
# serve it with the ci tree's service.
cmake --preset web -DSHELFMATCH_HOST_BUILD_DIR="$PWD/build/ci" >/dev/null
cmake --build --preset web -j "$JOBS"
echo "== format check"
./scripts/check-format.sh
echo "== tests"
mkdir -p build/ci
tests/browser/setup.sh
# A throwaway PostgreSQL server for the service's tests, removed again however the tests end.
PG_DIR=$(mktemp -d -t shelfmatch-pg.XXXXXX)
trap 'tests/service/pg-cluster.sh stop "$PG_DIR"' EXIT
SHELFMATCH_TEST_PG=$(tests/service/pg-cluster.sh start "$PG_DIR")
export SHELFMATCH_TEST_PG SHELFMATCH_REQUIRE_PG=1
set +e
ctest --preset ci -j "$JOBS" 2>&1 | tee build/ci/ctest.log
status=${PIPESTATUS[0]}
set -e
tests/service/pg-cluster.sh stop "$PG_DIR"
trap - EXIT
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' build/ci/ctest.log | tail -n 1 || true)
total=$(echo "$summary" | sed -E 's/.* out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/')
[ "$status" -eq 0 ] || { echo "tests: $((${total:-0} - ${failed:-0})) passed, ${failed:-1} failed"; exit "$status"; }

if [ "${SKIP_FUZZ:-0}" != "1" ]; then
  echo "== fuzz targets"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS" --target all_fuzzers
  ./scripts/run-fuzzers.sh build/fuzz "${FUZZ_SECONDS:-20}"
fi
echo "tests: ${total:-0} passed, 0 failed"

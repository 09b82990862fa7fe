#!/usr/bin/env bash
# Installs the Debian packages that are missing, with apt (as root, or through sudo):
#
#   scripts/install-deps.sh play   what building and playing the game need (./play.sh)
#   scripts/install-deps.sh web    that, and what the browser game's build adds (./play.sh --web)
#   scripts/install-deps.sh test   all of that, and what the tests, benchmarks and fuzzers add
#                                  (./test.sh, which builds the browser game too)
#
# To add a package, put it in the list it belongs to: PLAY when the game, its build or the
# scripts a player runs use it; WEB when only the browser game's build does; TEST when only
# tests, benchmarks, fuzzing or the browser tests do. Nothing is downloaded outside apt.
set -euo pipefail

PLAY=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libfribidi-dev libharfbuzz-dev libfreetype-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libbrotli-dev
  libsqlite3-dev zlib1g-dev libpq-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  xdg-utils         # the game opens the store page and files with xdg-open
  xvfb xauth        # a window without a display: xvfb-run ./play.sh
  python3           # the screenshot tours edit the stored record with it
)

WEB=(
  # Debian's emscripten; its libraries come from Debian's source packages (apt-get source, so
  # dpkg-dev), built by scripts/build-web-deps.sh
  emscripten dpkg-dev
  fonttools         # the site's fonts cut to the game's characters
  vorbis-tools      # the sounds as Ogg Vorbis
  brotli            # the site's files precompressed
  imagemagick       # the home-screen icons, cut from the loading logo
)

TEST=(
  git clang-format  # the format check
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql-15 postgresql-client-15  # a throwaway server for the service's tests (pg-cluster.sh)
  openssl           # test certificates for HTTPS
  procps time       # the benchmarks' scripts: pgrep, /usr/bin/time
  imagemagick       # import -window root: a picture of a real window under Xvfb
  chromium          # the browser tests, driven through playwright-core
)
# Node.js and npm drive the browser tests; many machines bring their own build of them.
if ! command -v node >/dev/null 2>&1; then TEST+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then TEST+=(npm); fi

case "${1:-}" in
  play) PKGS=("${PLAY[@]}") ;;
  web) PKGS=("${PLAY[@]}" "${WEB[@]}") ;;
  test) PKGS=("${PLAY[@]}" "${WEB[@]}" "${TEST[@]}") ;;
  -h | --help)
    sed -n '2,/^set -e/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "usage: $0 play|web|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

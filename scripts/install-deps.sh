#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Only packages that are missing are installed; nothing is downloaded outside apt.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config git python3
  clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libfribidi-dev libharfbuzz-dev libfreetype-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libbrotli-dev
  libsqlite3-dev zlib1g-dev
  postgresql-15 postgresql-client-15 libpq-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  xvfb xauth imagemagick openssl
  chromium
)

# Node.js and npm drive the browser tests; many machines bring their own build of them.
if ! command -v node >/dev/null 2>&1; then PKGS+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then PKGS+=(npm); fi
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

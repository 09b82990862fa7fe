#!/usr/bin/env bash
# Builds the libraries of the browser game (SDL2, SDL2_ttf, SDL2_image, SDL2_mixer, FreeType,
# HarfBuzz, FriBidi, libpng, zlib and the nlohmann-json headers) with Debian's emscripten from
# Debian's own source packages, into a cache outside the tree:
#
#   ${SHELFMATCH_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/shelfmatch-web}/<key>/prefix
#
# The key is a hash of the source versions and of this script, so a second run with the same
# sources finds the prefix and returns at once. The machine's apt configuration is left alone:
# the source index lives in the cache too and is handed to apt by options. The prefix path is the
# last line printed (scripts and CMake read it from there).
#
#   scripts/build-web-deps.sh            # build what is missing, print the prefix
#   scripts/build-web-deps.sh --print    # only print the prefix (empty + exit 1 when not built)
#   JOBS=2 scripts/build-web-deps.sh     # parallel jobs (default: all cores)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${SHELFMATCH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/shelfmatch-web}
jobs=${JOBS:-$(nproc)}
print_only=0
[ "${1:-}" = "--print" ] && print_only=1

# Source packages, in build order.
packages=(zlib libpng1.6 freetype harfbuzz fribidi libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer nlohmann-json3)

log() { echo "build-web-deps: $*" >&2; }

# --- the source index, kept in the cache and handed to apt by options -------------------------
apt_dir="$cache/apt"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User="$(id -un)" -o Acquire::Languages=none
)
ensure_index() {
  mkdir -p "$apt_dir/lists/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
EOF
  if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
    [ "$print_only" = 1 ] && return 1
    log "fetching the source index for $codename"
    apt-get "${apt_opts[@]}" -qq update >&2
  fi
}

# The version apt would fetch for a source package (from the .dsc it names).
version_of() {
  apt-get "${apt_opts[@]}" source --print-uris "$1" 2>/dev/null |
    sed -n "s/^'[^']*\/$1_\([^']*\)\.dsc'.*/\1/p" | head -n 1
}

if ! ensure_index; then exit 1; fi
versions=""
for p in "${packages[@]}"; do
  v=$(version_of "$p")
  if [ -z "$v" ]; then
    log "no source package $p in the index (delete $apt_dir to fetch it again)"
    exit 1
  fi
  versions+="$p=$v "
done
emcc_version=$(emcc --version 2>/dev/null | head -n 1 || true)
key=$( (echo "$versions"; echo "$emcc_version"; cat "$0") | sha256sum | cut -c1-16)
root="$cache/$key"
prefix="$root/prefix"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
if [ "$print_only" = 1 ]; then exit 1; fi

command -v emcc >/dev/null || { log "emcc is missing (scripts/install-deps.sh installs Debian's emscripten)"; exit 1; }
# The frozen cache of Debian's emscripten must not be moved elsewhere.
unset EM_CACHE
# emcc's optimiser runs node scripts that need Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

log "building into $prefix ($versions)"
rm -rf "$root"
mkdir -p "$root/src" "$prefix"
t0=$(date +%s)

(cd "$root/src" && apt-get "${apt_opts[@]}" -qq source "${packages[@]}" >"$root/source.log" 2>&1) ||
  { log "apt-get source failed; see $root/source.log"; exit 1; }
srcdir() { find "$root/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

flags="-O2"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -Wno-dev)
build_cmake() {  # name source-dir [cmake args...]
  local name=$1 src=$2
  shift 2
  log "$name"
  local b="$root/build/$name"
  mkdir -p "$b"
  { emcmake cmake -S "$src" -B "$b" "${cmake_common[@]}" "$@" &&
    cmake --build "$b" -j "$jobs" && cmake --install "$b"; } >"$root/$name.log" 2>&1 ||
    { tail -n 30 "$root/$name.log" >&2; log "$name failed; see $root/$name.log"; exit 1; }
}

build_configure() {  # name source-dir command...: runs the commands in the source folder
  local name=$1 src=$2
  shift 2
  log "$name"
  (cd "$src" && eval "$@") >"$root/$name.log" 2>&1 ||
    { tail -n 30 "$root/$name.log" >&2; log "$name failed; see $root/$name.log"; exit 1; }
}

# (Debian's zlib source leaves out the Windows files its CMake build names: configure instead.)
build_configure zlib "$(srcdir zlib)" \
  'CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a && make install'

zlib_args=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")
build_cmake libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF "${zlib_args[@]}" -DPNG_HARDWARE_OPTIMIZATIONS=OFF

# FreeType reads compressed fonts with our zlib (its own copy would clash with it at link time).
build_cmake freetype "$(srcdir freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON "${zlib_args[@]}"
ft_args=(-DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2")

build_cmake harfbuzz "$(srcdir harfbuzz)" -DHB_HAVE_FREETYPE=ON "${ft_args[@]}" -DHB_BUILD_SUBSET=OFF \
  -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF

# Its config.sub predates emscripten: "none" only marks the build as a cross build.
build_configure fribidi "$(srcdir fribidi)" \
  'emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" --disable-shared --enable-static CFLAGS="$flags" &&
   emmake make -j "$jobs" -C lib && emmake make -C lib install && make install-pkgconfigDATA'

# No threads in the browser game: one main thread, frames from requestAnimationFrame.
build_cmake sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF
sdl_args=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")

build_cmake sdl2_ttf "$(srcdir libsdl2-ttf)" "${sdl_args[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -DSDL2TTF_SAMPLES=OFF "${ft_args[@]}" -Dharfbuzz_LIBRARY="$prefix/lib/libharfbuzz.a" \
  -Dharfbuzz_INCLUDE_PATH="$prefix/include/harfbuzz"

# Pictures are PNG only (libpng, so the same decoder as the desktop's).
build_cmake sdl2_image "$(srcdir libsdl2-image)" "${sdl_args[@]}" -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON -DPNG_LIBRARY="$prefix/lib/libpng.a" \
  -DPNG_PNG_INCLUDE_DIR="$prefix/include" "${zlib_args[@]}"

# Sounds are WAV and Ogg Vorbis (the decoder that comes inside SDL_mixer's source).
build_cmake sdl2_mixer "$(srcdir libsdl2-mixer)" "${sdl_args[@]}" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

build_cmake nlohmann_json "$(srcdir nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON

echo "$versions" >"$prefix/.versions"
touch "$prefix/.complete"
log "done in $(($(date +%s) - t0)) s"
echo "$prefix"

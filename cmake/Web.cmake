# The browser game, built by Debian's emscripten (`cmake --preset web`).
#
# Its libraries come from scripts/build-web-deps.sh, which builds them from Debian's source
# packages into a cache outside the tree (run here when the cache is cold; it returns at once
# when it is warm). The pictures, sounds, tables and fonts are made by the desktop generators, so
# they are taken from a desktop build tree (SHELFMATCH_HOST_BUILD_DIR, built there when needed)
# and packed for the page. The result is a folder of static files, <build>/site, that
# `shelfmatch-service --web DIR` serves.

set(SHELFMATCH_HOST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/release" CACHE PATH
    "Desktop build tree whose generated resources the page ships (built there when out of date)")

# The frozen cache of Debian's emscripten must stay where it is.
if(DEFINED ENV{EM_CACHE})
  message(FATAL_ERROR "Unset EM_CACHE: Debian's emscripten only works with its own frozen cache")
endif()

message(STATUS "Libraries of the browser game (scripts/build-web-deps.sh)")
execute_process(
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/build-web-deps.sh"
  OUTPUT_VARIABLE deps_out
  RESULT_VARIABLE deps_rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT deps_rc EQUAL 0)
  message(FATAL_ERROR "scripts/build-web-deps.sh failed (${deps_rc})")
endif()
string(REGEX REPLACE ".*\n" "" SHELFMATCH_WEB_PREFIX "${deps_out}")
message(STATUS "Browser libraries in ${SHELFMATCH_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SHELFMATCH_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${SHELFMATCH_WEB_PREFIX}")

# emcc's optimiser runs node scripts that need Debian's node modules (acorn and friends).
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(Threads REQUIRED)

# The static libraries under the desktop's target names. (Their own CMake packages name them
# differently and drag in finders for decoders the browser game leaves out.)
function(sm_web_library name)
  cmake_parse_arguments(A "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(libs "")
  foreach(l IN LISTS A_LIBS)
    list(APPEND libs "${SHELFMATCH_WEB_PREFIX}/lib/lib${l}.a")
  endforeach()
  set(incs "")
  foreach(i IN LISTS A_INCLUDES)
    list(APPEND incs "${SHELFMATCH_WEB_PREFIX}/include/${i}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${incs}")
endfunction()
# SDL2's include folder comes first, so <SDL_mixer.h> never finds emcc's SDL 1 headers.
sm_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES SDL2)
sm_web_library(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf harfbuzz freetype INCLUDES SDL2)
sm_web_library(SDL2_image::SDL2_image LIBS SDL2_image png16 z INCLUDES SDL2)
sm_web_library(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer INCLUDES SDL2)
sm_web_library(ZLIB::ZLIB LIBS z INCLUDES .)
sm_web_library(PkgConfig::FRIBIDI LIBS fribidi INCLUDES fribidi)

# One main thread, exceptions as WebAssembly instructions (the game catches a few).
add_compile_options(-fwasm-exceptions)
# Its C++ library has only <experimental/coroutine> (engine/time/Coroutine.h), which clang 14
# still takes with a warning.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
# Function names kept in game.wasm, for the browser's profiler (a build of its own: they weigh).
option(SHELFMATCH_WEB_PROFILING "Keep function names in game.wasm for profiling" OFF)
if(SHELFMATCH_WEB_PROFILING)
  add_link_options(--profiling-funcs)
endif()

set(SHELFMATCH_GENERATED_DIR "${SHELFMATCH_HOST_BUILD_DIR}/generated")

add_subdirectory(engine)
add_subdirectory(game)
add_subdirectory(platform/web)

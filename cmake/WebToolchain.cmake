# The browser build: Debian's emscripten, with the libraries scripts/web-deps built into its cache
# as the only place packages are found.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(DEFINED ENV{PAPERDOLL_WASM_DEPS})
  set(_paperdoll_wasm_root "$ENV{PAPERDOLL_WASM_DEPS}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_paperdoll_wasm_root "$ENV{XDG_CACHE_HOME}/paperdoll/wasm-deps")
else()
  set(_paperdoll_wasm_root "$ENV{HOME}/.cache/paperdoll/wasm-deps")
endif()
set(PAPERDOLL_WASM_PREFIX "${_paperdoll_wasm_root}/prefix" CACHE PATH "Libraries built for wasm by scripts/web-deps")
if(NOT EXISTS "${PAPERDOLL_WASM_PREFIX}/include")
  message(FATAL_ERROR "No wasm libraries in ${PAPERDOLL_WASM_PREFIX}: run scripts/web-deps first")
endif()

list(APPEND CMAKE_PREFIX_PATH "${PAPERDOLL_WASM_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${PAPERDOLL_WASM_PREFIX}")
# pkg-config must see the wasm libraries only, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${PAPERDOLL_WASM_PREFIX}/lib/pkgconfig:${PAPERDOLL_WASM_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN "--define-prefix" CACHE STRING "")

# -sUSE_SDL=0: emscripten otherwise puts its own SDL 1 headers on every include path, and they clash
# with the SDL 2 built from Debian's source. web-include: stand-ins for standard headers this
# emscripten's libc++ lacks.
set(CMAKE_C_FLAGS_INIT "-sUSE_SDL=0")
# clang 14 warns that the coroutine traits it finds in std::experimental are going away; with
# -Werror that stops every file that declares a coroutine. A coroutine that hands over to another
# (an awaiter returning a handle) compiles to a guaranteed tail call, which wasm has only as the
# tail-call feature (in chromium since version 112).
#
# -fexceptions: the app catches what it throws (a damaged file, a refused write), and emscripten
# otherwise aborts at any throw. This emscripten has JavaScript-based exception catching only (its
# prebuilt libc++ has no variant for wasm's own exceptions).
set(CMAKE_CXX_FLAGS_INIT
  "-sUSE_SDL=0 -isystem ${CMAKE_CURRENT_LIST_DIR}/web-include -Wno-deprecated-experimental-coroutine -mtail-call -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sUSE_SDL=0 -fexceptions")

# Linking runs emscripten's JavaScript tools, which need Debian's node modules (acorn); the node on
# PATH may not be Debian's and then does not look there. Ports are never fetched: the cache is frozen.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1)
set(ENV{NODE_PATH} "/usr/share/nodejs")

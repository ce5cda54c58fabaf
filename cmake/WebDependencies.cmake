# The outside libraries of the browser build, from the prefix scripts/web-deps fills. Only what
# builds for wasm is here; a library that is missing leaves its target undefined, and the folders
# that need it are left out of the build (src/CMakeLists.txt) until a browser backend replaces it.
find_package(PkgConfig REQUIRED)
# No threads yet: a wasm build with threads needs cross-origin isolation on the page and -pthread on
# every library; FindThreads still provides the target, which then adds nothing.
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(utf8cpp QUIET)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CAIRO IMPORTED_TARGET cairo)
pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HARFBUZZ IMPORTED_TARGET harfbuzz)
pkg_check_modules(FREETYPE IMPORTED_TARGET freetype2)
pkg_check_modules(FRIBIDI IMPORTED_TARGET fribidi)

# libcrypto (SHA-256 and base64) and SDL_mixer (WAV only), as scripts/web-deps builds them.
pkg_check_modules(LIBCRYPTO IMPORTED_TARGET libcrypto)
if(TARGET PkgConfig::LIBCRYPTO AND NOT TARGET OpenSSL::Crypto)
  add_library(OpenSSL::Crypto INTERFACE IMPORTED GLOBAL)
  target_link_libraries(OpenSSL::Crypto INTERFACE PkgConfig::LIBCRYPTO)
endif()
find_library(PAPERDOLL_SDL2_MIXER_LIBRARY SDL2_mixer PATHS ${PAPERDOLL_WASM_PREFIX}/lib NO_DEFAULT_PATH)
if(PAPERDOLL_SDL2_MIXER_LIBRARY AND NOT TARGET PkgConfig::SDL2_MIXER)
  # Its CMake build writes a .pc file for a shared library only.
  add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE ${PAPERDOLL_SDL2_MIXER_LIBRARY} PkgConfig::SDL2)
  target_include_directories(PkgConfig::SDL2_MIXER SYSTEM INTERFACE ${PAPERDOLL_WASM_PREFIX}/include/SDL2)
endif()

add_library(paperdoll_utfcpp INTERFACE)
if(TARGET utf8cpp)
  target_link_libraries(paperdoll_utfcpp INTERFACE utf8cpp)
else()
  target_include_directories(paperdoll_utfcpp SYSTEM INTERFACE ${PAPERDOLL_WASM_PREFIX}/include/utf8cpp)
endif()

# The libraries with no wasm build: curl (the browser fetches instead), librsvg (Rust), and whichever of the above scripts/web-deps could not build. With
# PAPERDOLL_WEB_SURVEY every folder is configured anyway, against empty stand-ins, so that a build
# with `-k 0` lists every file that does not compile for wasm yet and why.
option(PAPERDOLL_WEB_SURVEY "Configure every folder for wasm, against empty stand-ins for missing libraries" OFF)
if(PAPERDOLL_WEB_SURVEY)
  foreach(name SDL2_MIXER CAIRO HARFBUZZ FREETYPE FRIBIDI RSVG LIBZIP)
    if(NOT TARGET PkgConfig::${name})
      add_library(PkgConfig::${name} INTERFACE IMPORTED)
    endif()
  endforeach()
  foreach(name CURL::libcurl OpenSSL::Crypto)
    if(NOT TARGET ${name})
      add_library(${name} INTERFACE IMPORTED GLOBAL)
    endif()
  endforeach()
  add_library(paperdoll_httplib INTERFACE)
endif()

# Everything here is a static library, so each target carries its dependencies' libraries too
# (pkg-config --static), not only its own.
foreach(name SDL2 CAIRO LIBZIP HARFBUZZ FREETYPE FRIBIDI LIBCRYPTO)
  if(TARGET PkgConfig::${name} AND ${name}_STATIC_LDFLAGS)
    set_property(TARGET PkgConfig::${name} PROPERTY INTERFACE_LINK_LIBRARIES "")
    target_link_libraries(PkgConfig::${name} INTERFACE ${${name}_STATIC_LDFLAGS})
  endif()
endforeach()

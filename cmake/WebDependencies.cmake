# The browser build's libraries: built from their Debian source packages by scripts/web-deps into
# its cache, and found there under the same target names as on the desktop.
set(_sr_web_cache "$ENV{SR_WEB_CACHE}")
if(NOT _sr_web_cache)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_sr_web_cache "$ENV{XDG_CACHE_HOME}/shutter-run-web")
  else()
    set(_sr_web_cache "$ENV{HOME}/.cache/shutter-run-web")
  endif()
endif()
set(SR_WEB_PREFIX "${_sr_web_cache}/prefix" CACHE PATH "Where scripts/web-deps installed the browser build's libraries")
if(NOT EXISTS "${SR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build's libraries are not in ${SR_WEB_PREFIX}: run scripts/web-deps")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${SR_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SR_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${SR_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One thread: the page needs no special headers, so any static file server serves it.
add_library(Threads::Threads INTERFACE IMPORTED)

# emscripten's own SDL2 files would bring in its ports: ours, by path.
foreach(pkg SDL2 SDL2_mixer SDL2_ttf freetype harfbuzz benchmark)
  set(${pkg}_DIR "${SR_WEB_PREFIX}/lib/cmake/${pkg}" CACHE PATH "" FORCE)
endforeach()
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()
# Static builds of the mixer and the font library come with CMake files, not pkg-config ones: the
# desktop's names point at them.
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES INTERFACE_LINK_LIBRARIES SDL2_mixer::SDL2_mixer-static)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
# FreeType reads compressed fonts through zlib.
set_target_properties(PkgConfig::SDL2_TTF PROPERTIES INTERFACE_LINK_LIBRARIES
                      "SDL2_ttf::SDL2_ttf-static;${SR_WEB_PREFIX}/lib/libz.a")
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${SR_WEB_PREFIX}/include")
set(X11_FOUND OFF)
set(ALSA_FOUND OFF)

include(${CMAKE_CURRENT_LIST_DIR}/RecastNavigation.cmake)

if(SR_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

set(SR_WEB_FONT "${SR_WEB_PREFIX}/share/fonts/DejaVuSans.ttf")

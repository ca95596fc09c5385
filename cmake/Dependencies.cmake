# Every outside library is found here, once, so the layer targets only name imported targets.
if(EMSCRIPTEN)
  include(cmake/WebDependencies.cmake)
  return()
endif()
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
# Optional: where they exist, the window catches the X server's errors and the sound start-up keeps
# ALSA's own console lines to itself. SDL loads both at run time anyway.
find_package(X11)
find_package(ALSA)

include(${CMAKE_CURRENT_LIST_DIR}/RecastNavigation.cmake)

if(SR_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(SR_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

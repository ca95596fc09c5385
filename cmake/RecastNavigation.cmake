# Recast/Detour ships no CMake or pkg-config file: its headers and four libraries, found on the
# search paths of the build at hand (the system's, or the browser build's prefix), as one target.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast_all INTERFACE)
target_include_directories(recast_all SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast_all INTERFACE ${RECAST_DetourTileCache_LIBRARY} ${RECAST_DetourCrowd_LIBRARY}
                      ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})

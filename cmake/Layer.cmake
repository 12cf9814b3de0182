# zt_layer(NAME DIR [EXCLUDE subdir...]): one static library from the sources of a folder.
# Sources are globbed so that a new file needs no edit here; re-run cmake after adding one
# (CONFIGURE_DEPENDS does it on the next build).
function(zt_layer name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(NOT sources)
    # A layer that holds nothing yet still makes a library, so that its users link alike.
    # Written only when its text changes, so that a new configure rebuilds nothing.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(CONFIGURE OUTPUT ${sources} CONTENT "// ${name} holds no code yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
endfunction()

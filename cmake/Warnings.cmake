# Warnings are errors for the project's own code; third-party headers come in as system headers.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
# GCC 12 at -O3 reports false overlaps and overflows inside inlined std::string code; those
# three are left as warnings in optimised builds only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<CONFIG:Release>:-Wno-error=restrict>
                      $<$<CONFIG:Release>:-Wno-error=stringop-overflow>
                      $<$<CONFIG:Release>:-Wno-error=array-bounds>)
endif()

# Fails when a source file does not follow .clang-format. Called with -DROOT=<source tree>
# -DCLANG_FORMAT=<program>.
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     "${ROOT}/host/*.h" "${ROOT}/host/*.cpp" "${ROOT}/game/*.h" "${ROOT}/game/*.cpp" "${ROOT}/app/*.h"
     "${ROOT}/app/*.cpp" "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp" "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp"
     "${ROOT}/fuzz/*.h" "${ROOT}/fuzz/*.cpp")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${sources} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Files that do not follow .clang-format (run clang-format -i on them):\n${err}")
endif()

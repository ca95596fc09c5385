# The built-in player plays five levels headless, twice with one seed in two fresh data folders.
# Called with -DPROG=<shutter-run> -DWORK=<scratch folder>. Each run ends at the start screen after
# its fifth outcome; the two traces are the same byte for byte; every attempt goes start screen ->
# play -> lost or won, counts its shots down 2, 1, 0 as far as it gets and reports it to analytics.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

foreach(run a b)
  execute_process(COMMAND ${PROG} --headless --autoplay --levels 5 --seed 1 --data-dir "${WORK}/data-${run}"
                          --trace "${WORK}/${run}.jsonl"
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay run ${run}: exit code ${rc}\n${err}")
  endif()
endforeach()
file(READ "${WORK}/a.jsonl" first)
file(READ "${WORK}/b.jsonl" second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "one seed, two traces: compare ${WORK}/a.jsonl and ${WORK}/b.jsonl")
endif()

set(TRACE "${WORK}/a.jsonl")
set(OUTCOMES 5)
include(${CMAKE_CURRENT_LIST_DIR}/TraceRules.cmake)

# What the command-line tests share. run_case runs the program in ${WORK} and fails the test unless
# it exits with `expected_rc`; its output is left in LAST_OUT and LAST_ERR. CASE_TIMEOUT (seconds)
# may be set before including this file.
if(NOT DEFINED CASE_TIMEOUT)
  set(CASE_TIMEOUT 120)
endif()

function(run_case name expected_rc)
  execute_process(COMMAND ${PROG} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${WORK}" TIMEOUT ${CASE_TIMEOUT})
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "${name}: exit code ${rc}, expected ${expected_rc}\nstdout: ${out}\nstderr: ${err}")
  endif()
  set(LAST_OUT "${out}" PARENT_SCOPE)
  set(LAST_ERR "${err}" PARENT_SCOPE)
endfunction()

function(expect_contains name text fragment)
  string(FIND "${text}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: expected to find '${fragment}' in:\n${text}")
  endif()
endfunction()

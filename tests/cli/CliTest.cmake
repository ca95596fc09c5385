# Drives shutter-run from outside, as a user or a CI script would: exit codes, messages, the trace.
# Called with -DPROG=<shutter-run> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_case name expected_rc)
  execute_process(COMMAND ${PROG} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${WORK}" TIMEOUT 120)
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

# Bad arguments: one line naming the argument, usage on stderr, exit code 2.
foreach(bad "--bogus" "--seed;abc" "--frames;0" "--frames;5;--seconds;1" "--fixed-dt;-1" "--trace" "stray"
            "--size;960" "--size;10x10" "--size;960x540x2" "--capture" "--capture;x.png;--headless")
  run_case("bad ${bad}" 2 ${bad})
  list(GET bad 0 first)
  expect_contains("bad ${bad}" "${LAST_ERR}" "${first}")
  expect_contains("bad ${bad}" "${LAST_ERR}" "usage: shutter-run")
endforeach()

run_case("help" 0 --help)
expect_contains("help" "${LAST_OUT}" "usage: shutter-run")
run_case("version" 0 --version)
expect_contains("version" "${LAST_OUT}" "shutter-run ")

# A headless run enters "Loadout" first and ends as a quit would.
run_case("headless" 0 --headless --seed 7 --frames 60 --trace "${WORK}/t.jsonl" --data-dir "${WORK}/data")
file(STRINGS "${WORK}/t.jsonl" lines)
set(first_state "")
foreach(line IN LISTS lines)
  string(FIND "${line}" "\"event\":\"state\"" at)
  if(NOT at EQUAL -1)
    set(first_state "${line}")
    break()
  endif()
endforeach()
expect_contains("headless trace" "${first_state}" "\"to\":\"Loadout\"")
expect_contains("headless trace" "${first_state}" "\"from\":null")

# A trace that cannot be written is a start-up failure.
run_case("unwritable trace" 1 --headless --frames 1 --trace "${WORK}/no/such/dir/t.jsonl" --data-dir "${WORK}/data")
expect_contains("unwritable trace" "${LAST_ERR}" "trace")

# A windowed run with no display to open a window on: a clear message and exit code 1.
set(PROG_REAL "${PROG}")
set(PROG ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ${PROG_REAL})
run_case("no display" 1 --frames 1 --data-dir "${WORK}/data")
expect_contains("no display" "${LAST_ERR}" "no display for the window")
set(PROG "${PROG_REAL}")

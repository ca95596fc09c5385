# The player's files are never lost to the command line: outputs that would land on them, a second
# game on the same data folder, and the start-up faults that hid or hung a run, each refused with
# its exit code and its one line.
# Called with -DPROG=<shutter-run> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(CASE_TIMEOUT 60)
include("${CMAKE_CURRENT_LIST_DIR}/CliCases.cmake")

# A data folder the way a player has it, and ways to it through links.
set(D "${WORK}/data")
execute_process(COMMAND ${PROG} --headless --frames 2 --data-dir "${D}" RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS "${D}/GD/QV.dat")
  message(FATAL_ERROR "no data folder to start from (exit code ${rc})")
endif()
file(CREATE_LINK "${D}/GD/QV.dat" "${WORK}/save-link" SYMBOLIC)
file(CREATE_LINK "${D}" "${WORK}/data-link" SYMBOLIC)
execute_process(COMMAND mkfifo "${WORK}/arena.fifo" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot make a FIFO")
endif()
# Arena files a designer would never write, which once hung the run or gave a message of megabytes.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../../assets/arena.json" arena)
set(points "[0, 0, 0]")
foreach(i RANGE 1 4000)
  string(APPEND points ", [0, 0, 0]")
endforeach()
string(JSON many SET "${arena}" coins "[${points}]")
file(WRITE "${WORK}/many-coins.json" "${many}")
string(REPEAT "[" 100000 open)
string(REPEAT "]" 100000 close)
file(WRITE "${WORK}/deep.json" "${open}${close}")
string(REPEAT "/0" 64 deep_pointer)
# A syntax fault inside the first camera names that camera, not the next.
string(FIND "${arena}" "\"viewRadius\": " at)
string(SUBSTRING "${arena}" 0 ${at} before)
string(SUBSTRING "${arena}" ${at} -1 after)
string(REPLACE "\"viewRadius\": " "\"viewRadius\": ," after "${after}")
file(WRITE "${WORK}/syntax.json" "${before}${after}")
string(FIND "${before}" "\n" newline REVERSE)
string(REGEX MATCHALL "\n" lines "${before}")
list(LENGTH lines line_count)
math(EXPR fault_line "${line_count} + 1")
string(LENGTH "${before}" before_length)
math(EXPR fault_column "${before_length} - ${newline} + 14")

file(READ "${D}/GD/QV.dat" save_before HEX)
file(READ "${D}/preferences.txt" prefs_before HEX)

# Stderr holds the line once, and nothing else but the usage after a bad argument and info lines.
function(expect_one_line name err line)
  string(FIND "${err}" "\nusage: shutter-run" usage)
  if(NOT usage EQUAL -1)
    string(SUBSTRING "${err}" 0 ${usage} err)
    string(APPEND err "\n")
  endif()
  string(REGEX REPLACE "(^|\n)\\[info\\] [^\n]*" "" err "${err}")
  string(REGEX REPLACE "^\n" "" err "${err}")
  if(NOT err STREQUAL "shutter-run: ${line}\n")
    message(FATAL_ERROR "${name}: stderr is not the one line\n  shutter-run: ${line}\nbut:\n${err}")
  endif()
endfunction()

# name | exit code | the line on stderr (<semicolon> and <lbracket> for ; and [) | arguments (spaces between) | variables unset
set(run "--headless --frames 3 --data-dir ${D}")
set(no_display "DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR SDL_VIDEODRIVER")
set(cases
    "record over the save|2|--record ${D}/GD/QV.dat: would write over the player's ${D}/GD/QV.dat|${run} --record ${D}/GD/QV.dat"
    "trace over the save|2|--trace ${D}/GD/QV.dat: would write over the player's ${D}/GD/QV.dat|${run} --trace ${D}/GD/QV.dat"
    "trace over the preferences|2|--trace ${D}/preferences.txt: would write over the player's ${D}/preferences.txt|${run} --trace ${D}/preferences.txt"
    "record over the analytics log|2|--record ${D}/analytics.jsonl: would write over the player's ${D}/analytics.jsonl|${run} --record ${D}/analytics.jsonl"
    "capture over the save|2|--capture ${D}/GD/QV.dat: would write over the player's ${D}/GD/QV.dat|--frames 3 --data-dir ${D} --capture ${D}/GD/QV.dat"
    "trace over a link to the save|2|--trace ${WORK}/save-link: would write over the player's ${D}/GD/QV.dat|${run} --trace ${WORK}/save-link"
    "trace through a link to the folder|2|--trace ${WORK}/data-link/preferences.txt: would write over the player's ${D}/preferences.txt|${run} --trace ${WORK}/data-link/preferences.txt"
    "trace on the save's folder|2|--trace ${D}/GD: is the folder of the player's save|${run} --trace ${D}/GD"
    "trace over a damaged copy|2|--trace ${D}/GD/QV.dat.bad: would write over the player's ${D}/GD/QV.dat|${run} --trace ${D}/GD/QV.dat.bad"
    "trace over a temporary|2|--trace ${D}/preferences.txt.tmp-Ab3xYz: would write over the player's ${D}/preferences.txt|${run} --trace ${D}/preferences.txt.tmp-Ab3xYz"
    "arena on a FIFO|1|${WORK}/arena.fifo: expected a file, not a pipe, socket or device|${run} --arena ${WORK}/arena.fifo"
    "recording on a full disk|1|cannot write the recording /dev/full: No space left on device|--headless --frames 3 --data-dir ${WORK}/other --record /dev/full"
    "trace on a full disk|1|the trace file /dev/full could not be written completely: No space left on device (the run stopped there)|--headless --frames 1000000000 --data-dir ${WORK}/other --trace /dev/full"
    "option as a value|2|option '--data-dir' needs a value, not the option '--frames' (write --data-dir=--frames for a value that starts with --)|--headless --data-dir --frames 5"
    "repeated option|2|option '--seed' is given twice|--headless --seed 1 --seed 2"
    "repeated flag|2|option '--headless' is given twice|--headless --frames 1 --headless"
    "arena with too many coins|1|${WORK}/many-coins.json: /coins: expected an array of at most 4000 points|${run} --arena ${WORK}/many-coins.json"
    "arena nested too deep|1|${WORK}/deep.json: ${deep_pointer}: expected values nested at most 64 deep|${run} --arena ${WORK}/deep.json"
    "arena with a syntax fault in its first camera|1|${WORK}/syntax.json: /cameras/0/viewRadius: expected valid JSON (line ${fault_line}, column ${fault_column}: syntax error while parsing value - unexpected ','<semicolon> expected '<lbracket>', '{', or a literal)|${run} --arena ${WORK}/syntax.json"
    "no display and no runtime folder|1|no display for the window: neither an X11 nor a Wayland display is set (use --headless to run without a window)|--frames 1 --data-dir ${WORK}/other|${no_display}")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 rc)
  list(GET row 2 line)
  # A row's fields are a list, split at semicolons outside square brackets.
  string(REPLACE "<semicolon>" ";" line "${line}")
  string(REPLACE "<lbracket>" "[" line "${line}")
  list(GET row 3 args)
  separate_arguments(args UNIX_COMMAND "${args}")
  set(PROG_REAL "${PROG}")
  list(LENGTH row columns)
  if(columns GREATER 4)
    list(GET row 4 unset)
    separate_arguments(unset UNIX_COMMAND "${unset}")
    list(TRANSFORM unset PREPEND "--unset=")
    set(PROG ${CMAKE_COMMAND} -E env ${unset} ${PROG_REAL})
  endif()
  run_case("${name}" ${rc} ${args})
  set(PROG "${PROG_REAL}")
  expect_one_line("${name}" "${LAST_ERR}" "${line}")
endforeach()
# A refused output is refused before the run touches anything.
file(READ "${D}/GD/QV.dat" save_after HEX)
file(READ "${D}/preferences.txt" prefs_after HEX)
if(NOT save_after STREQUAL save_before OR NOT prefs_after STREQUAL prefs_before)
  message(FATAL_ERROR "a refused run changed the player's save or preferences")
endif()

# Two games on one folder: the second is refused and the first's save stays as it wrote it, while a
# replay of a run on that folder plays in its own; once the first is killed outright, the next game
# takes the folder at once.
set(F "${WORK}/shared")
execute_process(COMMAND ${PROG} --headless --frames 2 --start-level 4 --data-dir "${F}" --record "${F}.rec"
                RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "two games on one folder: the first save was not made (exit code ${rc})")
endif()
execute_process(
  COMMAND sh -c "\"$0\" --headless --frames 1000000000 --fixed-dt 0.01 --data-dir \"$1\" --trace \"$1.first.jsonl\" \
2>/dev/null &
first=$!
for i in $(seq 1 600); do grep -q '\"event\":\"state\"' \"$1.first.jsonl\" 2>/dev/null && break; sleep 0.05; done
cp \"$1/GD/QV.dat\" \"$1.saved\"
\"$0\" --headless --frames 5 --start-level 9 --data-dir \"$1\" 2>\"$1.second.err\"
echo \"second: $?\" >\"$1.rc\"
\"$0\" --replay \"$1.rec\" 2>/dev/null
echo \"replay: $?\" >>\"$1.rc\"
cmp -s \"$1/GD/QV.dat\" \"$1.saved\" || echo 'the save changed' >>\"$1.rc\"
kill -KILL $first
wait $first
\"$0\" --headless --frames 2 --data-dir \"$1\" --trace \"$1.third.jsonl\" 2>\"$1.third.err\"
echo \"third: $?\" >>\"$1.rc\"" "${PROG}" "${F}"
  TIMEOUT 120)
file(READ "${F}.rc" rcs)
if(NOT rcs STREQUAL "second: 1\nreplay: 0\nthird: 0\n")
  file(READ "${F}.third.err" third_err)
  message(FATAL_ERROR "two games on one folder:\n${rcs}${third_err}")
endif()
file(READ "${F}.second.err" second_err)
expect_one_line("second game" "${second_err}"
                "another game holds the data folder ${F}: close it, or give this one another --data-dir")
file(STRINGS "${F}.third.jsonl" saves REGEX "\"event\":\"save\"")
expect_contains("the game after the kill" "${saves}" "\"level\":4")

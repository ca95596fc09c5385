# Drives shutter-run from outside, as a user or a CI script would: exit codes, messages, the trace.
# Called with -DPROG=<shutter-run> -DARENA=<the source arena.json> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include("${CMAKE_CURRENT_LIST_DIR}/CliCases.cmake")

# Bad arguments: one line naming the argument, usage on stderr, exit code 2.
foreach(bad "--bogus" "--seed;abc" "--frames;0" "--frames;5;--seconds;1" "--fixed-dt;-1" "--trace" "stray"
            "--size;960" "--size;10x10" "--size;960x540x2" "--capture" "--capture;x.png;--headless"
            "--frames; 3" "--seed;+5" "--seconds; 1" "--seconds;0x10" "--seconds;nan" "--fixed-dt;1e-300"
            "--fixed-dt;0.5" "--arena" "--levels;0" "--start-level" "--autoplay;--sandbox" "--levels;2;--sandbox")
  run_case("bad ${bad}" 2 ${bad})
  list(GET bad 0 first)
  expect_contains("bad ${bad}" "${LAST_ERR}" "${first}")
  expect_contains("bad ${bad}" "${LAST_ERR}" "usage: shutter-run")
endforeach()

# A number out of range names the range that is taken, and the ends of each range are taken.
foreach(row "--seed=-1|--seed: expected a whole number in [0, 18446744073709551615], not '-1'"
            "--seed=18446744073709551616|[0, 18446744073709551615]"
            "--frames=1000000001|--frames: expected a whole number in [1, 1000000000], not '1000000001'"
            "--seconds=10000001|--seconds: expected a number of seconds in (0, 10000000], not '10000001'"
            "--fixed-dt=0.00009|--fixed-dt: expected a number of seconds in [0.0001, 0.1], not '0.00009'"
            "--fixed-dt=0.1001|[0.0001, 0.1]"
            "--size=63x100|--size: expected WIDTHxHEIGHT in pixels, each in [64, 8192], not '63x100'"
            "--size=100x8193|each in [64, 8192]"
            "--levels=x|--levels: expected a whole number in [1, 1000000], not 'x'"
            "--start-level=1000001|--start-level: expected a whole number in [1, 1000000], not '1000001'")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 arg)
  list(GET row 1 message)
  run_case("range ${arg}" 2 ${arg})
  expect_contains("range ${arg}" "${LAST_ERR}" "${message}")
endforeach()
foreach(good "--seed=0" "--seed=18446744073709551615" "--fixed-dt=0.0001" "--fixed-dt=0.1" "--size=64x8192"
             "--levels=1000000" "--start-level=1000000")
  run_case("in range ${good}" 0 --headless --frames 1 ${good} --data-dir "${WORK}/data")
endforeach()

run_case("help" 0 --help)
expect_contains("help" "${LAST_OUT}" "usage: shutter-run")
run_case("version" 0 --version)
expect_contains("version" "${LAST_OUT}" "shutter-run ")
if(EXISTS /dev/full)
  execute_process(COMMAND ${PROG} --help OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "help on a full disk: exit code ${rc}, expected 1\n${err}")
  endif()
endif()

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
# Ending at --frames or --seconds is a quit: the save file and the preferences are written.
run_case("seconds" 0 --headless --seconds=0.5 --data-dir "${WORK}/quit")
foreach(f GD/QV.dat preferences.txt)
  if(NOT EXISTS "${WORK}/quit/${f}")
    message(FATAL_ERROR "seconds: the quit did not write ${f}")
  endif()
endforeach()
# --start-level replaces the saved level before the first start screen, and the quit keeps it;
# the next run starts from the save.
run_case("start level" 0 --headless --frames 2 --start-level 4 --data-dir "${WORK}/quit" --trace "${WORK}/s.jsonl")
file(STRINGS "${WORK}/s.jsonl" saves REGEX "\"event\":\"save\"")
expect_contains("start level" "${saves}" "\"level\":4")
run_case("saved level" 0 --headless --frames 2 --data-dir "${WORK}/quit" --trace "${WORK}/s.jsonl")
file(STRINGS "${WORK}/s.jsonl" saves REGEX "\"event\":\"save\"")
expect_contains("saved level" "${saves}" "\"level\":4")

# Files that cannot be opened (folders in their places, which stop root too) are left as they are
# and the run goes on; a damaged preferences line costs only its setting; what killed runs left is
# removed.
set(keep "${WORK}/keep")
file(MAKE_DIRECTORY "${keep}/GD/QV.dat/inside" "${keep}/preferences.txt/inside")
run_case("unreadable files" 0 --headless --frames 3 --data-dir "${keep}")
expect_contains("unreadable files" "${LAST_ERR}" "${keep}/GD/QV.dat is not a regular file")
expect_contains("unreadable files" "${LAST_ERR}" "${keep}/preferences.txt is not a regular file")
foreach(f GD/QV.dat/inside preferences.txt/inside)
  if(NOT IS_DIRECTORY "${keep}/${f}" OR EXISTS "${keep}/${f}.bad")
    message(FATAL_ERROR "unreadable files: ${f} was not left as it was")
  endif()
endforeach()
set(mend "${WORK}/mend")
file(WRITE "${mend}/preferences.txt" "shutter-run preferences 1\ni Keep 7\ni Bad 1x\n")
foreach(f .write-test-Ab3xYz GD/QV.dat.tmp-Ab3xYz preferences.txt.tmp-q1W2e3)
  file(WRITE "${mend}/${f}" "")
endforeach()
run_case("damaged line" 0 --headless --frames 3 --data-dir "${mend}")
expect_contains("damaged line" "${LAST_ERR}" "${mend}/preferences.txt, line 3: not an integer")
file(READ "${mend}/preferences.txt" prefs)
file(READ "${mend}/preferences.txt.bad" bad)
expect_contains("damaged line" "${prefs}" "i Keep 7")
expect_contains("damaged line" "${bad}" "i Bad 1x")
file(GLOB_RECURSE left LIST_DIRECTORIES false "${mend}/*tmp-*" "${mend}/.write-test-*")
if(left)
  message(FATAL_ERROR "damaged line: left at start: ${left}")
endif()

# --seconds with a fixed frame time runs exactly seconds / frame time frames, rounded (the quit's
# save is the last line of the trace and carries the frame count).
foreach(row "0.1;0.01;10" "1;0.01;100" "0.02;0.01;2" "0.5;0.0166667;30" "0.015;0.01;2" "0.001;0.1;1")
  list(GET row 0 seconds)
  list(GET row 1 dt)
  list(GET row 2 frames)
  run_case("seconds ${seconds} by ${dt}" 0 --headless --seconds ${seconds} --fixed-dt ${dt}
           --trace "${WORK}/s.jsonl" --data-dir "${WORK}/data")
  file(STRINGS "${WORK}/s.jsonl" lines)
  list(GET lines -1 last)
  string(JSON ran GET "${last}" frame)
  if(NOT ran EQUAL frames)
    message(FATAL_ERROR "seconds ${seconds} by ${dt}: ran ${ran} frames, expected ${frames}")
  endif()
endforeach()
run_case("seconds at 1/60" 0 --headless --seconds 2 --trace "${WORK}/s.jsonl" --data-dir "${WORK}/data")
file(STRINGS "${WORK}/s.jsonl" lines)
list(GET lines -1 last)
string(JSON ran GET "${last}" frame)
if(NOT ran EQUAL 120)
  message(FATAL_ERROR "seconds 2 headless: ran ${ran} frames, expected 120")
endif()

# A trace the disk cannot take is a failed run, said once at the end, not once a line.
if(EXISTS /dev/full)
  run_case("trace on a full disk" 1 --headless --frames 30 --trace /dev/full --data-dir "${WORK}/data")
  expect_contains("trace on a full disk" "${LAST_ERR}"
                  "the trace file /dev/full could not be written completely: No space left on device")
  string(REGEX MATCHALL "could not be written" said "${LAST_ERR}")
  list(LENGTH said times)
  if(NOT times EQUAL 1)
    message(FATAL_ERROR "trace on a full disk: said ${times} times:\n${LAST_ERR}")
  endif()
endif()

# A closed terminal, kill and Ctrl-C end the run as a quit would: exit 0 with the game saved.
foreach(sig HUP TERM INT)
  set(dir "${WORK}/signal-${sig}")
  execute_process(
    COMMAND sh -c "\"$0\" --headless --frames 1000000000 --fixed-dt 0.01 --trace \"$1/t.jsonl\" --data-dir \"$1\" &
pid=$!
for i in $(seq 1 600); do grep -q '\"state\"' \"$1/t.jsonl\" 2>/dev/null && break; sleep 0.05; done
kill -${sig} $pid
wait $pid" "${PROG}" "${dir}"
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${dir}/GD/QV.dat")
    message(FATAL_ERROR "SIG${sig}: exit code ${rc}, saved: ${dir}/GD/QV.dat\n${err}")
  endif()
endforeach()

# Every trace line is whole JSON, even when a log text holds a long or non-UTF-8 file name.
string(REPEAT "a" 200 seg)
set(odd "${WORK}/odd/${seg}/${seg}/${seg}/${seg}/${seg}")
string(ASCII 255 ff)
foreach(dir "${odd}" "${WORK}/odd-${ff}")
  file(WRITE "${dir}/GD/QV.dat" "not a save")
  run_case("odd data folder" 0 --headless --frames 2 --trace "${WORK}/odd.jsonl" --data-dir "${dir}")
  file(STRINGS "${WORK}/odd.jsonl" lines ENCODING UTF-8)
  foreach(line IN LISTS lines)
    string(JSON event ERROR_VARIABLE bad GET "${line}" event)
    if(bad)
      message(FATAL_ERROR "odd data folder: a trace line is not JSON (${bad}):\n${line}")
    endif()
  endforeach()
  find_program(PYTHON3 python3)
  if(PYTHON3)
    execute_process(COMMAND ${PYTHON3} -c "import json,sys
for l in open(sys.argv[1], encoding='utf-8'): json.loads(l)" "${WORK}/odd.jsonl" RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "odd data folder: the trace is not UTF-8 JSON Lines: ${err}")
    endif()
  endif()
endforeach()

# Without --data-dir: $XDG_DATA_HOME/shutter-run, else ~/.local/share/shutter-run (a relative
# XDG_DATA_HOME is ignored).
set(PROG_REAL "${PROG}")
foreach(xdg "${WORK}/xdg" "relative/xdg" "")
  set(PROG ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_DATA_HOME=${xdg} ${PROG_REAL})
  file(REMOVE_RECURSE "${WORK}/xdg/shutter-run" "${WORK}/home")
  run_case("XDG_DATA_HOME=${xdg}" 0 --headless --frames 1)
  set(where "${WORK}/home/.local/share/shutter-run")
  if(xdg STREQUAL "${WORK}/xdg")
    set(where "${WORK}/xdg/shutter-run")
  endif()
  if(NOT EXISTS "${where}/GD/QV.dat" OR EXISTS "${WORK}/relative")
    message(FATAL_ERROR "XDG_DATA_HOME=${xdg}: the save file is not in ${where}")
  endif()
endforeach()
set(PROG "${PROG_REAL}")

# A data folder that is a file, or that cannot be written (even by root), is a start-up failure.
file(WRITE "${WORK}/plain-file" "")
foreach(dir "${WORK}/plain-file" "/proc")
  run_case("data folder ${dir}" 1 --headless --frames 1 --data-dir "${dir}")
  expect_contains("data folder ${dir}" "${LAST_ERR}" "cannot use the data folder ${dir}")
endforeach()

# Broken level data is a start-up failure naming the file as given, the value and what was expected.
file(READ "${ARENA}" arena)
string(FIND "${arena}" "\"index\": 3," at)
string(SUBSTRING "${arena}" 0 ${at} head)
string(SUBSTRING "${arena}" ${at} -1 tail)
string(FIND "${tail}" "\"viewAngle\": 66" angle)
string(SUBSTRING "${tail}" 0 ${angle} before)
string(SUBSTRING "${tail}" ${angle} -1 after)
string(REPLACE "\"viewAngle\": 66" "\"viewAngle\": 400" after "${after}")
file(WRITE "${WORK}/arena.json" "${head}${before}${after}")
run_case("broken arena" 1 --headless --frames 1 --arena arena.json --data-dir "${WORK}/data")
if(NOT LAST_ERR STREQUAL "shutter-run: arena.json: /cameras/3/viewAngle: expected a number in (0, 360]\n")
  message(FATAL_ERROR "broken arena: stderr is not the one line expected:\n${LAST_ERR}")
endif()
run_case("missing arena" 1 --headless --frames 1 --arena none.json --data-dir "${WORK}/data")
expect_contains("missing arena" "${LAST_ERR}" "shutter-run: none.json: expected a readable file")

# A trace that cannot be written is a start-up failure.
run_case("unwritable trace" 1 --headless --frames 1 --trace "${WORK}/no/such/dir/t.jsonl" --data-dir "${WORK}/data")
expect_contains("unwritable trace" "${LAST_ERR}" "trace")

# A windowed run with no display to open a window on: a clear message and exit code 1.
set(PROG_REAL "${PROG}")
set(PROG ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ${PROG_REAL})
run_case("no display" 1 --frames 1 --data-dir "${WORK}/data")
expect_contains("no display" "${LAST_ERR}" "no display for the window")
# Without SDL_VIDEODRIVER, SDL would fall back to an invisible offscreen window that runs forever.
set(PROG ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER ${PROG_REAL})
run_case("no display, no driver asked" 1 --frames 1 --data-dir "${WORK}/data")
expect_contains("no display, no driver asked" "${LAST_ERR}" "no display for the window")
set(PROG "${PROG_REAL}")

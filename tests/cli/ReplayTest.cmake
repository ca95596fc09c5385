# --record and --replay from outside: a replay gives the recorded run's trace byte for byte and its
# save, writes nothing of the player's, plays what a killed run left, and refuses a damaged,
# foreign or mismatched file with exit 1 and a message naming it.
# Called with -DPROG=<shutter-run> -DARENA=<the source arena.json> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tmp")
set(ENV{TMPDIR} "${WORK}/tmp")

set(CASE_TIMEOUT 300)
include("${CMAKE_CURRENT_LIST_DIR}/CliCases.cmake")

function(expect_same_file name a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${name}: ${a} and ${b} differ")
  endif()
endfunction()

# The recorded run starts from a save and preferences of its own (level 3: the monster is out) and
# an arena file given on the command line; the built-in player plays a level.
set(player "${WORK}/player")
file(COPY_FILE "${ARENA}" "${WORK}/arena.json")
run_case("first run" 0 --headless --frames 5 --start-level 3 --data-dir "${player}")
run_case("record" 0 --headless --autoplay --levels 1 --seed 11 --arena arena.json --data-dir "${player}"
         --trace "${WORK}/recorded.jsonl" --record "${WORK}/run.rec")
file(COPY_FILE "${player}/GD/QV.dat" "${WORK}/recorded-end.dat")
file(STRINGS "${WORK}/recorded.jsonl" states REGEX "\"to\":\"(Win|GameOver)\"")
if(NOT states)
  message(FATAL_ERROR "record: the level did not end:\n${LAST_ERR}")
endif()

# Played back in a private folder: the same trace; the player's files stay as the recording left
# them and the private folder goes.
run_case("replay" 0 --replay "${WORK}/run.rec" --trace "${WORK}/replayed.jsonl")
expect_same_file("replay trace" "${WORK}/recorded.jsonl" "${WORK}/replayed.jsonl")
expect_same_file("the player's save" "${WORK}/recorded-end.dat" "${player}/GD/QV.dat")
file(GLOB left "${WORK}/tmp/*")
if(left)
  message(FATAL_ERROR "replay: left behind: ${left}")
endif()
# Played back into a new folder given: the same trace, and the save the recorded run ended with.
run_case("replay into a folder" 0 --replay "${WORK}/run.rec" --data-dir "${WORK}/fresh"
         --trace "${WORK}/replayed-fresh.jsonl")
expect_same_file("replay into a folder" "${WORK}/recorded.jsonl" "${WORK}/replayed-fresh.jsonl")
expect_same_file("replay's end save" "${WORK}/recorded-end.dat" "${WORK}/fresh/GD/QV.dat")
# ...but never into a folder that holds something.
run_case("replay over a player's folder" 1 --replay "${WORK}/run.rec" --data-dir "${player}")
expect_contains("replay over a player's folder" "${LAST_ERR}" "--data-dir ${player} is not an empty folder")

# A run started in the lane scene plays back in it.
run_case("record the lane" 0 --headless --scene lane --autoplay --seconds 20 --seed 6 --data-dir "${WORK}/lane"
         --trace "${WORK}/lane-recorded.jsonl" --record "${WORK}/lane.rec")
file(STRINGS "${WORK}/lane-recorded.jsonl" scene REGEX "\"event\":\"scene\".*lane")
if(NOT scene)
  message(FATAL_ERROR "record the lane: the run did not start in the lane")
endif()
run_case("replay the lane" 0 --replay "${WORK}/lane.rec" --trace "${WORK}/lane-replayed.jsonl")
expect_same_file("replay the lane" "${WORK}/lane-recorded.jsonl" "${WORK}/lane-replayed.jsonl")

# A run killed on the way (as by a crash) leaves a recording that plays up to where it stopped:
# the replay's trace up to there is the killed run's.
execute_process(COMMAND ${PROG} --headless --autoplay --levels 1000 --seed 12 --data-dir "${WORK}/killed"
                        --trace "${WORK}/killed.jsonl" --record "${WORK}/killed.rec"
                WORKING_DIRECTORY "${WORK}" TIMEOUT 3 RESULT_VARIABLE rc ERROR_QUIET)
run_case("replay a killed run" 0 --replay "${WORK}/killed.rec" --trace "${WORK}/killed-replayed.jsonl")
string(REGEX MATCH "stops after frame ([0-9]+) without its end" said "${LAST_ERR}")
if(NOT said)
  message(FATAL_ERROR "replay a killed run: no word of the missing end:\n${LAST_ERR}")
endif()
set(last_frame "${CMAKE_MATCH_1}")
foreach(which killed killed-replayed)
  file(STRINGS "${WORK}/${which}.jsonl" lines)
  set(${which} "")
  foreach(line IN LISTS lines)
    string(JSON frame ERROR_VARIABLE bad GET "${line}" frame)
    if(NOT bad AND frame LESS last_frame)
      string(APPEND ${which} "${line}\n")
    endif()
  endforeach()
endforeach()
if(NOT killed STREQUAL killed-replayed OR killed STREQUAL "")
  message(FATAL_ERROR "replay a killed run: the traces before frame ${last_frame} differ")
endif()

# Damaged, foreign and mismatched files.
execute_process(COMMAND head -c 100 "${WORK}/run.rec" OUTPUT_FILE "${WORK}/cut.rec")
file(COPY_FILE "${WORK}/run.rec" "${WORK}/garbage.rec")
file(APPEND "${WORK}/garbage.rec" "more")
foreach(row "recorded.jsonl|recorded.jsonl: not a replay file"
            "cut.rec|cut.rec: truncated: the header needs"
            "garbage.rec|garbage.rec: 4 bytes of trailing garbage after the end record"
            "missing.rec|missing.rec: no such file"
            "player|player is not a regular file")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 message)
  run_case("replay ${file}" 1 --replay "${file}" --headless)
  expect_contains("replay ${file}" "${LAST_ERR}" "${message}")
endforeach()
file(APPEND "${WORK}/arena.json" " ")
run_case("another arena" 1 --replay run.rec)
expect_contains("another arena" "${LAST_ERR}" "run.rec: recorded in another arena than ${WORK}/arena.json")
file(REMOVE "${WORK}/arena.json")
run_case("no arena" 1 --replay run.rec)
expect_contains("no arena" "${LAST_ERR}" "run.rec: the arena it was recorded in cannot be read")

# What a replay takes from its file cannot be given again: a bad command line.
foreach(row "--seed;1|--seed can't be used with --replay" "--arena;x.json|--arena can't be used with --replay"
            "--autoplay|--autoplay can't be used with --replay" "--scene;arena|--scene can't be used with --replay" "--size;100x100|--size can't be used with --replay"
            "--record;b.rec|--record and --replay can't be used together"
            "--sandbox|can't be used with --sandbox")
  string(REPLACE "|" ";" row "${row}")
  list(GET row -1 message)
  list(REMOVE_AT row -1)
  run_case("replay with ${row}" 2 --replay run.rec ${row})
  expect_contains("replay with ${row}" "${LAST_ERR}" "${message}")
endforeach()
# A recording that cannot be written stops the start, before the game has touched anything.
run_case("record into a folder" 1 --headless --frames 2 --data-dir "${WORK}/data" --record "${WORK}")
expect_contains("record into a folder" "${LAST_ERR}" "cannot write the recording ${WORK}")

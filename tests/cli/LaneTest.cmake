# The lane scene from outside: a minute of the virtual player picks coins up and banks them in the
# save file; a fall ends a run on the lost screen and the restart starts another.
# Called with -DPROG=<shutter-run> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

foreach(row "--scene=bogus|--scene: expected arena or lane, not 'bogus'"
            "--scene|option '--scene' needs a value"
            "--scene=lane,--sandbox|--scene plays the game")
  string(FIND "${row}" "|" bar)
  string(SUBSTRING "${row}" 0 ${bar} args)
  math(EXPR from "${bar} + 1")
  string(SUBSTRING "${row}" ${from} -1 message)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${PROG} ${args} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  string(FIND "${err}" "${message}" at)
  if(NOT rc EQUAL 2 OR at EQUAL -1)
    message(FATAL_ERROR "${row}: exit code ${rc}, expected 2 with '${message}'\n${err}")
  endif()
endforeach()

execute_process(COMMAND ${PROG} --headless --scene lane --autoplay --seconds 60 --seed 5 --data-dir "${WORK}/D"
                        --trace "${WORK}/t.jsonl"
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lane autoplay: exit code ${rc}\n${err}")
endif()
if(NOT EXISTS "${WORK}/D/GD/QV.dat")
  message(FATAL_ERROR "lane autoplay: no save file")
endif()

file(STRINGS "${WORK}/t.jsonl" lines)
set(states "")
set(banked 0)
set(falls 0)
set(last_save "")
foreach(line IN LISTS lines)
  if(line MATCHES "\"event\":\"state\",\"from\":[^,]*,\"to\":\"([A-Za-z]+)\"")
    string(APPEND states "${CMAKE_MATCH_1} ")
  elseif(line MATCHES "\"event\":\"coins\",\"scene\":\"lane\",\"banked\":([0-9]+)")
    math(EXPR banked "${banked} + ${CMAKE_MATCH_1}")
  elseif(line MATCHES "\"event\":\"death\".*\"cause\":\"gap\"")
    math(EXPR falls "${falls} + 1")
  elseif(line MATCHES "\"event\":\"save\"")
    set(last_save "${line}")
  endif()
endforeach()
if(banked LESS 20)
  message(FATAL_ERROR "lane autoplay: ${banked} coins banked, expected some tens")
endif()
if(falls LESS 1)
  message(FATAL_ERROR "lane autoplay: no fall into a gap in a minute")
endif()
string(FIND "${states}" "Loadout GameInProgress GameOver Loadout GameInProgress" at)
if(at EQUAL -1)
  message(FATAL_ERROR "lane autoplay: expected a run, a fall, a restart and a new run; the screens were: ${states}")
endif()
if(NOT last_save MATCHES "\"coins\":${banked},")
  message(FATAL_ERROR "lane autoplay: the last save does not hold the ${banked} banked coins: ${last_save}")
endif()

# The next run starts from the banked coins.
execute_process(COMMAND ${PROG} --headless --scene lane --frames 5 --data-dir "${WORK}/D" --trace "${WORK}/t2.jsonl"
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
file(READ "${WORK}/t2.jsonl" second)
if(NOT rc EQUAL 0 OR NOT second MATCHES "\"event\":\"save\",\"level\":1,\"coins\":${banked},")
  message(FATAL_ERROR "lane again: exit code ${rc}; the banked ${banked} coins were not read back\n${err}")
endif()

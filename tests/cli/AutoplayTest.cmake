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

file(STRINGS "${WORK}/a.jsonl" lines)
set(screen "")      # the screen shown now
set(level "")       # the level of the attempt, as analytics reports it
set(reported FALSE) # the attempt's start sent, its outcome not yet
set(next_shot 2)    # the remaining count the next shot must give
set(outcomes 0)
set(won 0)
foreach(line IN LISTS lines)
  string(JSON event GET "${line}" event)
  if(event STREQUAL "state")
    string(JSON from GET "${line}" from)
    string(JSON to GET "${line}" to)
    if(from STREQUAL "Loadout" AND NOT to STREQUAL "GameInProgress"
       OR from STREQUAL "GameInProgress" AND NOT to MATCHES "^(GameOver|Win)$"
       OR from MATCHES "^(GameOver|Win)$" AND NOT to STREQUAL "Loadout")
      message(FATAL_ERROR "${from} led to ${to}: ${line}")
    endif()
    if(to STREQUAL "GameInProgress")
      set(next_shot 2)
    elseif(to MATCHES "^(GameOver|Win)$")
      math(EXPR outcomes "${outcomes} + 1")
      if(to STREQUAL "Win")
        math(EXPR won "${won} + 1")
        if(NOT next_shot EQUAL -1)
          message(FATAL_ERROR "a level won before its three shots: ${line}")
        endif()
      endif()
    endif()
    set(screen "${to}")
  elseif(event STREQUAL "shot")
    string(JSON remaining GET "${line}" remaining)
    if(NOT screen STREQUAL "GameInProgress" OR NOT remaining EQUAL next_shot)
      message(FATAL_ERROR "expected the shot with ${next_shot} to come in play, got: ${line}")
    endif()
    math(EXPR next_shot "${next_shot} - 1")
  elseif(event STREQUAL "analytics")
    # Sent as a screen is entered, after the state event of that switch.
    string(JSON status GET "${line}" status)
    string(JSON at GET "${line}" level)
    if(status STREQUAL "start" AND screen STREQUAL "GameInProgress" AND NOT reported)
      set(level "${at}")
      set(reported TRUE)
    elseif(NOT at STREQUAL level OR NOT reported
           OR NOT (status STREQUAL "fail" AND screen STREQUAL "GameOver"
                   OR status STREQUAL "complete" AND screen STREQUAL "Win"))
      message(FATAL_ERROR "${status} for level ${at} on ${screen}, the attempt is at ${level}: ${line}")
    else()
      set(reported FALSE)
    endif()
  endif()
endforeach()
if(NOT outcomes EQUAL 5 OR NOT screen STREQUAL "Loadout" OR reported)
  message(FATAL_ERROR "expected 5 reported outcomes and the start screen at the end, got ${outcomes} on ${screen}")
endif()
message(STATUS "autoplay: ${won} won of ${outcomes}")

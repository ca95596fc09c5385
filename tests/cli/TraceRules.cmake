# The rules every autoplayed trace keeps, desktop or browser: every attempt goes start screen ->
# play -> lost or won, counts its shots down 2, 1, 0 as far as it gets, reports it to analytics, and
# the run ends on the start screen after OUTCOMES outcomes. Included with TRACE (a JSON Lines file)
# and OUTCOMES set, or run with -DTRACE=... -DOUTCOMES=... -P.
file(STRINGS "${TRACE}" lines)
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
if(NOT outcomes EQUAL OUTCOMES OR NOT screen STREQUAL "Loadout" OR reported)
  message(FATAL_ERROR "expected ${OUTCOMES} reported outcomes and the start screen at the end, got ${outcomes} on ${screen}")
endif()
message(STATUS "autoplay: ${won} won of ${outcomes}")

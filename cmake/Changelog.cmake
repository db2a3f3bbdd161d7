# CHANGELOG.md keeps the form of Keep a Changelog, and its newest section is the project's version,
# so that the version stays written once: raising project(VERSION) without a section for it, or the
# other way round, stops the configure step. Run as a script (cmake -DCHANGELOG=FILE -DVERSION=V -P
# Changelog.cmake), it checks FILE against V, as the tests do with changelogs that break the form.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The kinds of change a section may list, as Keep a Changelog names them.
set(velmoria_change_kinds Added Changed Deprecated Removed Fixed Security)

function(velmoria_check_changelog file version)
  file(STRINGS ${file} headings REGEX "^##")
  set(newest "")
  set(previous "")
  foreach(heading IN LISTS headings)
    if(heading MATCHES "^## \\[([0-9.]+)\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
      set(release ${CMAKE_MATCH_1})
      if(NOT previous STREQUAL "" AND NOT release VERSION_LESS previous)
        message(FATAL_ERROR "${file}: version ${release} comes after ${previous}; the newest version goes first")
      endif()
      if(previous STREQUAL "")
        set(newest ${release})
      endif()
      set(previous ${release})
    elseif(heading MATCHES "^### (.*)$")
      if(NOT CMAKE_MATCH_1 IN_LIST velmoria_change_kinds)
        list(JOIN velmoria_change_kinds ", " kinds)
        message(FATAL_ERROR "${file}: \"${heading}\" is no kind of change; the kinds are ${kinds}")
      endif()
    elseif(heading MATCHES "^## ")
      message(FATAL_ERROR "${file}: \"${heading}\" is not a version's heading, \"## [VERSION] - YYYY-MM-DD\"")
    endif()
  endforeach()
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "${file}: the newest version is \"${newest}\", the project's is ${version}; give the version a section, newest first")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  velmoria_check_changelog(${CHANGELOG} ${VERSION})
endif()

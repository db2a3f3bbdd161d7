# Checks of what the release ZIP holds, on the tree that `cmake --install` makes of a Windows build,
# which CPack packs as it is. cmake -DCHECK=NAME -DBUILD=BUILD_DIR -DSOURCE=SOURCE_DIR -DTREE=DIR -P
# ReleaseContents.cmake, NAME one of the functions below; `install_tree` makes the tree the others read.
cmake_minimum_required(VERSION 3.25)

# Every file the ZIP holds, in the folder named after the package.
set(expected_files
  CHANGELOG.txt
  LICENSE.txt
  Velmoria-guide.html
  Velmoria.exe
  docs/backups.png
  docs/velmoria.png
  velmoria-cli.exe)
# The guide's two parts, Japanese first, as the README names them.
set(guide_sections "使い方" "User's guide")
# The README's sections for whoever builds the program, which the guide leaves out.
set(builder_sections "Building and testing" "How a save reaches the disk" "velmoria-cli on Linux and macOS"
  "Fuzzing" "Benchmarks" "Release")
set(utf8_bom efbbbf)

function(install_tree)
  file(REMOVE_RECURSE ${TREE})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${TREE} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(holds_the_files)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${TREE} ${TREE}/*)
  list(SORT files)
  if(NOT files STREQUAL expected_files)
    list(JOIN files ", " files)
    list(JOIN expected_files ", " expected_files)
    message(FATAL_ERROR "The ZIP would hold ${files}; it should hold ${expected_files}")
  endif()
endfunction()

function(expect_bom file)
  file(READ ${TREE}/${file} start LIMIT 3 HEX)
  if(NOT start STREQUAL utf8_bom)
    message(SEND_ERROR "${file} starts with the bytes ${start}, not with a UTF-8 byte order mark")
  endif()
endfunction()

# Opens in any browser: a byte order mark, the encoding declared within the first 1024 bytes (all
# that a browser reads for it), and every file it links to or shows in the ZIP beside it.
function(guide_opens)
  expect_bom(Velmoria-guide.html)
  file(READ ${TREE}/Velmoria-guide.html head LIMIT 1024)
  string(FIND "${head}" [[<meta http-equiv="Content-Type" content="text/html; charset=utf-8">]] at)
  if(at EQUAL -1)
    message(SEND_ERROR "Velmoria-guide.html declares no UTF-8 in its first 1024 bytes")
  endif()
  file(READ ${TREE}/Velmoria-guide.html guide)
  string(REGEX MATCHALL "(href|src)=\"[^\"#:]+\"" links "${guide}")
  if(NOT links)
    message(SEND_ERROR "Velmoria-guide.html links to no file beside it, not even its picture")
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^[a-z]+=\"(.*)\"$" "\\1" target "${link}")
    if(NOT EXISTS ${TREE}/${target})
      message(SEND_ERROR "Velmoria-guide.html links to ${target}, which the ZIP does not hold")
    endif()
  endforeach()
endfunction()

# The README's player part: its sections in the README's order, nothing of the builder's part.
function(guide_is_the_player_part)
  file(READ ${TREE}/Velmoria-guide.html guide)
  set(previous -1)
  foreach(section IN LISTS guide_sections)
    string(REGEX MATCH "<h2 id=\"part-[0-9]+\">${section}</h2>" heading "${guide}")
    string(FIND "${guide}" "${heading}" at)
    if(NOT heading OR at LESS previous)
      message(SEND_ERROR "Velmoria-guide.html has no section \"${section}\" after the ones before it")
    endif()
    set(previous ${at})
  endforeach()
  foreach(section IN LISTS builder_sections)
    string(FIND "${guide}" ">${section}</h2>" at)
    if(NOT at EQUAL -1)
      message(SEND_ERROR "Velmoria-guide.html has the builder's section \"${section}\"")
    endif()
  endforeach()
endfunction()

# The bytes of a file from OFFSET on, as two hex digits and a space each, so that a byte's pattern
# matches only where a byte starts. (Read as text, CMake would take CRLF for a line end of its own.)
function(read_bytes file offset out)
  file(READ ${file} hex HEX OFFSET ${offset})
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# Notepad reads them right on every Windows: a byte order mark, CRLF line ends, the text unchanged.
function(texts_for_notepad)
  foreach(pair CHANGELOG.txt:CHANGELOG.md LICENSE.txt:LICENSE)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 shipped)
    list(GET pair 1 source)
    expect_bom(${shipped})
    read_bytes(${TREE}/${shipped} 3 text)
    string(REGEX MATCHALL "0a " line_ends "${text}")
    string(REGEX MATCHALL "0d 0a " crlf_ends "${text}")
    list(LENGTH line_ends lines)
    list(LENGTH crlf_ends crlf_lines)
    if(NOT lines EQUAL crlf_lines)
      math(EXPR bare "${lines} - ${crlf_lines}")
      message(SEND_ERROR "${shipped}: ${bare} of its ${lines} lines end in a bare LF")
    endif()
    string(REPLACE "0d 0a " "0a " text "${text}")
    read_bytes(${SOURCE}/${source} 0 original)
    if(NOT text STREQUAL original)
      message(SEND_ERROR "${shipped} says something else than ${source}")
    endif()
  endforeach()
endfunction()

cmake_language(CALL ${CHECK})

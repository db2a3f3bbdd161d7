# What `cmake --install` puts where. A native build (the `release` preset) installs velmoria-cli in
# bin/ and its licence and changelog in share/doc/Velmoria. A Windows build makes the release ZIP:
# `cmake --build --preset windows --target package` makes Velmoria-<version>-win64.zip, the
# `windows-x86` preset Velmoria-<version>-win32.zip, each with its architecture's two programs, the
# player's guide with its pictures, the changelog and the licence, in a folder of the same name.
if(NOT WIN32)
  include(GNUInstallDirs)
  install(TARGETS velmoria-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

install(TARGETS Velmoria velmoria-cli RUNTIME DESTINATION .)
# The guide's pictures. Installed as a folder, docs/ gets fixed permissions as the files do, whatever
# the umask of whoever packs.
install(DIRECTORY docs DESTINATION .)

# What the player reads, as a double click opens it on Windows (tools/player_docs.py says how): the
# guide made from the README, and the changelog and the licence as text files.
set(player_docs ${PROJECT_SOURCE_DIR}/tools/player_docs.py)
set(player_folder ${PROJECT_BINARY_DIR}/player)
file(MAKE_DIRECTORY ${player_folder})
set(guide_template ${PROJECT_SOURCE_DIR}/tools/player_guide.html)
add_custom_command(OUTPUT ${player_folder}/Velmoria-guide.html
  COMMAND ${player_docs} guide ${PROJECT_SOURCE_DIR}/README.md ${guide_template} ${PROJECT_VERSION}
    ${player_folder}/Velmoria-guide.html
  DEPENDS ${player_docs} ${PROJECT_SOURCE_DIR}/README.md ${guide_template}
  COMMENT "Making the player's guide from the README" VERBATIM)
set(player_files ${player_folder}/Velmoria-guide.html)
foreach(text CHANGELOG.md LICENSE)
  get_filename_component(name ${text} NAME_WE)
  add_custom_command(OUTPUT ${player_folder}/${name}.txt
    COMMAND ${player_docs} text ${PROJECT_SOURCE_DIR}/${text} ${player_folder}/${name}.txt
    DEPENDS ${player_docs} ${PROJECT_SOURCE_DIR}/${text} VERBATIM)
  list(APPEND player_files ${player_folder}/${name}.txt)
endforeach()
add_custom_target(player_docs ALL DEPENDS ${player_files})
install(FILES ${player_files} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME Velmoria)
set(CPACK_PACKAGE_VENDOR "Velmoria contributors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "Velmoria-${PROJECT_VERSION}-${VELMORIA_PACKAGE_SUFFIX}")
# Read by cpack itself when it packs: the entries' times come from the commit, so that two builds
# of one commit give the same archive.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake)
set(CPACK_VELMORIA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)

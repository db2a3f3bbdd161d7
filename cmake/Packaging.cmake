# What `cmake --install` puts where. A native build (the `release` preset) installs velmoria-cli in
# bin/ and its licence and changelog in share/doc/Velmoria. A Windows build makes the release ZIP:
# `cmake --build --preset windows --target package` makes Velmoria-<version>-win64.zip, the
# `windows-x86` preset Velmoria-<version>-win32.zip, each with its architecture's two programs, the
# README (the user's guide, in Japanese and English) with its picture, and the licence, in a folder
# of the same name.
if(NOT WIN32)
  include(GNUInstallDirs)
  install(TARGETS velmoria-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

install(TARGETS Velmoria velmoria-cli RUNTIME DESTINATION .)
install(FILES README.md LICENSE DESTINATION .)
# The README's picture. Installed as a folder, docs/ gets fixed permissions as the files do, whatever
# the umask of whoever packs.
install(DIRECTORY docs DESTINATION .)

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

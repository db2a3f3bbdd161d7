# The version is written once, in project(VERSION ...). A header generated from it carries it as
# plain macros that both the resource compiler and C++ read, with the copyright from LICENSE; the
# manifest is generated from it too.
# Targets that need either link velmoria_version.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "project(VERSION) needs four numbers, as the version record has: ${PROJECT_VERSION}")
endif()
# CHANGELOG.md's newest section names the same version; the configure step runs again when it changes.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
velmoria_check_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# The copyright holder and year are written once, in LICENSE; the resources take them from there.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE velmoria_copyright REGEX "^Copyright \\(c\\) [0-9]+ .+$" LIMIT_COUNT 1)
if(NOT velmoria_copyright MATCHES "^Copyright \\(c\\) ([0-9]+) (.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(VELMORIA_COPYRIGHT_YEAR ${CMAKE_MATCH_1})
set(VELMORIA_COPYRIGHT_HOLDER ${CMAKE_MATCH_2})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

set(velmoria_generated ${PROJECT_BINARY_DIR}/generated)
set(VELMORIA_VERSION_HEADER ${velmoria_generated}/VelmoriaVersion.h)
set(VELMORIA_MANIFEST ${velmoria_generated}/Velmoria.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/VelmoriaVersion.h.in ${VELMORIA_VERSION_HEADER} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/res/Velmoria.manifest.in ${VELMORIA_MANIFEST} @ONLY)

add_library(velmoria_version INTERFACE)
target_include_directories(velmoria_version INTERFACE ${velmoria_generated})

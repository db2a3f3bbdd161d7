# The version is written once, in project(VERSION ...). A header generated from it carries it as
# plain macros that both the resource compiler and C++ read, with the copyright from LICENSE; the
# programs' manifests are generated from it too.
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
configure_file(${CMAKE_CURRENT_LIST_DIR}/VelmoriaVersion.h.in ${VELMORIA_VERSION_HEADER} @ONLY)

add_library(velmoria_version INTERFACE)
target_include_directories(velmoria_version INTERFACE ${velmoria_generated})

# A program's manifest, NAME.manifest in the generated folder, its path in VARIABLE: the template
# every program's is made from (res/Program.manifest.in) with its assembly NAME and DESCRIPTION, and
# with WINDOWS what only a program that shows windows asks for, Common Controls 6 and DPI awareness
# (res/Window*.manifest).
function(velmoria_manifest variable name description)
  cmake_parse_arguments(PARSE_ARGV 3 arg WINDOWS "" "")
  set(manifest_name ${name})
  set(manifest_description ${description})
  set(manifest_dependencies "")
  set(manifest_window_settings "")
  if(arg_WINDOWS)
    set(dependencies ${PROJECT_SOURCE_DIR}/res/WindowDependencies.manifest)
    set(settings ${PROJECT_SOURCE_DIR}/res/WindowSettings.manifest)
    file(READ ${dependencies} manifest_dependencies)
    file(READ ${settings} manifest_window_settings)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dependencies} ${settings})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/res/Program.manifest.in ${velmoria_generated}/${name}.manifest @ONLY)
  set(${variable} ${velmoria_generated}/${name}.manifest PARENT_SCOPE)
endfunction()

velmoria_manifest(VELMORIA_MANIFEST Velmoria "Velmoria: unit flag editor for Dragonknight4" WINDOWS)
velmoria_manifest(VELMORIA_CLI_MANIFEST velmoria-cli "velmoria-cli: unit flag editor for Dragonknight4 on the command line")

# A program's resources as an object library: its SCRIPT in res/, which ends with Program.rc (the
# version record and the manifest every program carries), and the other files in res/ that the
# script pulls in. windres writes no dependency file: the inputs are named here.
function(velmoria_add_resources target script manifest)
  add_library(${target} OBJECT ${PROJECT_SOURCE_DIR}/res/${script})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/res)
  target_link_libraries(${target} PRIVATE velmoria_version)
  set(inputs Program.rc ${ARGN})
  list(TRANSFORM inputs PREPEND ${PROJECT_SOURCE_DIR}/res/)
  list(APPEND inputs ${manifest} ${VELMORIA_VERSION_HEADER})
  set_source_files_properties(${PROJECT_SOURCE_DIR}/res/${script} PROPERTIES OBJECT_DEPENDS "${inputs}")
endfunction()

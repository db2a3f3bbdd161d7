# Compiler settings shared by every target, carried by one INTERFACE target.
add_library(velmoria_settings INTERFACE)
target_compile_features(velmoria_settings INTERFACE cxx_std_20)
# ISO C++ (-std=c++20), not the GNU dialect. A target property that an INTERFACE target cannot
# pass on, so it is the default of every target defined after this point.
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(velmoria_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Werror)

if(VELMORIA_SANITIZE)
  target_compile_options(velmoria_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(velmoria_settings INTERFACE -fsanitize=address,undefined)
endif()

if(VELMORIA_FUZZ)
  # Every library the fuzz targets link is instrumented for coverage; the targets add libFuzzer.
  target_compile_options(velmoria_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(WIN32)
  # The architecture as the manifest and the release ZIP name it.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VELMORIA_ARCHITECTURE amd64)
    set(VELMORIA_PACKAGE_SUFFIX win64)
  else()
    set(VELMORIA_ARCHITECTURE x86)
    set(VELMORIA_PACKAGE_SUFFIX win32)
  endif()

  # The oldest Windows the programs are for, 7 (version 6.1): the headers offer nothing newer, and
  # the PE header asks for that version, so that an older Windows refuses to start the programs.
  set(velmoria_windows_major 6)
  set(velmoria_windows_minor 1)
  # Unicode Win32 calls only, and an exe that needs nothing beside Windows's own DLLs.
  target_compile_definitions(velmoria_settings INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0${velmoria_windows_major}0${velmoria_windows_minor})
  target_link_options(velmoria_settings INTERFACE -static -static-libgcc -static-libstdc++
    LINKER:--major-subsystem-version,${velmoria_windows_major}
    LINKER:--minor-subsystem-version,${velmoria_windows_minor})

  # The Release build is the one that ships. Small: size over speed (the program waits on its user
  # and the disk), unused code and data dropped, optimised across files at link time, symbols
  # stripped; -Os comes after the build type's -O3 and wins. The link-time step keeps the program in
  # one partition: GCC 12 for MinGW-w64 stops with an internal error on velmoria-cli when it splits
  # it. Reproducible: no link time stamp in the PE header, no build paths in the output.
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  set(velmoria_release_compile
    -Os -ffunction-sections -fdata-sections
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
  set(velmoria_release_link -s -flto-partition=one LINKER:--gc-sections LINKER:--no-insert-timestamp)
  target_compile_options(velmoria_settings INTERFACE "$<$<CONFIG:Release>:${velmoria_release_compile}>")
  target_link_options(velmoria_settings INTERFACE "$<$<CONFIG:Release>:${velmoria_release_link}>")
elseif(NOT APPLE)
  # A native Release build (the `release` and `bench` presets) is stripped as it links. Apple's
  # linker strips nothing so: there `cmake --install --strip` strips what it installs.
  target_link_options(velmoria_settings INTERFACE "$<$<CONFIG:Release>:-s>")
endif()

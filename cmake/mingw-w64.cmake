# Cross-compiles Windows programs with MinGW-w64 for the processor the including toolchain file
# names (mingw-w64-x86_64.cmake, mingw-w64-i686.cmake), and runs them under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(velmoria_triple ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER ${velmoria_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velmoria_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${velmoria_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${velmoria_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests run through the project's Wine wrapper, which uses the project's own Wine prefix.
find_program(VELMORIA_WINE_RUN wine-run PATHS ${CMAKE_CURRENT_LIST_DIR}/../tools NO_DEFAULT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORIA_WINE_RUN})

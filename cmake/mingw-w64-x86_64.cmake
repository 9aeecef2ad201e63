# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which std::thread and std::mutex need). Everything links statically,
# so that tavrel-cli.exe runs on a bare Windows: the C++ and GCC runtimes,
# winpthreads and zlib all go into the program.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The tests run under Wine when its 64-bit loader is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tavrel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tavrel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tavrel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${tavrel_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${tavrel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's import library would make the program need zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Header-only libraries are the same for every target: Debian's, through
# package files of the tree's own (cmake/header-only).
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/header-only CACHE PATH "")
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/header-only CACHE PATH "")
# GoogleTest is built with the project from Debian's source package.
set(TAVREL_GTEST_SOURCE /usr/src/googletest CACHE PATH "")

# Wine runs the tests, in a prefix of the build's own and without a display.
set(tavrel_wine /usr/lib/wine/wine64)
if(EXISTS ${tavrel_wine})
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
            WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY= ${tavrel_wine})
endif()

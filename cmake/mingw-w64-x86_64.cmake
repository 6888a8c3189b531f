# Cross-compiling for 64-bit Windows with MinGW-w64 (posix thread model) from Debian.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOMESHEL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOMESHEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOMESHEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOMESHEL_MINGW_PREFIX}-windres)
set(CMAKE_AR ${TOMESHEL_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOMESHEL_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and the dependency prefix (added by the
# caller through CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH); programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TOMESHEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests and helper programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Cross-compiles for Windows with Debian's mingw-w64, posix thread model (the win32 model does not
# build Qt 6). NAVRO_MINGW_ARCH (x86_64 or i686) is set by the per-architecture file that includes
# this one. Extra prefixes (the cross-built Qt, libpq, libxlsxwriter) come in CMAKE_PREFIX_PATH and
# are searched as find roots, so nothing of the Linux system is taken by mistake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${NAVRO_MINGW_ARCH})
set(NAVRO_MINGW_TRIPLE ${NAVRO_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${NAVRO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NAVRO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NAVRO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NAVRO_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

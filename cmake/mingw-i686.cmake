# Cross-compiling for Windows with Debian's mingw-w64 toolchain (i686), in its
# POSIX threads flavour, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
find_program(STUDENTE_MINGW_CXX i686-w64-mingw32-g++-posix)
if(NOT STUDENTE_MINGW_CXX)
  message(FATAL_ERROR "i686-w64-mingw32-g++-posix not found: apt-get install g++-mingw-w64-i686")
endif()
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${STUDENTE_MINGW_CXX})
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C++ runtime goes inside the program, which then needs no DLL that a
# bare Windows lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Cross-compiling for Windows with Debian's mingw-w64 toolchains, in their
# POSIX threads flavour, which GoogleTest needs. Included by the toolchain
# file of each processor, which sets CMAKE_SYSTEM_PROCESSOR and the package.
set(CMAKE_SYSTEM_NAME Windows)
set(triplet ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
find_program(STUDENTE_MINGW_CXX ${triplet}-g++-posix)
if(NOT STUDENTE_MINGW_CXX)
  message(FATAL_ERROR "${triplet}-g++-posix not found: apt-get install ${STUDENTE_MINGW_PACKAGE}")
endif()
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STUDENTE_MINGW_CXX})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C++ runtime goes inside the program, which then needs no DLL that a
# bare Windows lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

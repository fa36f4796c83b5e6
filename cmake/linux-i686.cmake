# 32-bit x86 Linux with Debian's g++-multilib. These machines run its
# programs only under qemu-i386, which the preset names as the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
execute_process(COMMAND g++ -m32 -print-file-name=libstdc++.so OUTPUT_VARIABLE libreria
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${libreria}")
  message(FATAL_ERROR "no 32-bit C++ library for g++ -m32: apt-get install g++-multilib")
endif()
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

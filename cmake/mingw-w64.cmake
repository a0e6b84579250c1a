# Cross-builds for Windows x64 with Debian's MinGW-w64 (posix threads, for std::thread). The
# libraries built for it live under VANTREL_WINDOWS_PREFIX (from the environment the first
# time); the host's are never looked at.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Kept in the cache, so that a later configure (cmake's own, after an edit) still finds them.
if(DEFINED ENV{VANTREL_WINDOWS_PREFIX})
  set(VANTREL_WINDOWS_PREFIX $ENV{VANTREL_WINDOWS_PREFIX} CACHE PATH "The Windows libraries")
endif()
# The benchmarks' library has a prefix of its own.
if(DEFINED ENV{VANTREL_WINDOWS_BENCH_PREFIX})
  set(VANTREL_WINDOWS_BENCH_PREFIX $ENV{VANTREL_WINDOWS_BENCH_PREFIX}
      CACHE PATH "Google Benchmark for Windows")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTREL_WINDOWS_PREFIX
     VANTREL_WINDOWS_BENCH_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VANTREL_WINDOWS_PREFIX}
    ${VANTREL_WINDOWS_BENCH_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

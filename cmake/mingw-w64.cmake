# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix, whose
# standard library has std::thread). The programs are linked statically, so wine, or a Windows
# machine, needs none of MinGW's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The tests run under wine on Linux.
# Debian keeps wine64 out of PATH (package wine64: /usr/lib/wine/wine64).
find_program(KX5_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(KX5_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KX5_WINE})
endif()
# GCC 12's optimiser warns falsely of overlapping or out-of-bounds copies inside std::string's
# operator+ and std::vector::insert (its bugs 105329 and 107852); with warnings as errors that
# would stop the build. The Linux build keeps these warnings.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")

# Cross-build for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
#
#   cmake --preset windows     (the presets windows and windows-release of
#                               CMakePresets.json name this file)
#
# Libraries, headers and CMake packages are taken only from the mingw sysroot
# and from the prefix that scripts/windows-deps.sh fills (libpng,
# libjpeg-turbo, FreeType); programs run during the build are the host's.

set(CMAKE_SYSTEM_NAME Windows)
# "AMD64" is what Windows itself reports; libjpeg-turbo's CMake needs it to
# pick its x86-64 code.
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(THC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${THC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${THC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${THC_MINGW_TRIPLE}-windres)

get_filename_component(THC_DEFAULT_WINDOWS_DEPS_PREFIX
  "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix" ABSOLUTE)
set(THC_WINDOWS_DEPS_PREFIX "${THC_DEFAULT_WINDOWS_DEPS_PREFIX}" CACHE PATH
  "Prefix holding the Windows builds of libpng, libjpeg-turbo and FreeType")
# try_compile() projects read this file again; hand them the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES THC_WINDOWS_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${THC_MINGW_TRIPLE} "${THC_WINDOWS_DEPS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program is one .exe without DLLs beside it: FindZLIB takes the
# sysroot's libz.a, not the import library of zlib1.dll next to it.
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs run under Debian's Wine.
if(EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()

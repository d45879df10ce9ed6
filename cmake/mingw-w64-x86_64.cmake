# Cross-builds RegSniper for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for
# std::thread). The libraries come from the prefix scripts/windows/deps.sh fills:
# REGSNIPER_MINGW_PREFIX, from the cache or the environment, /opt/regsniper-mingw otherwise.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

if(NOT REGSNIPER_MINGW_PREFIX)
    if(DEFINED ENV{REGSNIPER_MINGW_PREFIX})
        set(REGSNIPER_MINGW_PREFIX $ENV{REGSNIPER_MINGW_PREFIX})
    else()
        set(REGSNIPER_MINGW_PREFIX /opt/regsniper-mingw)
    endif()
endif()
set(REGSNIPER_MINGW_PREFIX ${REGSNIPER_MINGW_PREFIX} CACHE PATH "The Windows libraries' prefix")
# try_compile projects read the toolchain again; they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES REGSNIPER_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${REGSNIPER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the prefix's .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${REGSNIPER_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# A prefix unpacked somewhere else: its .pc files' prefix is where they are now.
set(PKG_CONFIG_ARGN --define-prefix)

# The libraries are static: the programs start without DLLs beside them, also under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs run under Wine when it is there.
find_program(REGSNIPER_WINE NAMES wine64 wine)
if(REGSNIPER_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${REGSNIPER_WINE})
endif()

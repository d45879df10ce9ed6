#!/usr/bin/env bash
# Installs what the Windows build, its tests and its packages need beyond the Linux build's
# packages: the MinGW-w64 cross compiler, Debian's MinGW zlib, Wine, NSIS (the installer),
# xdotool (the installer's check waits for the program's window), and any packages named as
# arguments (scripts/windows/deps.sh names its build tools). Quiet when all is there. Only the
# Windows scripts call it, so a Linux-only machine does not pay for them.
set -euo pipefail
exec "$(dirname "$0")/../setup.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 nsis \
    xdotool "$@"

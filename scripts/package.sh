#!/usr/bin/env bash
# Builds the Debian package (desktop program and CLI) from the normal build tree, building only
# what is out of date there, and prints the path of the .deb: scripts/package.sh [BUILD_DIR]
# (default build/, made with the desktop program when it does not exist yet).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/setup.sh >&2
if [ -f "$dir/CMakeCache.txt" ]; then
    cmake --build "$dir" --parallel "$(nproc)" >&2
else
    scripts/build.sh "$dir" -DREGSNIPER_GUI=ON >&2
fi
# CPack installs the tree into its own staging folder and reads the packages the binaries need
# from the shared libraries they link (dpkg-shlibdeps), Qt included.
rm -rf "$dir/package"
(cd "$dir" && cpack -G DEB -B "$PWD/package" >&2)
realpath "$dir"/package/regsniper_*.deb

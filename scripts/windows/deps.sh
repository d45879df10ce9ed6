#!/usr/bin/env bash
# Builds the Windows (MinGW-w64, x86_64) versions of RegSniper's libraries from Debian's source
# packages of the versions the Linux build uses, into REGSNIPER_MINGW_PREFIX
# (default /opt/regsniper-mingw). Writes <prefix>/MANIFEST (library, Debian source version) and a
# tarball of the prefix beside it. Re-runnable: a library whose stamp is in the prefix is skipped.
#
#   scripts/windows/deps.sh [--with-qt]     JOBS=n sets the parallel build jobs (default 4)
#
# Qt (qtbase) is built only with --with-qt, or unpacked from a prefix tarball under
# QT_PREFIX_TARBALL when that file exists.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${REGSNIPER_MINGW_PREFIX:-/opt/regsniper-mingw}
work=${REGSNIPER_MINGW_WORK:-$prefix.work}
jobs=${JOBS:-4}
with_qt=0
[ "${1:-}" = "--with-qt" ] && with_qt=1
host=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# What only the Windows build needs; the Linux build's packages are in scripts/setup.sh.
packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 dpkg-dev
    cmake ninja-build make autoconf automake libtool pkg-config perl tcl gperf bison flex
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

# The source packages come from the same Debian mirror as the binary ones.
sources_entry=/etc/apt/sources.list.d/regsniper-deb-src.sources
if [ ! -f "$sources_entry" ]; then
    echo "Adding the deb-src entry $sources_entry"
    sed -n 's/^Types: deb$/Types: deb-src/; /^Types:\|^URIs:\|^Suites:\|^Components:\|^Signed-By:\|^$/p' \
        /etc/apt/sources.list.d/debian.sources | $sudo tee "$sources_entry" >/dev/null
    $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

$sudo mkdir -p "$prefix" "$work"
$sudo chown "$(id -u):$(id -g)" "$prefix" "$work"
mkdir -p "$prefix/stamps"

# The source package and version behind an installed Linux binary package. When the mirror no
# longer has that version (it moved on to a newer security update), its newest one of the
# package, said aloud and recorded in the manifest.
source_of() {
    local name version
    name=$(dpkg-query -W -f='${source:Package}' "$1")
    version=$(dpkg-query -W -f='${source:Version}' "$1")
    local available newest
    available=$(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p')
    if ! grep -qxF "$version" <<<"$available"; then
        newest=$(sort -V <<<"$available" | tail -1)
        echo "!! $name $version is no longer on the mirror; building $newest" >&2
        version=$newest
    fi
    echo "$name=$version"
}

# Unpacks a source package into $work once; prints its directory.
fetch() {
    local spec=$1 name=${1%%=*} version=${1#*=}
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local dir=$work/$name-$upstream
    if [ ! -d "$dir" ]; then
        (cd "$work" && apt-get source -qq --download-only "$spec" >&2 &&
            dpkg-source -x --no-check "${name}_${version#*:}.dsc" "$dir" >&2) || exit 1
    fi
    echo "$dir"
}

built() { [ -f "$prefix/stamps/$1" ]; }
mark() { echo "$2" >"$prefix/stamps/$1"; }

cmake_build() {
    local src=$1 build=$2
    shift 2
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DREGSNIPER_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
    cmake --build "$build" --parallel "$jobs" >/dev/null
    cmake --install "$build" >/dev/null
}

step() { echo "== $1 ($2)"; }

build_openssl() {
    local spec dir
    spec=$(source_of libssl-dev)
    built openssl && return
    step openssl "$spec"
    dir=$(fetch "$spec") || exit 1
    (cd "$dir" && ./Configure mingw64 --cross-compile-prefix=$host- --prefix="$prefix" \
        --libdir=lib no-shared no-tests >/dev/null &&
        make -j"$jobs" >/dev/null && make install_sw >/dev/null)
    mark openssl "$spec"
}

build_curl() {
    local spec dir
    spec=$(source_of libcurl4-openssl-dev)
    built curl && return
    step curl "$spec"
    dir=$(fetch "$spec") || exit 1
    cmake_build "$dir" "$dir/build-win" -DCURL_USE_OPENSSL=ON -DOPENSSL_ROOT_DIR="$prefix" \
        -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_DISABLE_LDAP=ON -DUSE_LIBIDN2=OFF \
        -DCURL_USE_LIBSSH2=OFF -DCURL_ZLIB=ON -DENABLE_MANUAL=OFF
    mark curl "$spec"
}

build_sqlite() {
    local spec dir
    spec=$(source_of libsqlite3-dev)
    built sqlite && return
    step sqlite "$spec"
    dir=$(fetch "$spec") || exit 1
    mkdir -p "$dir/build-win"
    # Its build runs tools of its own (mksourceid, lemon): those are made for this machine, and
    # named as its programs are (configure takes the target's .exe for theirs).
    (cd "$dir/build-win" && BUILD_CC=gcc ../configure --host=$host --prefix="$prefix" \
        --disable-shared --enable-static --disable-tcl --disable-readline --enable-threadsafe >/dev/null &&
        make -j"$jobs" BEXE= libsqlite3.la >/dev/null &&
        make install-libLTLIBRARIES install-includeHEADERS install-pkgconfigDATA >/dev/null)
    mark sqlite "$spec"
}

build_gtest() {
    local spec dir
    spec=$(source_of libgtest-dev)
    built googletest && return
    step googletest "$spec"
    dir=$(fetch "$spec") || exit 1
    cmake_build "$dir" "$dir/build-win" -Dgtest_disable_pthreads=OFF
    mark googletest "$spec"
}

build_re2() {
    local spec dir
    spec=$(source_of libre2-dev)
    built re2 && return
    step re2 "$spec"
    dir=$(fetch "$spec") || exit 1
    cmake_build "$dir" "$dir/build-win" -DRE2_BUILD_TESTING=OFF
    # The CMake install of this RE2 writes no pkg-config file; the core looks RE2 up by one.
    if [ ! -f "$prefix/lib/pkgconfig/re2.pc" ]; then
        mkdir -p "$prefix/lib/pkgconfig"
        cat >"$prefix/lib/pkgconfig/re2.pc" <<PC
prefix=$prefix
Name: re2
Description: RE2 is a fast, safe, thread-friendly regular expression engine.
Version: ${spec#*=}
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lre2
PC
    fi
    mark re2 "$spec"
}

build_idn2() {
    local spec dir
    spec=$(source_of libidn2-dev)
    built libidn2 && return
    step libidn2 "$spec"
    dir=$(fetch "$spec") || exit 1
    mkdir -p "$dir/build-win"
    (cd "$dir/build-win" && ../configure --host=$host --prefix="$prefix" --disable-shared \
        --enable-static --disable-doc --disable-nls --without-libiconv-prefix \
        --with-included-libunistring >/dev/null &&
        make -j"$jobs" -C lib >/dev/null && make -C lib install >/dev/null)
    mark libidn2 "$spec"
}

build_libpq() {
    local spec dir
    spec=$(source_of libpq-dev)
    built libpq && return
    step libpq "$spec"
    dir=$(fetch "$spec") || exit 1
    mkdir -p "$dir/build-win"
    (cd "$dir/build-win" && ../configure --host=$host --prefix="$prefix" --without-readline \
        --without-zlib --without-icu --without-openssl >/dev/null &&
        make -j"$jobs" -C src/interfaces/libpq >/dev/null &&
        make -C src/include install >/dev/null &&
        make -C src/interfaces/libpq install >/dev/null &&
        make -C src/port install >/dev/null && make -C src/common install >/dev/null)
    # Only the static library: the programs carry no DLL of their own.
    rm -f "$prefix/lib/libpq.dll" "$prefix/lib/libpq.dll.a" "$prefix/bin/libpq.dll"
    mark libpq "$spec"
}

build_json() {
    local spec dir
    spec=$(source_of nlohmann-json3-dev)
    built nlohmann-json && return
    step nlohmann-json "$spec"
    dir=$(fetch "$spec") || exit 1
    cmake_build "$dir" "$dir/build-win" -DJSON_BuildTests=OFF -DJSON_Install=ON
    mark nlohmann-json "$spec"
}

# zlib is Debian's own MinGW build; recorded for the manifest.
note_zlib() {
    mark zlib "libz-mingw-w64-dev=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
}

build_qt() {
    local spec dir
    built qtbase && return
    if [ -n "${QT_PREFIX_TARBALL:-}" ] && [ -f "$QT_PREFIX_TARBALL" ]; then
        step qtbase "unpacking $QT_PREFIX_TARBALL"
        tar -xf "$QT_PREFIX_TARBALL" -C "$prefix"
        mark qtbase "$(basename "$QT_PREFIX_TARBALL")"
        return
    fi
    [ "$with_qt" -eq 1 ] || {
        echo "== qtbase skipped (pass --with-qt to build it: about 1,300 steps)"
        return
    }
    spec=$(source_of qt6-base-dev)
    step qtbase "$spec"
    dir=$(fetch "$spec") || exit 1
    # Matches the host's Qt tools (moc, rcc, uic) of the same version. OpenGL stays on: the
    # Windows platform plugin does not compile without it; tablet events need Wintab, which
    # Debian's source leaves out.
    cmake -S "$dir" -B "$dir/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DREGSNIPER_MINGW_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DINPUT_openssl=no -DFEATURE_tabletevent=OFF \
        -DCMAKE_EXE_LINKER_FLAGS= >/dev/null
    cmake --build "$dir/build-win" --parallel "$jobs" >/dev/null
    cmake --install "$dir/build-win" >/dev/null
    mark qtbase "$spec"
}

start=$(date +%s)
note_zlib
build_openssl
build_curl
build_sqlite
build_gtest
build_re2
build_idn2
build_libpq
build_json
build_qt

{
    echo "# RegSniper's Windows libraries, built with $($host-g++-posix --version | head -1)"
    for stamp in "$prefix"/stamps/*; do
        printf '%s %s\n' "$(basename "$stamp")" "$(cat "$stamp")"
    done
} >"$prefix/MANIFEST"

tarball=$prefix.tar.xz
tar -C "$(dirname "$prefix")" -cJf "$tarball" "$(basename "$prefix")"
echo "Prefix $prefix ($(du -sh "$prefix" | cut -f1)); tarball $tarball" \
    "($(du -h "$tarball" | cut -f1)); $(($(date +%s) - start)) s"

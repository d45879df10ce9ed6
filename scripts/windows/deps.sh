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

# What only the building of the libraries needs, beside the Windows stage's own packages
# (scripts/windows/setup.sh: the cross compiler, MinGW zlib, Wine); the Linux build's packages
# are in scripts/setup.sh.
packages=(
    dpkg-dev cmake ninja-build make autoconf automake libtool pkg-config perl tcl gperf bison flex
    unicode-data python3
)

# The source packages come from the same Debian mirror as the binary ones.
sources_entry=/etc/apt/sources.list.d/regsniper-deb-src.sources
if [ ! -f "$sources_entry" ]; then
    echo "Adding the deb-src entry $sources_entry"
    sed -n 's/^Types: deb$/Types: deb-src/; /^Types:\|^URIs:\|^Suites:\|^Components:\|^Signed-By:\|^$/p' \
        /etc/apt/sources.list.d/debian.sources | $sudo tee "$sources_entry" >/dev/null
    $sudo apt-get update -qq
fi
"$root/scripts/windows/setup.sh" "${packages[@]}"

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
    local wanted=$1 name=${1%%=*} version=${1#*=}
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local dir=$work/$name-$upstream
    if [ ! -d "$dir" ]; then
        (cd "$work" && apt-get source -qq --download-only "$wanted" >&2 &&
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
# A pkg-config file for a library whose build writes none: NAME DESCRIPTION VERSION CFLAGS LIBS
# [REQUIRES]; the core's CMake finds its libraries by these.
write_pc() {
    mkdir -p "$prefix/lib/pkgconfig"
    {
        echo "prefix=$prefix"
        echo "Name: $1"
        echo "Description: $2"
        echo "Version: $3"
        [ -z "${6:-}" ] || echo "Requires: $6"
        echo "Cflags: $4"
        echo "Libs: $5"
    } >"$prefix/lib/pkgconfig/$1.pc"
}

build_openssl() {
    local wanted dir
    wanted=$(source_of libssl-dev)
    built openssl && return
    step openssl "$wanted"
    dir=$(fetch "$wanted") || exit 1
    (cd "$dir" && ./Configure mingw64 --cross-compile-prefix=$host- --prefix="$prefix" \
        --libdir=lib no-shared no-tests >/dev/null &&
        make -j"$jobs" >/dev/null && make install_sw >/dev/null)
    mark openssl "$wanted"
}

build_curl() {
    local wanted dir
    wanted=$(source_of libcurl4-openssl-dev)
    built curl && return
    step curl "$wanted"
    dir=$(fetch "$wanted") || exit 1
    cmake_build "$dir" "$dir/build-win" -DCURL_USE_OPENSSL=ON -DOPENSSL_ROOT_DIR="$prefix" \
        -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_DISABLE_LDAP=ON -DUSE_LIBIDN2=OFF \
        -DCURL_USE_LIBSSH2=OFF -DCURL_ZLIB=ON -DENABLE_MANUAL=OFF
    mark curl "$wanted"
}

build_sqlite() {
    local wanted dir
    wanted=$(source_of libsqlite3-dev)
    built sqlite && return
    step sqlite "$wanted"
    dir=$(fetch "$wanted") || exit 1
    # The one-file amalgamation is generated by tools of the source's own, so on this machine;
    # it is then compiled for Windows as it is.
    mkdir -p "$dir/build-host"
    (cd "$dir/build-host" && ../configure --disable-tcl --disable-readline >/dev/null &&
        make -j"$jobs" sqlite3.c sqlite3.h >/dev/null) || exit 1
    (cd "$dir/build-host" && $host-gcc-posix -O2 -DSQLITE_THREADSAFE=1 \
        -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE \
        -c sqlite3.c -o sqlite3-win.o && $host-ar rcs libsqlite3-win.a sqlite3-win.o) || exit 1
    mkdir -p "$prefix/include"
    cp "$dir/build-host/sqlite3.h" "$prefix/include/"
    cp "$dir/build-host/libsqlite3-win.a" "$prefix/lib/libsqlite3.a"
    write_pc sqlite3 "SQL database engine" "${wanted#*=}" '-I${prefix}/include' \
        '-L${prefix}/lib -lsqlite3'
    mark sqlite "$wanted"
}

build_gtest() {
    local wanted dir
    wanted=$(source_of libgtest-dev)
    built googletest && return
    step googletest "$wanted"
    dir=$(fetch "$wanted") || exit 1
    cmake_build "$dir" "$dir/build-win" -Dgtest_disable_pthreads=OFF
    mark googletest "$wanted"
}

build_re2() {
    local wanted dir
    wanted=$(source_of libre2-dev)
    built re2 && return
    step re2 "$wanted"
    dir=$(fetch "$wanted") || exit 1
    # Debian's source leaves out the generated tables; they are made again from Unicode's data.
    make -C "$dir" REBUILD_TABLES=1 re2/perl_groups.cc re2/unicode_casefold.cc \
        re2/unicode_groups.cc >/dev/null
    cmake_build "$dir" "$dir/build-win" -DRE2_BUILD_TESTING=OFF
    # The CMake install of this RE2 writes no pkg-config file; the core looks RE2 up by one.
    [ -f "$prefix/lib/pkgconfig/re2.pc" ] ||
        write_pc re2 "RE2 is a fast, safe, thread-friendly regular expression engine." \
            "${wanted#*=}" '-I${prefix}/include' '-L${prefix}/lib -lre2'
    mark re2 "$wanted"
}

build_idn2() {
    local wanted dir
    wanted=$(source_of libidn2-dev)
    built libidn2 && return
    step libidn2 "$wanted"
    dir=$(fetch "$wanted") || exit 1
    mkdir -p "$dir/build-win"
    (cd "$dir/build-win" && ../configure --host=$host --prefix="$prefix" --disable-shared \
        --enable-static --disable-doc --disable-nls --without-libiconv-prefix \
        --with-included-libunistring >/dev/null &&
        make -j"$jobs" -C gl >/dev/null && make -j"$jobs" -C unistring >/dev/null &&
        make -j"$jobs" -C lib >/dev/null && make -C lib install >/dev/null &&
        make install-pkgconfigDATA >/dev/null)
    mark libidn2 "$wanted"
}

build_libpq() {
    local wanted dir
    wanted=$(source_of libpq-dev)
    built libpq && return
    step libpq "$wanted"
    dir=$(fetch "$wanted") || exit 1
    mkdir -p "$dir/build-win"
    (cd "$dir/build-win" && ../configure --host=$host --prefix="$prefix" --without-readline \
        --without-zlib --without-icu --without-openssl >/dev/null &&
        make -j"$jobs" -C src/interfaces/libpq >/dev/null &&
        make -C src/include install >/dev/null &&
        make -C src/interfaces/libpq install >/dev/null &&
        make -C src/port install >/dev/null && make -C src/common install >/dev/null)
    # Only a static library: the programs carry no DLL of their own. On Windows PostgreSQL makes
    # libpq a DLL with an import library of that name; the static one is made of the DLL's
    # objects and the port and common code they use, without the version resource and without
    # libpq's own small pthread stand-in (winpthreads, which the programs link, has it all).
    local objects=$dir/build-win/src
    rm -f "$prefix/lib/libpq.a" "$prefix/lib/libpq.dll" "$prefix/lib/libpq.dll.a" \
        "$prefix/bin/libpq.dll"
    $host-ar rcs "$prefix/lib/libpq.a" \
        $(ls "$objects"/interfaces/libpq/*.o | grep -v -e '/win32ver\.o$' -e '/pthread-win32\.o$') \
        "$objects"/common/*_shlib.o "$objects"/port/*_shlib.o
    mark libpq "$wanted"
}

build_json() {
    local wanted dir
    wanted=$(source_of nlohmann-json3-dev)
    built nlohmann-json && return
    step nlohmann-json "$wanted"
    dir=$(fetch "$wanted") || exit 1
    cmake_build "$dir" "$dir/build-win" -DJSON_BuildTests=OFF -DJSON_Install=ON
    mark nlohmann-json "$wanted"
}

build_httplib() {
    local wanted dir
    wanted=$(source_of libcpp-httplib-dev)
    built cpp-httplib && return
    step cpp-httplib "$wanted"
    dir=$(fetch "$wanted") || exit 1
    # Only the tests' loopback servers use it. Debian's Linux package is the library split out
    # of the header; here the header alone serves, with TLS and gzip as the Linux build has them.
    mkdir -p "$prefix/include"
    cp "$dir/httplib.h" "$prefix/include/"
    write_pc cpp-httplib "A C++ HTTP/HTTPS server and client library" "${wanted#*=}" \
        '-I${prefix}/include -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT' \
        '-lz -lws2_32 -lcrypt32' openssl
    mark cpp-httplib "$wanted"
}

# zlib is Debian's own MinGW build; recorded for the manifest.
note_zlib() {
    mark zlib "libz-mingw-w64-dev=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
}

build_qt() {
    local wanted dir
    built qtbase && return
    if [ -n "${QT_PREFIX_TARBALL:-}" ] && [ -f "$QT_PREFIX_TARBALL" ]; then
        step qtbase "unpacking $QT_PREFIX_TARBALL"
        # The tarball holds a prefix (bin/, lib/, plugins/, ...) or one folder holding one.
        local unpacked config
        unpacked=$(mktemp -d "$work/qtbase-tarball.XXXXXX")
        tar -xf "$QT_PREFIX_TARBALL" -C "$unpacked"
        config=$(find "$unpacked" -path '*/lib/cmake/Qt6' -type d -print -quit)
        [ -n "$config" ] || { echo "!! no Qt 6 prefix in $QT_PREFIX_TARBALL" >&2; exit 1; }
        cp -a "$config/../../../." "$prefix/"
        rm -rf "$unpacked"
        mark qtbase "$(basename "$QT_PREFIX_TARBALL")"
        return
    fi
    [ "$with_qt" -eq 1 ] || {
        echo "== qtbase skipped (pass --with-qt to build it: about 1,300 steps)"
        return
    }
    wanted=$(source_of qt6-base-dev)
    step qtbase "$wanted"
    local log=$work/qtbase-build.log
    dir=$(fetch "$wanted") || exit 1
    # Matches the host's Qt tools (moc, rcc, uic, lrelease) of the same version. OpenGL stays on: the
    # Windows platform plugin does not compile without it; tablet events need Wintab, which
    # Debian's source leaves out.
    cmake -S "$dir" -B "$dir/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DREGSNIPER_MINGW_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DINPUT_openssl=no -DFEATURE_tabletevent=OFF \
        -DCMAKE_EXE_LINKER_FLAGS= >"$log"
    echo "   building; progress in $log"
    cmake --build "$dir/build-win" --parallel "$jobs" >>"$log"
    cmake --install "$dir/build-win" >>"$log"
    mark qtbase "$wanted"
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
build_httplib
build_qt

{
    echo "# RegSniper's Windows libraries, built with $($host-g++-posix --version | head -1)"
    for stamp in "$prefix"/stamps/*; do
        printf '%s %s\n' "$(basename "$stamp")" "$(cat "$stamp")"
    done
} >"$prefix/MANIFEST"

tarball=$prefix.tar.xz
XZ_OPT=${XZ_OPT:--T$jobs} tar -C "$(dirname "$prefix")" -cJf "$tarball" "$(basename "$prefix")"
echo "Prefix $prefix ($(du -sh "$prefix" | cut -f1)); tarball $tarball" \
    "($(du -h "$tarball" | cut -f1)); $(($(date +%s) - start)) s"

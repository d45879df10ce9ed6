#!/usr/bin/env bash
# Installs the Debian packages RegSniper needs to build, run and test; quiet when all is there.
# With packages named (scripts/setup.sh PACKAGE...), those instead: scripts/windows/setup.sh names
# the Windows stage's own.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-dev pkg-config
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libcurl4-openssl-dev
    libsqlite3-dev libssl-dev libdbus-1-dev openssl
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev nlohmann-json3-dev libre2-dev
    libdbus-1-dev dbus libidn2-dev
    fonts-wqy-microhei qt6-translations-l10n xvfb xauth curl gawk ca-certificates
    desktop-file-utils appstream dpkg-dev file bash-completion zsh stress-ng
    libpq-dev postgresql
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Builds the image of deploy/Dockerfile with podman and tries it, without asking any registry
# for an image: the Debian 12 base is made here with debootstrap from the Debian mirror. Then
# the image prints its --help and makes one `register` against the fake registrar on
# 127.0.0.1 (the container shares the host's network). Slow (a Debian system and a whole build);
# not part of CI. Run as root: deploy/check-image.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
base=localhost/regsniper-debian:12
image=localhost/regsniper-cli:check
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
source scripts/fake-registrar.sh

fail() {
    echo "check-image: $*" >&2
    exit 1
}

# Containers get limits this machine can grant (a sandbox may refuse podman's defaults), and runc
# where it is installed (crun cannot run on a machine with cgroups in hybrid mode).
files=$(ulimit -Hn)
[ "$files" = unlimited ] || [ "$files" -gt 65536 ] && files=65536
container=(--ulimit "nofile=$files:$files" --ulimit nproc=4096:4096)
if command -v runc >/dev/null; then
    container+=(--runtime runc)
fi

work=$(mktemp -d /var/tmp/regsniper-check-image.XXXXXX)
trap 'rm -rf "$work"' EXIT

if ! podman image exists "$base"; then
    echo "check-image: making the Debian 12 base with debootstrap"
    debootstrap --variant=minbase bookworm "$work/root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
    tar -C "$work/root" -c . | podman import - "$base" >/dev/null
    rm -rf "$work/root"
fi

echo "check-image: building $image"
podman build "${container[@]}" --network=host --build-arg BASE="$base" --build-arg RUNTIME_BASE="$base" \
    --ignorefile deploy/Dockerfile.dockerignore -f deploy/Dockerfile -t "$image" . \
    >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; fail "podman build failed"; }
podman image ls --format '{{.Repository}}:{{.Tag}} {{.Size}}' "$image"

help=$(podman run "${container[@]}" --rm "$image" --help) || fail "--help failed"
grep -q '^usage: regsniper-cli' <<<"$help" || fail "--help printed no usage: $help"
echo "check-image: --help prints the usage"

cmake --build "$dir" --target serve_fake_registrar >/dev/null
start_fake_registrar "$dir/tests/support/serve_fake_registrar" "$work" "result=ok"
reply=$(podman run "${container[@]}" --rm --network=host --entrypoint /bin/sh "$image" -c \
    "regsniper-cli interfaces add fake --url '$fake_url/reg?domain=\$DOMAIN\$' --success result=ok \
        --failure taken && regsniper-cli register --interface fake example.com") ||
    fail "register in the image failed: $reply"
stop_fake_registrar
grep -q '^\*成功\*$' <<<"$reply" || fail "register did not succeed: $reply"
[ "$fake_requests" = "/reg?domain=example.com" ] || fail "the registrar saw: $fake_requests"
echo "check-image: register in the image reached the fake registrar: $fake_requests"
echo "check-image: $image is fine"

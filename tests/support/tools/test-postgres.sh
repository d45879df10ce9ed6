#!/usr/bin/env bash
# A throw-away PostgreSQL server for the journal's tests, listening only on a Unix socket in its
# own folder:
#   test-postgres.sh start DIR   makes a fresh cluster in DIR and starts it
#   test-postgres.sh stop DIR    stops it (the folder stays, with its server.log)
# Its superuser `regsniper` logs in without a password; the role `regsniper_password` needs the
# password "journal-test-password" (for the tests of password handling). initdb refuses to run
# as root, so under root the server runs as $REGSNIPER_TEST_POSTGRES_USER (default nobody).
# The tests reach it at postgresql://regsniper@<DIR/socket, percent-encoded>/postgres.
set -euo pipefail

fail() {
    echo "test-postgres: $*" >&2
    exit 1
}

[ $# -eq 2 ] || fail "usage: test-postgres.sh start|stop DIR"
action=$1
# The tests reach the server at $place; the cluster lives at $dir, which is $place unless the
# server's user cannot reach $place (a folder above it closed to others, as /root is): then
# $place is a link to a private folder under /tmp.
place=$(realpath -ms "$2")
dir=$(realpath -m "$place")

bindir=$(pg_config --bindir 2>/dev/null || true)
if [ ! -x "$bindir/initdb" ]; then
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
[ -x "$bindir/initdb" ] || fail "no PostgreSQL server found (Debian package postgresql)"

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    owner=${REGSNIPER_TEST_POSTGRES_USER:-nobody}
    as_owner=(runuser -u "$owner" --)
fi

pg_ctl() {
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" "$@"
}

stop_server() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        pg_ctl -m fast -w -t 30 stop >/dev/null || pg_ctl -m immediate stop >/dev/null || true
    fi
}

case $action in
stop)
    stop_server
    exit 0
    ;;
start) ;;
*) fail "unknown action $action (start or stop)" ;;
esac

# The socket's path must fit a Unix socket address (107 bytes).
[ ${#place} -le 80 ] || fail "folder path too long for a Unix socket: $place"

stop_server
rm -rf "$dir" "$place"
mkdir -p "$place"
dir=$place
if [ ${#as_owner[@]} -gt 0 ]; then
    chown "$owner" "$place"
    if ! "${as_owner[@]}" test -w "$place"; then
        rmdir "$place"
        dir=$(mktemp -d /tmp/regsniper-test-postgres.XXXXXX)
        chown "$owner" "$dir"
        ln -s "$dir" "$place"
    fi
fi
mkdir -p "$dir/data" "$dir/socket"
[ ${#as_owner[@]} -eq 0 ] || chown -R "$owner" "$dir"
chmod 700 "$dir/data"
socket="$dir/socket"

"${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U regsniper --auth=trust -E UTF8 --locale=C \
    --no-sync >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    fail "initdb failed"
}
cat >"$dir/data/pg_hba.conf" <<'EOF'
local all regsniper trust
local all all scram-sha-256
EOF

# Durability is of no use to a throw-away cluster; many test programs connect at once.
if ! pg_ctl -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$socket' -c fsync=off \
        -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
    start >/dev/null; then
    cat "$dir/server.log" >&2
    fail "the server did not start"
fi

"$bindir/psql" -h "$socket" -U regsniper -d postgres -v ON_ERROR_STOP=1 -q \
    -c "CREATE ROLE regsniper_password LOGIN CREATEDB PASSWORD 'journal-test-password'" ||
    fail "cannot make the password role"
echo "test-postgres: server on $place/socket"

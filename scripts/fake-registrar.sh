# The fake registrar (tests/support/tools/serve_fake_registrar) for the scripts that try a
# built program against it; sourced, not run:
#   start_fake_registrar FAKE_BINARY FOLDER REPLY   sets fake_url (http://127.0.0.1:PORT)
#   stop_fake_registrar                             sets fake_requests (one target a line)

start_fake_registrar() {
    local binary=$1
    fake_folder=$2
    mkfifo "$fake_folder/fake.in"
    "$binary" "$3" <"$fake_folder/fake.in" >"$fake_folder/fake.out" &
    fake_pid=$!
    exec {fake_input}>"$fake_folder/fake.in"
    for _ in $(seq 100); do
        [ -s "$fake_folder/fake.out" ] && break
        sleep 0.1
    done
    fake_url=$(head -n 1 "$fake_folder/fake.out")
    [ -n "$fake_url" ] || fail "the fake registrar did not start"
}

# The fake prints what it was asked once its input ends.
stop_fake_registrar() {
    exec {fake_input}>&-
    wait "$fake_pid"
    fake_requests=$(tail -n +2 "$fake_folder/fake.out")
}

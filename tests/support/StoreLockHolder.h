// A second process on an SQLite store, for tests of two programs on one file: made before the
// test starts any thread (it forks), it takes the store's write lock when told and keeps it until
// told to let go, as another program's long write would.
#pragma once
#include <string>
#include <sys/types.h>

namespace regsniper::test {

class StoreLockHolder {
public:
    // Forks the holder; it waits for Hold. Call while the test has no thread of its own.
    explicit StoreLockHolder(std::string path);
    // Lets go (when holding) and waits for the process to end.
    ~StoreLockHolder();
    StoreLockHolder(const StoreLockHolder&) = delete;
    StoreLockHolder& operator=(const StoreLockHolder&) = delete;

    // Returns once the other process holds the write lock (BEGIN IMMEDIATE done); false when it
    // could not take it.
    bool Hold();
    // Returns once the other process has committed and let go.
    bool Release();

private:
    bool Ask(char command);

    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

} // namespace regsniper::test

#include "support/StoreLockHolder.h"

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

namespace regsniper::test {

namespace {

// The holder's whole life: one command byte in, one answer byte out ('+' done, '-' failed),
// until the test closes its end.
[[noreturn]] void ServeHolder(const std::string& path, int commands, int answers) {
    sqlite3* db = nullptr;
    char command = 0;
    while (::read(commands, &command, 1) == 1) {
        bool done = false;
        if (command == 'H') {
            // Waits its turn as a program would: the test's own writer may hold the store.
            done =
                sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_busy_timeout(db, 10000) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        } else if (command == 'R') {
            done = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close_v2(db);
            db = nullptr;
        }
        const char answer = done ? '+' : '-';
        if (::write(answers, &answer, 1) != 1) {
            break;
        }
    }
    sqlite3_close_v2(db);
    ::_exit(0);
}

} // namespace

StoreLockHolder::StoreLockHolder(std::string path) {
    int commands[2];
    int answers[2];
    if (::pipe(commands) != 0 || ::pipe(answers) != 0) {
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(commands[1]);
        ::close(answers[0]);
        ServeHolder(path, commands[0], answers[1]);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    toChild_ = commands[1];
    fromChild_ = answers[0];
}

StoreLockHolder::~StoreLockHolder() {
    ::close(toChild_); // the holder commits nothing it still holds: it rolls back and ends
    ::close(fromChild_);
    if (child_ > 0) {
        ::waitpid(child_, nullptr, 0);
    }
}

bool StoreLockHolder::Ask(char command) {
    char answer = 0;
    return child_ > 0 && ::write(toChild_, &command, 1) == 1 &&
           ::read(fromChild_, &answer, 1) == 1 && answer == '+';
}

bool StoreLockHolder::Hold() {
    return Ask('H');
}

bool StoreLockHolder::Release() {
    return Ask('R');
}

} // namespace regsniper::test

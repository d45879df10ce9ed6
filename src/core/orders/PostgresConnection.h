// One libpq connection to the PostgreSQL journal: parameterised statements only, and error texts
// from which the password (of the `journal_password` setting or inside the URL) is cut out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace regsniper {

// A statement's result; its values are read as text or as whole numbers.
class PostgresResult {
public:
    PostgresResult() = default;
    explicit PostgresResult(pg_result* result);

    bool Ok() const { return ok_; }
    int Rows() const;
    std::string Text(int row, int column) const;
    int64_t Int(int row, int column) const;
    // Rows changed by an INSERT, UPDATE or DELETE.
    int64_t Changed() const;

private:
    struct Clear {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> result_;
    bool ok_ = false;
};

class PostgresConnection {
public:
    // `url`: postgresql://user@host/db (or libpq's key=value form); `password` overrides one in
    // the URL and libpq's environment when not empty. `applicationName` shows in the server's
    // list of sessions.
    PostgresConnection(std::string url, std::string password, std::string applicationName);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Connects, or connects again after the connection broke. False with Error() set when the
    // server cannot be reached.
    bool Connect();
    // Whether the connection has broken since it was made: what the server held for this
    // session (its advisory locks) is gone.
    bool Broken() const;
    // For a session used for nothing but holding locks: false once the server has sent anything
    // unasked (it says so before it ends a session), so that the end shows before a statement
    // is sent.
    bool StillUp();
    void Disconnect();

    // Runs one statement with its values bound as text parameters ($1, $2, ...). A failure
    // leaves its (password-free) text in Error().
    PostgresResult Run(const std::string& sql, const std::vector<std::string>& params = {});
    // Runs statements without parameters (a script of several, or BEGIN/COMMIT).
    bool Script(const std::string& sql);

    const std::string& Error() const { return error_; }
    // user@host:port/db for messages: never the password.
    const std::string& Place() const { return place_; }

private:
    std::string Safe(std::string text) const;
    void Fail(const std::string& text);

    std::string url_;
    std::string password_;
    std::string applicationName_;
    std::vector<std::string> secrets_; // texts cut out of every error
    std::string place_;
    std::string error_;
    pg_conn* conn_ = nullptr;
};

} // namespace regsniper

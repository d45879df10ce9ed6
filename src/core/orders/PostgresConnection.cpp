/*
 * Wraps one libpq session: it connects, runs statements, and turns every libpq failure into an
 * error text that names the server. The constructor reads the place and the passwords out of the
 * URL once, and each later failure goes through Fail, which passes its text to Safe before storing
 * it. Connect comes before any statement; it can be called again on the same object and starts by
 * dropping the old session. Nothing here locks, so callers must keep two threads off the same
 * connection.
 */
#include "core/orders/PostgresConnection.h"

#include "core/platform/Sockets.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace regsniper {

namespace {

// A journal that does not answer must not hold an attempt for long, and a session whose machine
// vanished must lose its claims soon: the server drops it after about half a minute of silence.
constexpr const char* kConnectTimeoutSeconds = "10";
// The server's notices ("already exists, skipping") are for nobody: the program's output is its
// own.
constexpr const char* kSessionOptions = "-c client_min_messages=warning -c statement_timeout=30000 "
                                        "-c tcp_keepalives_idle=10 -c tcp_keepalives_interval=5 "
                                        "-c tcp_keepalives_count=3";

// The parsed options are one array that libpq frees as a whole, so a single call on its first
// element is enough.
struct ConninfoFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// user@host:port/db of a URL, and the password written into it, from libpq's own reading.
void ReadUrl(const std::string& url, std::string& place, std::string& password) {
    char* error = nullptr;
    // For a text libpq cannot parse this is null: the loop below then reads nothing, and the place
    // comes out as "localhost/".
    std::unique_ptr<PQconninfoOption, ConninfoFree> options(PQconninfoParse(url.c_str(), &error));
    PQfreemem(error);
    std::string user, host, port, db;
    // The array ends with an entry whose keyword is null, and an option that is not set has a null
    // value, read here as empty.
    for (PQconninfoOption* option = options.get(); option && option->keyword; ++option) {
        const std::string value = option->val != nullptr ? option->val : "";
        const std::string keyword = option->keyword;
        if (keyword == "user") {
            user = value;
        } else if (keyword == "host") {
            host = value;
        } else if (keyword == "port") {
            port = value;
        } else if (keyword == "dbname") {
            db = value;
        } else if (keyword == "password") {
            password = value;
        }
    }
    // Absent parts are left out along with their separator: user "ann", host "db1" and database
    // "shop" without a port give "ann@db1/shop".
    place = (user.empty() ? "" : user + "@") + (host.empty() ? "localhost" : host) +
            (port.empty() ? "" : ":" + port) + "/" + db;
}

} // namespace

// A null result, which libpq returns when it could not even run the statement, has a fatal status
// and so leaves ok_ false.
PostgresResult::PostgresResult(pg_result* result) : result_(result) {
    const ExecStatusType status = PQresultStatus(result);
    ok_ = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

void PostgresResult::Clear::operator()(pg_result* result) const {
    PQclear(result);
}

int PostgresResult::Rows() const {
    return result_ ? PQntuples(result_.get()) : 0;
}

// The row and column must exist in a result that was really received: unlike Rows and Changed,
// this does not check for null. An SQL NULL reads as an empty text.
std::string PostgresResult::Text(int row, int column) const {
    return PQgetvalue(result_.get(), row, column);
}

int64_t PostgresResult::Int(int row, int column) const {
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

// libpq gives the count as text, empty for commands that have none, which parses to 0.
int64_t PostgresResult::Changed() const {
    return result_ ? std::strtoll(PQcmdTuples(result_.get()), nullptr, 10) : 0;
}

PostgresConnection::PostgresConnection(std::string url, std::string password,
                                       std::string applicationName)
    : url_(std::move(url)), password_(std::move(password)),
      applicationName_(std::move(applicationName)) {
    std::string urlPassword;
    ReadUrl(url_, place_, urlPassword);
    // Both passwords are kept, as either could turn up in an error text. An empty one is skipped
    // because Safe would find it at every position.
    for (const std::string* secret : {&password_, &urlPassword}) {
        if (!secret->empty()) {
            secrets_.push_back(*secret);
        }
    }
}

PostgresConnection::~PostgresConnection() {
    PQfinish(conn_);
}

bool PostgresConnection::Connect() {
    // Frees the previous session, including one left by a failed attempt, before conn_ is
    // overwritten.
    Disconnect();
    // Values before dbname are defaults the URL may change; the password after it wins.
    std::vector<const char*> keywords = {
        "connect_timeout",     "application_name", "options", "keepalives_idle",
        "keepalives_interval", "keepalives_count", "dbname"};
    // Paired by position with the keywords above, so an entry added to one list needs its partner
    // at the same place in the other.
    std::vector<const char*> values = {kConnectTimeoutSeconds,
                                       applicationName_.c_str(),
                                       kSessionOptions,
                                       "10",
                                       "5",
                                       "3",
                                       url_.c_str()};
    if (!password_.empty()) {
        keywords.push_back("password");
        values.push_back(password_.c_str());
    }
    // libpq takes no count: a null keyword ends the lists.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The final 1 makes libpq expand dbname as a URL or key=value text instead of taking it as a
    // plain database name.
    conn_ = PQconnectdbParams(keywords.data(), values.data(), 1);
    // A failed connection object stays in conn_, as its message is read from it; Broken reports
    // it, and the next Connect or the destructor frees it.
    if (PQstatus(conn_) != CONNECTION_OK) {
        Fail(PQerrorMessage(conn_));
        return false;
    }
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    return true;
}

bool PostgresConnection::Broken() const {
    return conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK;
}

bool PostgresConnection::StillUp() {
    if (Broken()) {
        return false;
    }
    // Nothing comes unasked on an idle session of ours but the server's reason for ending it
    // and the close after it.
    return WaitReadable(static_cast<NativeSocket>(PQsocket(conn_)), std::chrono::milliseconds(0)) ==
           SocketWait::TimedOut;
}

// Resetting the pointer keeps a later Connect or the destructor from freeing the session twice and
// makes Broken true. Finishing a null connection does nothing.
void PostgresConnection::Disconnect() {
    PQfinish(conn_);
    conn_ = nullptr;
}

PostgresResult PostgresConnection::Run(const std::string& sql,
                                       const std::vector<std::string>& params) {
    // The pointers borrow from `params`, which outlives the call. An empty string is bound as an
    // empty text, not as NULL.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& param : params) {
        values.push_back(param.c_str());
    }
    // Without given types the server infers each parameter's type from its use in the statement,
    // and the 0 asks for values as text, which Text and Int rely on.
    PostgresResult result(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0));
    if (!result.Ok()) {
        Fail(PQerrorMessage(conn_));
    }
    return result;
}

// libpq returns the result of the last command it ran and stops at the first that fails, so one
// check covers the whole script.
bool PostgresConnection::Script(const std::string& sql) {
    PostgresResult result(PQexec(conn_, sql.c_str()));
    if (!result.Ok()) {
        Fail(PQerrorMessage(conn_));
    }
    return result.Ok();
}

std::string PostgresConnection::Safe(std::string text) const {
    for (const std::string& secret : secrets_) {
        // The search goes on behind the three stars just written. With the secret "*", looking
        // again from the same place would find the replacement itself and never end.
        for (size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + 3)) {
            text.replace(at, secret.size(), "***");
        }
    }
    // libpq ends its messages with a line break, which would split the one-line texts built from
    // them.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

void PostgresConnection::Fail(const std::string& text) {
    error_ = Safe("PostgreSQL journal " + place_ + ": " + text);
}

} // namespace regsniper

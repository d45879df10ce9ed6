#include "core/platform/SleepInhibitor.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace regsniper {

namespace {

constexpr int kReplyTimeoutMs = 2000;
constexpr const char* kDefaultSystemBus = "unix:path=/run/dbus/system_bus_socket";

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

class BusError {
public:
    BusError() { dbus_error_init(&error_); }
    ~BusError() { dbus_error_free(&error_); }
    DBusError* operator&() { return &error_; }
    std::string Text() const {
        return dbus_error_is_set(&error_) ? std::string(error_.message) : "no reply";
    }

private:
    DBusError error_;
};

// The inhibitor's file descriptor, or -1 with `error` set. A private connection of our own:
// the address is read afresh each time and nothing of the bus stays open afterwards.
int TakeInhibitor(const std::string& why, std::string& error) {
    const char* configured = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    BusError failure;
    Connection bus(
        dbus_connection_open_private(configured ? configured : kDefaultSystemBus, &failure));
    if (!bus || !dbus_bus_register(bus.get(), &failure)) {
        error = "no system bus: " + failure.Text();
        return -1;
    }
    Message call(dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                              "org.freedesktop.login1.Manager", "Inhibit"));
    const char* what = "sleep";
    const char* who = "RegSniper";
    const char* reason = why.c_str();
    const char* mode = "block";
    if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING,
                                           &who, DBUS_TYPE_STRING, &reason, DBUS_TYPE_STRING, &mode,
                                           DBUS_TYPE_INVALID)) {
        error = "out of memory";
        return -1;
    }
    Message reply(dbus_connection_send_with_reply_and_block(bus.get(), call.get(), kReplyTimeoutMs,
                                                            &failure));
    int fd = -1;
    if (!reply ||
        !dbus_message_get_args(reply.get(), &failure, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)) {
        error = "logind gave no inhibitor: " + failure.Text();
        return -1;
    }
    return fd;
}

} // namespace

SleepInhibitor::SleepInhibitor(const std::string& why, std::atomic<bool>& warned) {
    std::string error;
    token_ = TakeInhibitor(why, error);
    if (token_ < 0 && !warned.exchange(true)) {
        warning_ = "the machine may suspend: " + error;
    }
}

SleepInhibitor::~SleepInhibitor() {
    // Closing the descriptor is what releases a logind inhibitor.
    if (token_ >= 0) {
        close(static_cast<int>(token_));
    }
}

bool SleepInhibitor::AsksSystemBus() {
    return true;
}

} // namespace regsniper

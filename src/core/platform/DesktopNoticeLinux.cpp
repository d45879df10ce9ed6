#include "core/platform/DesktopNotice.h"

#include <dbus/dbus.h>

#include <memory>

namespace regsniper {

namespace {

// A reply that does not come in this time means the service hangs: the fallback takes over.
constexpr int kReplyTimeoutMs = 5000;

struct DbusError {
    DBusError Error;
    DbusError() { dbus_error_init(&Error); }
    ~DbusError() { dbus_error_free(&Error); }
    std::string Text() const {
        return dbus_error_is_set(&Error) ? std::string(Error.name) + ": " + Error.message
                                         : std::string("no reply");
    }
};

void AppendString(DBusMessageIter& args, const std::string& text) {
    const char* value = text.c_str();
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &value);
}

} // namespace

bool SendDesktopNotification(const std::string& title, const std::string& body,
                             std::string& error) {
    DbusError failure;
    // A private connection: it is ours to close, whatever else in the process uses the bus.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &failure.Error);
    if (bus == nullptr) {
        error = failure.Text();
        return false;
    }
    std::unique_ptr<DBusConnection, void (*)(DBusConnection*)> connection(
        bus, [](DBusConnection* c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        });
    dbus_connection_set_exit_on_disconnect(bus, false);
    std::unique_ptr<DBusMessage, void (*)(DBusMessage*)> call(
        dbus_message_new_method_call("org.freedesktop.Notifications",
                                     "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify"),
        dbus_message_unref);
    if (call == nullptr) {
        error = "out of memory";
        return false;
    }
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    DBusMessageIter args;
    dbus_message_iter_init_append(call.get(), &args);
    AppendString(args, "RegSniper");
    const dbus_uint32_t replaces = 0;
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    AppendString(args, "");
    AppendString(args, title);
    AppendString(args, body);
    DBusMessageIter list;
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &list);
    dbus_message_iter_close_container(&args, &list);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &list);
    dbus_message_iter_close_container(&args, &list);
    const dbus_int32_t expire = -1;
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(bus, call.get(), kReplyTimeoutMs, &failure.Error);
    if (reply == nullptr) {
        error = failure.Text();
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

} // namespace regsniper

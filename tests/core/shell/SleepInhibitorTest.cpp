/*
 * Checks that an inhibitor either holds or explains itself, and that inhibitors sharing one flag
 * explain it once. The bus address comes from the process environment, so it has to be changed
 * before an inhibitor is built and put back afterwards.
 */
#include "core/shell/SleepInhibitor.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace regsniper;

namespace {

// Points the system bus elsewhere for one test.
class SystemBusAt {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv gave.
    explicit SystemBusAt(const char* address) {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
            saved_ = old;
            had_ = true;
        }
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address, 1);
    }
    ~SystemBusAt() {
        if (had_) {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", saved_.c_str(), 1);
        } else {
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        }
    }

private:
    std::string saved_;
    // Tells a variable that was unset from one that was set but empty.
    bool had_ = false;
};

TEST(SleepInhibitorTest, WithoutASystemBusItWarnsOnceAndHoldsNothing) {
    // Declared first, so it is destroyed last, after both inhibitors.
    SystemBusAt nowhere("unix:path=/nonexistent/system_bus_socket");
    std::atomic<bool> warned{false};
    SleepInhibitor first("scheduled start armed", warned);
    SleepInhibitor second("scheduled start armed", warned);
    EXPECT_FALSE(first.Held());
    EXPECT_FALSE(second.Held());
    // rfind from position 0 matches only at the start, so this tests the prefix.
    EXPECT_EQ(first.Warning().rfind("the machine may suspend: no system bus: ", 0), 0u)
        << first.Warning();
    EXPECT_EQ(second.Warning(), "");
}

// Where logind runs the inhibitor is held until the object goes; elsewhere (containers, CI) it
// says why, once.
TEST(SleepInhibitorTest, HoldsTheInhibitorOrSaysWhyNot) {
    std::atomic<bool> warned{false};
    SleepInhibitor inhibitor("scheduled start armed", warned);
    EXPECT_EQ(inhibitor.Held(), inhibitor.Warning().empty()) << inhibitor.Warning();
    EXPECT_EQ(warned.load(), !inhibitor.Held());
}

} // namespace

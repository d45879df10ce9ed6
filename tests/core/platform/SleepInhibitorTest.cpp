/*
 * Checks that an inhibitor's state, its warning text and the shared flag agree. The caller owns
 * the flag and passes it to each inhibitor, which is how a second failure knows that the first has
 * already spoken.
 */
#include "core/platform/SleepInhibitor.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace regsniper;
using regsniper::test::ScopedEnv;

namespace {

TEST(SleepInhibitorTest, WithoutASystemBusItWarnsOnceAndHoldsNothing) {
    if (!SleepInhibitor::AsksSystemBus()) {
        GTEST_SKIP() << "this system keeps the machine awake itself, without a system bus";
    }
    // The socket path does not exist, so connecting fails even where a real bus runs.
    ScopedEnv nowhere("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    std::atomic<bool> warned{false};
    SleepInhibitor first("scheduled start armed", warned);
    // Finds the flag set by the first, so it fails too but its warning stays empty.
    SleepInhibitor second("scheduled start armed", warned);
    EXPECT_FALSE(first.Held());
    EXPECT_FALSE(second.Held());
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

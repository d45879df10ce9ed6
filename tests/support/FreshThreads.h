// The fixture of a test whose code starts threads through the registry: the test begins on a
// fresh run of it, whatever an earlier test of the program stopped, and at its end every thread
// it left is stopped and the registry is fresh again for the next test.
#pragma once
#include "core/runtime/ThreadRegistry.h"

#include <gtest/gtest.h>

namespace regsniper::test {

class FreshThreadsTest : public ::testing::Test {
protected:
    FreshThreadsTest() { Threads().Reset(); }
    ~FreshThreadsTest() override {
        Threads().StopAll();
        Threads().Reset();
    }
};

} // namespace regsniper::test

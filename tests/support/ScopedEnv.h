// Sets (or, with nullptr, removes) one environment variable for a scope, for programs the test
// starts; the old value comes back at scope end. Only while no other thread reads the
// environment.
#pragma once
#include "core/platform/Environment.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace regsniper::test {

class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const char* value) { SetEnvironmentValue(name_.c_str(), value); }

    std::string name_;
    std::optional<std::string> old_;
};

} // namespace regsniper::test

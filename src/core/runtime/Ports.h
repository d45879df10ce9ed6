// Ports: what the original program reached through window handles. The GUI implements them by
// posting to its own thread, the CLI by printing, tests by recording. An empty port means
// "no window yet" and is skipped.
#pragma once
#include <memory>
#include <mutex>
#include <string>

namespace regsniper {

struct TextTarget {
    virtual ~TextTarget() = default;
    virtual void SetText(const std::string& text) = 0;
};

// One cell of a list view (row and column from 0).
struct CellTarget {
    virtual ~CellTarget() = default;
    virtual void SetCell(int row, int column, const std::string& text) = 0;
};

// A view that shows a collection and is told to show it again from scratch.
struct RefreshTarget {
    virtual ~RefreshTarget() = default;
    virtual void Refresh() = 0;
};

// What a snipe task says when it caught its domain.
inline constexpr const char* kSuccessMessage = "抢注成功";

// Message boxes with an OK button.
struct MessageSink {
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // Snipe task `task` caught `domain`: "抢注成功", unless the sink says more.
    virtual void ShowSuccess(int task, const std::string& domain) {
        (void)task;
        (void)domain;
        ShowMessage(kSuccessMessage);
    }
};

// A thread-safe slot holding one port. Readers get a shared copy, so a port stays alive for the
// duration of a call even when the window side replaces or clears it meanwhile.
template <class T> class Port {
public:
    void Set(std::shared_ptr<T> target) {
        std::lock_guard lock(mutex_);
        target_ = std::move(target);
    }
    void Clear() { Set(nullptr); }
    std::shared_ptr<T> Get() const {
        std::lock_guard lock(mutex_);
        return target_;
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> target_;
};

} // namespace regsniper

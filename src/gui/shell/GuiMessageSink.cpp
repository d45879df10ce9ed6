#include "gui/shell/GuiMessageSink.h"

#include "app/CMainApp.h"
#include "gui/shell/GuiThread.h"
#include "gui/shell/UiLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>

namespace regsniper {

namespace {
// The news a sniper waits for all night: it is shown before anything else that waits.
constexpr const char* kUrgentMessage = "抢注成功";

void WriteToStderr(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// The message itself stays exactly as the program words it; repeats are told beneath it.
QString RepeatText(int count) {
    return count > 1
               ? QCoreApplication::translate("GuiMessageSink", "此消息共出现 %1 次").arg(count)
               : QString();
}
} // namespace

// The messages not yet acknowledged: the one in the open box and those waiting, each text once
// with the number of times it was asked for.
class GuiMessageSink::Queue {
public:
    // Any thread. True when the GUI thread has to be asked to serve the queue (no request of
    // an earlier call is still pending).
    bool Add(const std::string& text) {
        std::lock_guard lock(mutex_);
        const auto same = [&text](const Message& message) { return message.Text == text; };
        if (open_ && same(*open_)) {
            ++open_->Count;
        } else if (auto waiting = std::find_if(waiting_.begin(), waiting_.end(), same);
                   waiting != waiting_.end()) {
            ++waiting->Count;
        } else if (text == kUrgentMessage) {
            waiting_.push_front({text, 1});
        } else {
            waiting_.push_back({text, 1});
        }
        const bool request = !requested_;
        requested_ = true;
        return request;
    }

    // GUI thread: shows the waiting messages one box after the other; when a box is open
    // already (this runs inside its event loop), only brings its count up to date.
    void ShowWaiting() {
        ServeRequest();
        if (box_ != nullptr) {
            box_->setInformativeText(RepeatText(OpenCount()));
            return;
        }
        while (auto message = TakeNext()) {
            ShowBox(message->Text);
        }
    }

    // GUI thread, once the program is closing: what still waits goes to stderr.
    void DropWaiting() {
        ServeRequest();
        std::lock_guard lock(mutex_);
        for (const Message& message : waiting_) {
            WriteToStderr(message.Text);
        }
        waiting_.clear();
    }

private:
    struct Message {
        std::string Text;
        int Count = 1;
    };

    void ServeRequest() {
        std::lock_guard lock(mutex_);
        requested_ = false;
    }

    // The next message becomes the open one (none when nothing waits).
    std::optional<Message> TakeNext() {
        std::lock_guard lock(mutex_);
        open_.reset();
        if (!waiting_.empty()) {
            open_ = std::move(waiting_.front());
            waiting_.pop_front();
        }
        return open_;
    }

    int OpenCount() {
        std::lock_guard lock(mutex_);
        return open_ ? open_->Count : 0;
    }

    void ShowBox(const std::string& text) {
        // The boxes carry the program's caption, as the main window does.
        const QString caption =
            HasApp() ? QString::fromStdString(App().State.Settings.Get("caption")) : QString();
        QMessageBox box(QMessageBox::NoIcon, caption, CoreText(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        // Messages quote domains, paths and replies: never rendered as markup.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(RepeatText(OpenCount()));
        box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("GuiMessageSink", "确定"));
        box_ = &box;
        box.exec();
        box_ = nullptr;
    }

    std::mutex mutex_;
    std::deque<Message> waiting_;
    std::optional<Message> open_;
    bool requested_ = false;
    QMessageBox* box_ = nullptr; // GUI thread only: the box on screen
};

GuiMessageSink::GuiMessageSink() : queue_(std::make_shared<Queue>()) {}

GuiMessageSink::~GuiMessageSink() = default;

void GuiMessageSink::ShowMessage(const std::string& text) {
    if (OnGuiThread()) {
        // The exit's own messages (a failed save) still get their box, but nothing older.
        if (GuiClosing()) {
            queue_->DropWaiting();
        }
        queue_->Add(text);
        queue_->ShowWaiting();
        return;
    }
    auto* application = QCoreApplication::instance();
    if (application == nullptr || GuiClosing()) {
        WriteToStderr(text);
        return;
    }
    if (queue_->Add(text)) {
        QMetaObject::invokeMethod(
            application,
            [weak = std::weak_ptr<Queue>(queue_)] {
                if (auto queue = weak.lock()) {
                    GuiClosing() ? queue->DropWaiting() : queue->ShowWaiting();
                }
            },
            Qt::QueuedConnection);
    }
}

} // namespace regsniper

#include "gui/shell/GuiMessageSink.h"

#include "gui/shell/GuiThread.h"
#include "gui/shell/UiLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace regsniper {

// One message waiting or shown: its text and how often it was asked for; a catch also names its
// task and domain. A catch is the news a sniper waits for all night: it goes ahead of everything
// else that waits, and two catches are never counted as one.
struct GuiMessageSink::Message {
    std::string Text;
    int Count = 1;
    int Task = 0; // of a catch; 0 for any other message
    std::string Domain;

    bool IsCatch() const { return Task != 0; }
    bool Repeats(const Message& other) const {
        return !IsCatch() && !other.IsCatch() && Text == other.Text;
    }
    std::string PlainText() const {
        return IsCatch() ? Text + " 任务" + std::to_string(Task) + "：" + Domain : Text;
    }
    // What the box says, in the desktop's language.
    QString BoxText() const {
        QString text = CoreText(Text);
        if (IsCatch()) {
            text += "\n" + QCoreApplication::translate("GuiMessageSink", "任务%1：%2")
                               .arg(Task)
                               .arg(QString::fromStdString(Domain));
        }
        return text;
    }
};

namespace {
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
    bool Add(Message message) {
        std::lock_guard lock(mutex_);
        const auto same = [&message](const Message& other) { return other.Repeats(message); };
        if (open_ && same(*open_)) {
            ++open_->Count;
        } else if (auto waiting = std::find_if(waiting_.begin(), waiting_.end(), same);
                   waiting != waiting_.end()) {
            ++waiting->Count;
        } else if (message.IsCatch()) {
            // Behind the catches already waiting, ahead of the rest.
            waiting_.insert(std::find_if_not(waiting_.begin(), waiting_.end(),
                                             [](const Message& other) { return other.IsCatch(); }),
                            std::move(message));
        } else {
            waiting_.push_back(std::move(message));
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
            ShowBox(*message);
        }
    }

    // GUI thread.
    void SetCaption(std::function<std::string()> caption) { caption_ = std::move(caption); }

    // GUI thread, once the program is closing: what still waits goes to stderr.
    void DropWaiting() {
        ServeRequest();
        std::lock_guard lock(mutex_);
        for (const Message& message : waiting_) {
            WriteToStderr(message.PlainText());
        }
        waiting_.clear();
    }

private:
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

    void ShowBox(const Message& message) {
        // The boxes carry the program's caption, as the main window does.
        const QString caption = caption_ ? QString::fromStdString(caption_()) : QString();
        QMessageBox box(QMessageBox::NoIcon, caption, message.BoxText(), QMessageBox::Ok,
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
    QMessageBox* box_ = nullptr;           // GUI thread only: the box on screen
    std::function<std::string()> caption_; // GUI thread only
};

GuiMessageSink::GuiMessageSink() : queue_(std::make_shared<Queue>()) {}

GuiMessageSink::~GuiMessageSink() = default;

void GuiMessageSink::SetCaption(std::function<std::string()> caption) {
    queue_->SetCaption(std::move(caption));
}

void GuiMessageSink::ShowMessage(const std::string& text) {
    Show(Message{text, 1, 0, {}});
}

void GuiMessageSink::ShowSuccess(int task, const std::string& domain) {
    Show(Message{kSuccessMessage, 1, task, domain});
}

void GuiMessageSink::Show(Message message) {
    if (OnGuiThread()) {
        // The exit's own messages (a failed save) still get their box, but nothing older.
        if (GuiClosing()) {
            queue_->DropWaiting();
        }
        queue_->Add(std::move(message));
        queue_->ShowWaiting();
        return;
    }
    auto* application = QCoreApplication::instance();
    if (application == nullptr || GuiClosing()) {
        WriteToStderr(message.PlainText());
        return;
    }
    if (queue_->Add(std::move(message))) {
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

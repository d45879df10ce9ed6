// The batch page's list check, under the all-domains list: "检查注册状态" checks the rows the
// filter shows on a thread of its own, at a rate the registries tolerate, with its progress
// and "取消检查". Each answer lands in its row as it comes.
#pragma once
#include <QObject>

#include <atomic>
#include <cstddef>
#include <memory>

class QProgressBar;
class QPushButton;
class QWidget;

namespace regsniper {

struct AppState;

class ListCheckRow : public QObject {
    Q_OBJECT
public:
    // The buttons and the progress bar are made as widgets of `page`.
    ListCheckRow(AppState& state, QWidget* page);
    // A check still running is cancelled.
    ~ListCheckRow() override;

    QPushButton* CheckButton() const { return checkButton_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* CancelButton() const { return cancelButton_; }

    void Check();
    void Cancel();
    // True while a check runs.
    bool Checking() const { return cancel_ != nullptr; }

signals:
    // The answer of the shown row `row` is in the state.
    void RowChecked(int row);
    // The check has ended (done, cancelled or stopped) and its answers are in the state.
    void Finished();

private:
    void SetProgress(size_t done, size_t total, int row);
    void End();

    AppState& state_;
    QPushButton* checkButton_;
    QProgressBar* progress_;
    QPushButton* cancelButton_;
    // Set while a check runs; shared with its thread, which may outlive the page.
    std::shared_ptr<std::atomic<bool>> cancel_;
};

} // namespace regsniper

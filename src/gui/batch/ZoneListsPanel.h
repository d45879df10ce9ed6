// "从区域文件更新" on the batch page, when the daily lists come from the zones: fetches the
// day's zone files, checks the names that left and fills the daily lists, on a thread of its
// own, with its progress under the button.
#pragma once
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace regsniper {

struct AppState;

class ZoneListsPanel : public QWidget {
    Q_OBJECT
public:
    ZoneListsPanel(AppState& state, QWidget* parent);
    ~ZoneListsPanel() override;

    // Shown when `deleted_list_source` is "zones".
    void FollowSettings();

private:
    void UpdateClicked();
    void ShowProgress(const QString& text);
    void Finished(bool ok, const QString& summary);

    AppState& state_;
    QPushButton* updateButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    // Raised when the page goes away, so the update's thread stops checking names.
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace regsniper

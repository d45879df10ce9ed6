// The batch page's import: the import box over "导入" (a progress bar while an import runs on
// its thread), and beside them the daily-list download ("自动导入", "获取") with the lists from
// the zone files, shown when a list server is set or the lists come from the zones.
#pragma once
#include <QGroupBox>

class QComboBox;
class QProgressBar;
class QPushButton;

namespace regsniper {

struct AppState;
class ClxEdit;
class ZoneListsPanel;

class BatchImportGroup : public QGroupBox {
    Q_OBJECT
public:
    BatchImportGroup(AppState& state, QWidget* parent);

    // "导入": reads the box's list on a thread of its own.
    void ImportClicked();
    // "获取": the chosen day's deleted-domain list.
    void FetchClicked();
    // The download controls as the settings say (the page is made again when they change).
    void ShowDownloadControls();

    // True while an import runs on its thread.
    bool Importing() const { return importing_; }

signals:
    // An import has finished and its list is in the state.
    void Imported();

private:
    void SetImporting(bool importing);

    AppState& state_;
    ClxEdit* importBox_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QProgressBar* importProgress_ = nullptr;
    bool importing_ = false;

    QWidget* downloadColumn_ = nullptr;   // the day list's title, the day list and "获取"
    ZoneListsPanel* zoneLists_ = nullptr; // "从区域文件更新", with the lists from the zones
    QComboBox* dayList_ = nullptr;
    QPushButton* fetchButton_ = nullptr;
};

} // namespace regsniper

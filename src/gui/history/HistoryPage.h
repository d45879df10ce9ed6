// The "历史记录" page: the attempts of history.db newest first under filters (domain,
// interface, verdict, from a day on), "导出CSV", the chart of the selected attempt's run or day,
// the orders whose outcome is unclear, and the alert settings.
#pragma once
#include "core/history/HistoryQuery.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QTabWidget;

namespace regsniper {

struct AppState;

class AlertSettingsGroup;
class HistoryChart;
class HistoryModel;
class UnclearOrdersPanel;

class HistoryPage : public QWidget {
    Q_OBJECT
public:
    enum ChartScope { SelectedRun, SelectedDay };

    HistoryPage(AppState& state, QWidget* parent);

    // Reads the store again under the filters on screen.
    void Reload();
    // Writes every row under the filters to `path` as CSV with a UTF-8 byte order mark; false
    // with `error` when the file or the store refused.
    bool ExportCsv(const QString& path, std::string& error) const;
    // Draws the chart of the row's run or day.
    void ChartRow(int row);

    QLineEdit* DomainFilter() const { return domain_; }
    QLineEdit* InterfaceFilter() const { return interface_; }
    QComboBox* VerdictFilter() const { return verdict_; }
    QCheckBox* DayFilterOn() const { return dayOn_; }
    QDateEdit* DayFilter() const { return day_; }
    QComboBox* ChartScopeBox() const { return scope_; }
    QTableView* Table() const { return table_; }
    HistoryModel* Model() const { return model_; }
    HistoryChart* Chart() const { return chart_; }
    QLabel* CountLabel() const { return count_; }
    AlertSettingsGroup* AlertSettings() const { return alerts_; }
    UnclearOrdersPanel* UnclearOrders() const { return unclearOrders_; }
    QTabWidget* Sections() const { return sections_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    HistoryFilter FilterOnScreen() const;
    void ChooseExportFile();

    AppState& state_;
    QTabWidget* sections_;
    QLineEdit* domain_;
    QLineEdit* interface_;
    QComboBox* verdict_;
    QCheckBox* dayOn_;
    QDateEdit* day_;
    QLabel* count_;
    QTableView* table_;
    HistoryModel* model_;
    QComboBox* scope_;
    HistoryChart* chart_;
    AlertSettingsGroup* alerts_;
    UnclearOrdersPanel* unclearOrders_;
};

} // namespace regsniper

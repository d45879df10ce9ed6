// The history tab's "未明订单": the orders of the journal whose outcome is unclear (ambiguous or
// queued), with what `regsniper-cli orders resolve` and `orders mark` do: the domain looked up
// (on a thread of its own: the look-up goes over the network) and its orders resolved as won,
// lost or free again, or marked so by hand.
#pragma once
#include "core/orders/OrderResolver.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace regsniper {

struct AppState;
class UnclearOrdersModel;

class UnclearOrdersPanel : public QWidget {
    Q_OBJECT
public:
    explicit UnclearOrdersPanel(AppState& state, QWidget* parent = nullptr);

    // Reads the unclear orders of the journal again.
    void Reload();
    // Looks up the domains of the selected rows (of every row when none is selected) and
    // resolves their orders; the rows are read again and the results shown once it is done.
    void ResolveSelected();
    // Resolves the orders of the selected rows' domains as `resolution` by hand.
    void MarkSelected(OrderResolution resolution);

    QTableView* Table() const { return table_; }
    UnclearOrdersModel* Model() const { return model_; }
    QPushButton* ResolveButton() const { return resolve_; }
    QPushButton* MarkButton(OrderResolution resolution) const;
    QLabel* StatusLabel() const { return status_; }

signals:
    // The look-ups of ResolveSelected are done and their results shown.
    void Resolved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::string> SelectedDomains() const;
    void ShowResolved(const std::vector<DomainResolved>& results);
    void SetBusy(bool busy);

    AppState& state_;
    QTableView* table_;
    UnclearOrdersModel* model_;
    QPushButton* resolve_;
    QPushButton* won_;
    QPushButton* lost_;
    QPushButton* retry_;
    QLabel* status_;
};

} // namespace regsniper

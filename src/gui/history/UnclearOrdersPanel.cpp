#include "gui/history/UnclearOrdersPanel.h"

#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "gui/history/UnclearOrdersModel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace regsniper {

namespace {

QString ResolutionText(const std::optional<OrderResolution>& resolution) {
    if (!resolution) {
        return UnclearOrdersPanel::tr("未查明");
    }
    switch (*resolution) {
    case OrderResolution::Won:
        return UnclearOrdersPanel::tr("已抢到");
    case OrderResolution::Lost:
        return UnclearOrdersPanel::tr("已被他人注册");
    case OrderResolution::Retry:
        return UnclearOrdersPanel::tr("仍可注册");
    default:
        return UnclearOrdersPanel::tr("未查明");
    }
}

} // namespace

UnclearOrdersPanel::UnclearOrdersPanel(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), table_(new QTableView(this)),
      model_(new UnclearOrdersModel(this)), resolve_(new QPushButton(tr("查询结果"), this)),
      won_(new QPushButton(tr("标为已抢到"), this)),
      lost_(new QPushButton(tr("标为被他人注册"), this)),
      retry_(new QPushButton(tr("标为可重新下单"), this)), status_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* actions = new QHBoxLayout;
    for (QPushButton* button : {resolve_, won_, lost_, retry_}) {
        actions->addWidget(button);
    }
    actions->addStretch(1);
    layout->addLayout(actions);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    connect(resolve_, &QPushButton::clicked, this, &UnclearOrdersPanel::ResolveSelected);
    connect(won_, &QPushButton::clicked, this, [this] { MarkSelected(OrderResolution::Won); });
    connect(lost_, &QPushButton::clicked, this, [this] { MarkSelected(OrderResolution::Lost); });
    connect(retry_, &QPushButton::clicked, this, [this] { MarkSelected(OrderResolution::Retry); });
}

QPushButton* UnclearOrdersPanel::MarkButton(OrderResolution resolution) const {
    switch (resolution) {
    case OrderResolution::Won:
        return won_;
    case OrderResolution::Lost:
        return lost_;
    case OrderResolution::Retry:
        return retry_;
    default:
        return nullptr;
    }
}

void UnclearOrdersPanel::Reload() {
    const auto store = state_.Orders.Store();
    if (!store) {
        model_->Show({});
        status_->setText(QString::fromStdString(state_.Orders.UnavailableReason()));
        return;
    }
    std::vector<OrderRow> rows;
    if (const JournalResult read = ListUnclearOrders(*store, rows); !read.Ok()) {
        status_->setText(QString::fromStdString(read.Error));
    }
    model_->Show(std::move(rows));
}

std::vector<std::string> UnclearOrdersPanel::SelectedDomains() const {
    std::vector<std::string> domains;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        if (const OrderRow* row = model_->Row(index.row());
            row != nullptr &&
            std::find(domains.begin(), domains.end(), row->Order.Domain) == domains.end()) {
            domains.push_back(row->Order.Domain);
        }
    }
    return domains;
}

void UnclearOrdersPanel::SetBusy(bool busy) {
    for (QPushButton* button : {resolve_, won_, lost_, retry_}) {
        button->setEnabled(!busy);
    }
}

void UnclearOrdersPanel::ResolveSelected() {
    const auto store = state_.Orders.Store();
    if (!store) {
        return;
    }
    SetBusy(true);
    status_->setText(tr("正在查询……"));
    AppState& state = state_;
    const bool started = Threads().Start(
        [&state, store, domains = SelectedDomains(), self = QPointer<UnclearOrdersPanel>(this)] {
            std::vector<DomainResolved> results = ResolveUnclearOrders(state, *store, domains);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, results = std::move(results)] {
                    if (self) {
                        self->ShowResolved(results);
                    }
                },
                Qt::QueuedConnection);
        });
    if (!started) {
        SetBusy(false); // the program is ending
        status_->clear();
    }
}

void UnclearOrdersPanel::ShowResolved(const std::vector<DomainResolved>& results) {
    SetBusy(false);
    Reload();
    QStringList lines;
    for (const DomainResolved& result : results) {
        lines << tr("%1：%2（%3）")
                     .arg(QString::fromStdString(result.Domain), ResolutionText(result.Resolution),
                          QString::fromStdString(result.Note));
    }
    status_->setText(lines.join('\n'));
    emit Resolved();
}

void UnclearOrdersPanel::MarkSelected(OrderResolution resolution) {
    const auto store = state_.Orders.Store();
    const std::vector<std::string> domains = SelectedDomains();
    if (!store || domains.empty()) {
        return;
    }
    QStringList lines;
    for (const std::string& domain : domains) {
        int64_t changed = 0;
        const JournalResult written = store->Resolve(domain, resolution, changed);
        lines << (written.Ok()
                      ? tr("%1：%2").arg(QString::fromStdString(domain), ResolutionText(resolution))
                      : QString::fromStdString(written.Error));
    }
    Reload();
    status_->setText(lines.join('\n'));
}

void UnclearOrdersPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Reload();
}

} // namespace regsniper

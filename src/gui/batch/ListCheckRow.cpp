#include "gui/batch/ListCheckRow.h"

#include "core/lookup/DomainsCheck.h"
#include "core/runtime/ThreadRegistry.h"
#include "gui/batch/BatchPageWidgets.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/shell/WidgetTargets.h"

#include <QProgressBar>
#include <QPushButton>

namespace regsniper {

ListCheckRow::ListCheckRow(AppState& state, QWidget* page)
    : QObject(page), state_(state),
      checkButton_(NamedButton(page, CRegAllDomain::tr("检查注册状态"), "CheckButton")),
      progress_(new QProgressBar(page)),
      cancelButton_(NamedButton(page, CRegAllDomain::tr("取消检查"), "CancelCheckButton")) {
    connect(checkButton_, &QPushButton::clicked, this, &ListCheckRow::Check);
    progress_->setObjectName("CheckProgress");
    progress_->setTextVisible(true);
    progress_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &ListCheckRow::Cancel);
    cancelButton_->hide();
}

ListCheckRow::~ListCheckRow() {
    Cancel();
}

// A list of a thousand names at one query a second per server takes minutes: the check runs on
// a thread of its own, each answer lands in its row as it comes, and the page stays usable.
void ListCheckRow::Check() {
    if (Checking()) {
        return;
    }
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    checkButton_->setEnabled(false);
    progress_->setRange(0, 0);
    progress_->setValue(0);
    progress_->show();
    cancelButton_->show();
    const QPointer<ListCheckRow> row(this);
    const bool started = Threads().Start([row, cancel, &state = state_] {
        const ListCheckHooks hooks = DefaultListCheckHooks(state, ConfiguredLookupSource(state));
        CheckFilteredDomains(state, ConfiguredListCheckOptions(state), hooks, *cancel,
                             [row](size_t done, size_t total, int shown) {
                                 PostToWidget<ListCheckRow>(
                                     row, [done, total, shown](ListCheckRow& self) {
                                         self.SetProgress(done, total, shown);
                                     });
                             });
        PostToWidget<ListCheckRow>(row, [cancel](ListCheckRow& self) {
            if (self.cancel_ == cancel) {
                self.End();
            }
        });
    });
    if (!started) {
        End();
    }
}

void ListCheckRow::SetProgress(size_t done, size_t total, int row) {
    progress_->setRange(0, static_cast<int>(total));
    progress_->setValue(static_cast<int>(done));
    progress_->setFormat(QStringLiteral("%v/%m"));
    emit RowChecked(row);
}

void ListCheckRow::Cancel() {
    if (cancel_) {
        *cancel_ = true;
        Threads().WakeAll();
    }
}

void ListCheckRow::End() {
    cancel_.reset();
    checkButton_->setEnabled(true);
    progress_->hide();
    cancelButton_->hide();
    emit Finished();
}

} // namespace regsniper

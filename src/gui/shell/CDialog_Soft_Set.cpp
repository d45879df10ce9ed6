/*
 * Lays out a form over the dial-up fields of the shared state and carries values between the two.
 * The constructor lists the connections once, so the state's entries must be enumerated before the
 * page is made. ShowState copies the stored values into the edits, and OnOK hands what they hold
 * to StoreDialPage. OK and Cancel both hide the page and emit Closed, on which the main window
 * shows its last tab page again.
 */
#include "gui/shell/CDialog_Soft_Set.h"

#include "core/app/AppState.h"
#include "core/shell/DialEntries.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace regsniper {

namespace {
// The pattern also matches no digits at all, so a waiting time can reach OnOK as an empty string;
// nor does it limit the length.
QLineEdit* DigitsEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}
} // namespace

// The page was a dialog of its own: Esc cancels it, it does not end the program.
CDialog_Soft_Set::CDialog_Soft_Set(AppState& state, QWidget* parent)
    : StatePage(parent, EscapeKey::StaysOnPage), state_(state), connection_(new QComboBox(this)),
      user_(new QLineEdit(this)), password_(new QLineEdit(this)),
      waitBeforeHangup_(DigitsEdit(this)), hangupWait_(DigitsEdit(this)),
      waitAfterConnect_(DigitsEdit(this)), ok_(new QPushButton(tr("确定"), this)),
      cancel_(new QPushButton(tr("取消"), this)) {
    setObjectName("DialUpPage");
    connection_->setEditable(true);
    connection_->setInsertPolicy(QComboBox::InsertAlphabetically);
    // The entries found at start-up are the program's only list of dial-up connections.
    QStringList names;
    for (int i = 0; i < state.DialEntryCount; ++i) {
        names << QString::fromStdString(state.DialEntryNames[i]);
    }
    // Rows follow the sorted names, not the state's order: entries "b", "a" put "a" in row 0,
    // though it is entry 1 in DialEntryNames.
    names.sort();
    connection_->addItems(names);
    // Filling an empty combo box selects its first row; -1 undoes that, so no connection counts as
    // chosen until the user picks one.
    connection_->setCurrentIndex(-1);
    password_->setEchoMode(QLineEdit::Password);

    auto* box = new QGroupBox("ADSL", this);
    auto* form = new QFormLayout(box);
    form->addRow(tr("连接名"), connection_);
    form->addRow(tr("用户名"), user_);
    form->addRow(tr("密码"), password_);
    form->addRow(tr("断开前等待"), waitBeforeHangup_);
    form->addRow(tr("断开等待"), hangupWait_);
    form->addRow(tr("连接后等待"), waitAfterConnect_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    form->addRow(buttons);
    box->setFixedWidth(360);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    connect(ok_, &QPushButton::clicked, this, &CDialog_Soft_Set::OnOK);
    connect(cancel_, &QPushButton::clicked, this, &CDialog_Soft_Set::OnCancel);
}

// Overwrites edits left from a cancelled visit; the connection box keeps its selection.
void CDialog_Soft_Set::ShowState() {
    user_->setText(QString::fromStdString(state_.DialUser));
    password_->setText(QString::fromStdString(state_.DialPassword));
    waitBeforeHangup_->setText(QString::number(state_.DialWaitBeforeHangup));
    hangupWait_->setText(QString::number(state_.DialHangupWait));
    waitAfterConnect_->setText(QString::number(state_.DialWaitAfterConnect));
}

void CDialog_Soft_Set::OnEscape() {
    OnCancel();
}

void CDialog_Soft_Set::OnOK() {
    // -1 when no row is selected; the name then goes out empty, whatever text stands in the
    // editable box.
    const int selected = connection_->currentIndex();
    StoreDialPage(state_,
                  {selected,
                   selected < 0 ? std::string() : connection_->itemText(selected).toStdString(),
                   user_->text().toStdString(), password_->text().toStdString(),
                   waitBeforeHangup_->text().toStdString(), hangupWait_->text().toStdString(),
                   waitAfterConnect_->text().toStdString()});
    // Hidden before the signal, as Closed promises its receivers.
    hide();
    emit Closed();
}

// Stores nothing: the state keeps its earlier values.
void CDialog_Soft_Set::OnCancel() {
    hide();
    emit Closed();
}

} // namespace regsniper

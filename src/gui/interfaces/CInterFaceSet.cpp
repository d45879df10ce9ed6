#include "gui/interfaces/CInterFaceSet.h"

#include "core/app/AppState.h"
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/InterfaceEditor.h"
#include "core/interfaces/Registration.h"
#include "core/orders/SingleOrder.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "gui/interfaces/RequestOptionsPanel.h"
#include "gui/interfaces/RequestPreviewDialog.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/SpacedLayout.h"
#include "gui/shell/WidgetTargets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <mutex>

namespace regsniper {

namespace {

// Marked for translation here and translated in AddNewText. The add-new item is recognised by this
// text, so the combo and the comparisons must both go through AddNewText.
constexpr const char* kAddNewItem = QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "增加新接口");
// Single-line edits keep whole templates and markers (Qt's default stops at 32767 characters).
constexpr int kEditMaxLength = 1000000;

// One row of the contact group: the button's caption, the placeholder the registration request
// expands for the field (none for City: no placeholder carries it) and the field itself.
struct ContactRow {
    // Source text for tr(), which runs when the button is made, so the table itself can stay
    // constexpr.
    const char* Caption;
    const char* Placeholder;
    // A pointer to the member, which lets ShowRecord and ReadEdits copy the contact fields in one
    // loop each instead of naming them one by one.
    std::string ApiInfo::*Field;
    // Ending of the object names: "Email" gives the button Token_Email and the edit Field_Email.
    const char* Name;
};

// The order is the order on screen, and a row's index also picks its edit in contactEdits_. The
// length is fixed by kContactFields, so another row does not compile until that constant grows.
constexpr std::array<ContactRow, CInterFaceSet::kContactFields> kContactRows{{
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "ApiKey"), "$APIKEY$", &ApiInfo::ApiKey,
     "ApiKey"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "ApiName"), "$APINAME$", &ApiInfo::ApiName,
     "ApiName"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "ClientIP"), "$CLIENTIP$", &ApiInfo::ClientIP,
     "ClientIP"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "AccountUserName"), "$ACCOUNTUSERNAME$",
     &ApiInfo::AccountUserName, "AccountUserName"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "姓氏(FirstName)"), "$FIRSRNAME$",
     &ApiInfo::FirstName, "FirstName"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "名字(LastName)"), "$LASTNAME$",
     &ApiInfo::LastName, "LastName"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "国家(Country)"), "$COUNTRY$", &ApiInfo::Country,
     "Country"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "省份(State/Province)"), "$PROVINCE$",
     &ApiInfo::Provice, "Province"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "城市(City)"), nullptr, &ApiInfo::City, "City"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "地址(Address)"), "$ADDRESS$", &ApiInfo::Address,
     "Address"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "机构(Organization)"), "$ORGANIZATION$",
     &ApiInfo::Organization, "Organization"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "邮编(PostalCode)"), "$POSTCODE$",
     &ApiInfo::PostCode, "PostalCode"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "邮箱(Email)"), "$EMAIL$", &ApiInfo::Email,
     "Email"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "电话(PhoneNum)"), "$PHONENUM$",
     &ApiInfo::PhoneNum, "PhoneNum"},
    {QT_TRANSLATE_NOOP("regsniper::CInterFaceSet", "注册年限(RegYear)"), "$REGYEAR$",
     &ApiInfo::RegYear, "RegYear"},
}};

// Records hold UTF-8 in std::string while widgets hold QString; Q converts towards the widgets and
// S back to the records.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string S(const QString& text) {
    return text.toStdString();
}

// `ground` is a style sheet colour such as kBlue, and `pixelHeight` is the size of the bold
// caption font.
QLabel* Caption(QWidget* parent, const QString& text, int pixelHeight, const char* ground,
                const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(SongTiFont(pixelHeight, true));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QString("color: white; background-color: %1;").arg(ground));
    return label;
}

QLineEdit* LineEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kEditMaxLength);
    return edit;
}

// The minimum height keeps a few lines usable when the window is low; the layouts give the edit
// more room where they have it.
QPlainTextEdit* TextEdit(QWidget* parent, const char* name) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(DuY(24));
    return edit;
}

QPushButton* Button(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

constexpr const char* kBlue = "rgb(68, 164, 210)";
constexpr const char* kOrange = "rgb(238, 109, 22)";

} // namespace

// Esc while editing an interface must not end the program with the main window.
CInterFaceSet::CInterFaceSet(AppState& state, QWidget* parent)
    : StatePage(parent, EscapeKey::StaysOnPage), state_(state) {
    setObjectName("CInterFaceSet");
    auto* layout = SpacedLayout<QVBoxLayout>(this, {6, 4, 6, 4}, 4);
    layout->addWidget(Caption(this, tr("接口设置"), 25, kBlue, "Title"));
    layout->addLayout(CreateSelectionRow());
    auto* columns = new QHBoxLayout;
    columns->addLayout(CreateTemplateGroup(), 1);
    columns->addLayout(CreateRightColumn(), 1);
    layout->addLayout(columns, 1);
    insertTarget_ = urlEdit_;
    urlEdit_->installEventFilter(this);
    postDataEdit_->installEventFilter(this);
    Refill();
}

QLayout* CInterFaceSet::CreateSelectionRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("当前接口选择"), this));
    combo_ = new QComboBox(this);
    combo_->setObjectName("InterfaceCombo");
    combo_->setMinimumContentsLength(20);
    // activated comes from the user's choice alone. Refill and FillFromPreset move the index from
    // code, and with currentIndexChanged they would run Select in the middle of their work.
    connect(combo_, &QComboBox::activated, this, &CInterFaceSet::Select);
    row->addWidget(combo_, 1);
    // Pairs each button with its command; the loop below connects them and adds them from left to
    // right in this order.
    const std::array<std::pair<QPushButton*, void (CInterFaceSet::*)()>, 5> buttons{{
        {Button(this, tr("保存"), "SaveButton"), &CInterFaceSet::Save},
        {Button(this, tr("添加"), "AddButton"), &CInterFaceSet::Add},
        {Button(this, tr("删除"), "DeleteButton"), &CInterFaceSet::Delete},
        {Button(this, tr("测试"), "TestButton"), &CInterFaceSet::TestInterface},
        {Button(this, tr("测试请求"), "PreviewButton"), &CInterFaceSet::PreviewRequest},
    }};
    for (const auto& [button, command] : buttons) {
        connect(button, &QPushButton::clicked, this, command);
        row->addWidget(button);
    }
    auto* advanced = Button(this, tr("高级设置"), "AdvancedButton");
    // A checkable button stays down while the request options are shown, and toggled passes its
    // state to ShowAdvanced.
    advanced->setCheckable(true);
    connect(advanced, &QPushButton::toggled, this, &CInterFaceSet::ShowAdvanced);
    row->addWidget(advanced);
    row->addStretch(1);
    return row;
}

QLayout* CInterFaceSet::CreateTemplateGroup() {
    auto* group = new QVBoxLayout;
    group->setSpacing(3);
    group->addWidget(Caption(this, tr("通用设置模式"), 25, kOrange, "TemplateCaption"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("接口名称"), this));
    nameEdit_ = LineEdit(this, "NameEdit");
    nameRow->addWidget(nameEdit_, 1);
    auto* preset = Button(this, tr("从模板新建"), "PresetButton");
    connect(preset, &QPushButton::clicked, this, &CInterFaceSet::NewFromPreset);
    nameRow->addWidget(preset);
    group->addLayout(nameRow);

    group->addWidget(Caption(this, tr("网址设置"), 18, kOrange, "UrlCaption"));
    urlEdit_ = TextEdit(this, "UrlEdit");
    group->addWidget(urlEdit_, 1);

    auto* methodRow = new QHBoxLayout;
    getRadio_ = new QRadioButton("Get", this);
    getRadio_->setObjectName("GetRadio");
    postRadio_ = new QRadioButton("Post", this);
    postRadio_->setObjectName("PostRadio");
    // The group is explicit because ShowRecord has to switch its exclusiveness off for a moment.
    methodGroup_ = new QButtonGroup(this);
    methodGroup_->addButton(getRadio_);
    methodGroup_->addButton(postRadio_);
    // clicked is not sent by setChecked, so showing a record does not run ChooseMethod, which
    // would save the list.
    connect(getRadio_, &QRadioButton::clicked, this, &CInterFaceSet::ChooseGet);
    connect(postRadio_, &QRadioButton::clicked, this, &CInterFaceSet::ChoosePost);
    methodRow->addWidget(getRadio_);
    methodRow->addWidget(postRadio_);
    methodRow->addStretch(1);
    // Every template needs the domain being registered; the request fills "$DOMAIN$".
    auto* domainToken = Button(this, tr("域名(Domain)"), "Token_Domain");
    connect(domainToken, &QPushButton::clicked, this, [this] { InsertToken("$DOMAIN$"); });
    methodRow->addWidget(domainToken);
    group->addLayout(methodRow);

    group->addWidget(Caption(this, tr("Post数据"), 18, kOrange, "PostDataCaption"));
    postDataEdit_ = TextEdit(this, "PostDataEdit");
    group->addWidget(postDataEdit_, 1);

    auto* markers = new QGridLayout;
    successEdit_ = LineEdit(this, "SuccessEdit");
    failureEdit_ = LineEdit(this, "FailureEdit");
    markers->addWidget(new QLabel(tr("返回成功值"), this), 0, 0);
    markers->addWidget(successEdit_, 0, 1);
    markers->addWidget(new QLabel(tr("返回失败值"), this), 1, 0);
    markers->addWidget(failureEdit_, 1, 1);
    group->addLayout(markers);

    auto* help = new QLabel(tr("例如：http://api.example.com/reg.php?key=123456&url=xxx.com&id=1 "
                               "请把url=xxx.com换成url=$DOMAIN$即可\n"
                               "返回（成功）值：提交注册服务器返回特征值\n"
                               "返回（失败）值：服务器返回如：注册失败"),
                            this);
    help->setObjectName("HelpText");
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setTextInteractionFlags(Qt::TextSelectableByMouse);
    group->addWidget(help);
    return group;
}

// The contact fields, or with "高级设置" on the request options, under one caption.
QLayout* CInterFaceSet::CreateRightColumn() {
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    rightCaption_ = Caption(this, tr("注册信息"), 25, kOrange, "ContactCaption");
    column->addWidget(rightCaption_);
    rightSections_ = new QStackedWidget(this);
    // Added first, so it is widget 0 of the stack; ShowAdvanced relies on that to come back to it.
    rightSections_->addWidget(CreateContactGroup());
    optionsPanel_ = new RequestOptionsPanel(rightSections_);
    rightSections_->addWidget(optionsPanel_);
    column->addWidget(rightSections_, 1);
    return column;
}

QWidget* CInterFaceSet::CreateContactGroup() {
    auto* contacts = new QWidget(this);
    contacts->setObjectName("ContactFields");
    auto* group = new QVBoxLayout(contacts);
    group->setContentsMargins(0, 0, 0, 0);
    // Fifteen rows under one caption: kept as close as the program's own rows (14 dialog units
    // apart) so that the page fits today's window.
    auto* rows = new QGridLayout;
    rows->setVerticalSpacing(1);
    // Text height plus 8 pixels, given to both button and edit so that the two line up in a row.
    const int rowHeight = fontMetrics().height() + 8;
    for (size_t i = 0; i < kContactRows.size(); ++i) {
        const ContactRow& row = kContactRows[i];
        auto* button = Button(this, tr(row.Caption), qPrintable(QString("Token_%1").arg(row.Name)));
        // The button has nothing to insert, but the edit beside it still works and its text is
        // stored with the record.
        if (row.Placeholder == nullptr) {
            button->setEnabled(false);
            button->setToolTip(tr("注册请求里没有城市的占位符，城市只作记录"));
        } else {
            // Captured by value, since the connection lives on after this loop has ended.
            const QString token = QString::fromUtf8(row.Placeholder);
            connect(button, &QPushButton::clicked, this, [this, token] { InsertToken(token); });
        }
        contactEdits_[i] = LineEdit(this, qPrintable(QString("Field_%1").arg(row.Name)));
        button->setFixedHeight(rowHeight);
        contactEdits_[i]->setFixedHeight(rowHeight);
        rows->addWidget(button, static_cast<int>(i), 0);
        rows->addWidget(contactEdits_[i], static_cast<int>(i), 1);
    }
    rows->setColumnStretch(1, 1);
    group->addLayout(rows);
    group->addStretch(1);
    return contacts;
}

// Swaps the visible section and its caption. The hidden section keeps its edits, and ReadEdits
// reads both sections whichever is shown.
void CInterFaceSet::ShowAdvanced(bool on) {
    rightSections_->setCurrentWidget(on ? static_cast<QWidget*>(optionsPanel_)
                                        : rightSections_->widget(0));
    rightCaption_->setText(on ? tr("高级设置") : tr("注册信息"));
}

void CInterFaceSet::ShowState() {
    // Another editor (a command, another desktop) may have saved the file since: the page shows
    // its interfaces too, still on the one it showed.
    const std::string shown = CurrentName();
    TakeInInterfacesSavedElsewhere(state_);
    Show(shown);
}

std::string CInterFaceSet::CurrentName() const {
    std::lock_guard lock(state_.InterfacesLock);
    const auto index = static_cast<size_t>(currentInterface_);
    return currentInterface_ >= 0 && index < state_.InterfaceList.size()
               ? state_.InterfaceList[index].InterFaceName
               : std::string();
}

void CInterFaceSet::Show(const std::string& name) {
    currentInterface_ = std::max(FindInterface(state_, name), 0);
    Refill();
}

void CInterFaceSet::SaveShowing(const std::string& name) {
    SaveInterfaces(state_);
    Show(name);
}

// Remembers which text edit had the focus last. Clicking a placeholder button can take the focus
// away, so by the time InsertToken runs the focus itself may no longer tell where the text
// belongs. The event is passed on, so the edit still handles it.
bool CInterFaceSet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        insertTarget_ = watched == postDataEdit_ ? postDataEdit_ : urlEdit_;
    }
    return QWidget::eventFilter(watched, event);
}

void CInterFaceSet::InsertToken(const QString& token) {
    // Goes in at the text cursor and replaces a selection if there is one.
    insertTarget_->insertPlainText(token);
}

// False when the combo has no current item, as Refill leaves it for an empty list; `text` then
// keeps the caller's value, which Add makes use of.
bool CInterFaceSet::SelectedText(QString& text) const {
    if (combo_->currentIndex() < 0) {
        return false;
    }
    text = combo_->currentText();
    return true;
}

bool CInterFaceSet::AddNewSelected() const {
    QString text;
    return SelectedText(text) && text.contains(AddNewText());
}

// Post data can be typed for POST alone. Text already there is kept while the edit is disabled,
// and ReadEdits still stores it.
void CInterFaceSet::SetMethodControls(bool isPost) {
    postDataEdit_->setEnabled(isPost);
}

QString CInterFaceSet::AddNewText() {
    return tr(kAddNewItem);
}

// Starts from a copy of the shown record, so fields without a widget on this page compare equal
// and only what the widgets changed counts as an edit.
bool CInterFaceSet::HasUnsavedEdits() const {
    ApiInfo edited = shownRecord_;
    ReadEdits(edited);
    return edited != shownRecord_;
}

// Asks what to do with unsaved edits before something replaces them. True means that the caller
// may go on; false means that the user cancelled or that saving did not go through.
bool CInterFaceSet::OfferSave() {
    if (!HasUnsavedEdits()) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, window()->windowTitle(),
                    tr("接口设置已修改，是否保存？"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(tr("保存"));
    box.button(QMessageBox::Discard)->setText(tr("不保存"));
    box.button(QMessageBox::Cancel)->setText(tr("取消"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // The condition is the whole of `AddNewSelected() || index < 0`: with the add-new item or
        // nothing chosen there is no interface to update, so the edits are added as a new one.
        AddNewSelected() || combo_->currentIndex() < 0 ? Add() : Save();
        // Add and Save refill the page when they succeed, which makes the stored record the shown
        // one. If they were refused the edits still differ, and the answer is false.
        return !HasUnsavedEdits();
    case QMessageBox::Discard:
        // Puts the stored record back over the edits.
        Refill();
        return true;
    default:
        return false;
    }
}

// Fills the widgets and makes `record` the one that HasUnsavedEdits compares with. Callers that
// want the text to count as unsaved replace shownRecord_ afterwards, as FillFromPreset does.
void CInterFaceSet::ShowRecord(const ApiInfo& record) {
    shownRecord_ = record;
    nameEdit_->setText(Q(record.InterFaceName));
    urlEdit_->setPlainText(Q(record.CommonUrl));
    successEdit_->setText(Q(record.SuccessValue));
    failureEdit_->setText(Q(record.FailureValue));
    postDataEdit_->setPlainText(Q(record.PostData));
    for (size_t i = 0; i < kContactRows.size(); ++i) {
        contactEdits_[i]->setText(Q(record.*kContactRows[i].Field));
    }
    optionsPanel_->Show(record.Options);
    // The file may carry both flags or neither; the radios show exactly what it says.
    methodGroup_->setExclusive(false);
    getRadio_->setChecked(record.IsGet);
    postRadio_->setChecked(record.IsPost);
    // Back on before the user can click, so that choosing one method clears the other.
    methodGroup_->setExclusive(true);
    SetMethodControls(record.IsPost);
}

// Shows an empty interface. The name is cleared in the edit and in shownRecord_ alike, so the
// cleared page does not count as edited.
void CInterFaceSet::ClearEdits() {
    ShowRecord(ApiInfo{}); // a fresh record is GET
    nameEdit_->clear();
    shownRecord_.InterFaceName.clear();
}

// Overwrites the fields that have a widget and leaves the others as the caller passed them. Save
// relies on this by running it on the stored record, while Add and the test start from a fresh
// one.
void CInterFaceSet::ReadEdits(ApiInfo& record) const {
    record.InterFaceName = S(nameEdit_->text());
    record.CommonUrl = S(urlEdit_->toPlainText());
    record.SuccessValue = S(successEdit_->text());
    record.FailureValue = S(failureEdit_->text());
    record.PostData = S(postDataEdit_->toPlainText());
    // With neither radio checked the record keeps the method flags it came with.
    if (getRadio_->isChecked()) {
        SetMethod(record, HttpMethod::Get);
    }
    if (postRadio_->isChecked()) {
        SetMethod(record, HttpMethod::Post);
    }
    for (size_t i = 0; i < kContactRows.size(); ++i) {
        record.*kContactRows[i].Field = S(contactEdits_[i]->text());
    }
    optionsPanel_->Read(record.Options);
}

void CInterFaceSet::Refill() {
    std::vector<QString> names;
    ApiInfo shown;
    {
        std::lock_guard lock(state_.InterfacesLock);
        for (const ApiInfo& api : state_.InterfaceList) {
            names.push_back(Q(api.InterFaceName));
        }
        if (currentInterface_ < 0 || currentInterface_ >= static_cast<int>(names.size())) {
            currentInterface_ = 0;
        }
        if (!names.empty()) {
            shown = state_.InterfaceList[currentInterface_];
        }
    }
    combo_->clear();
    for (const QString& name : names) {
        combo_->addItem(name);
    }
    combo_->addItem(AddNewText());
    if (names.empty()) {
        combo_->setCurrentIndex(-1);
        return;
    }
    combo_->setCurrentIndex(currentInterface_);
    ShowRecord(shown);
}

void CInterFaceSet::Select() {
    QString text;
    if (!SelectedText(text)) {
        return;
    }
    if (text.contains(AddNewText())) {
        // What the user typed before choosing the item is the new interface's start.
        if (!HasUnsavedEdits()) {
            ClearEdits();
        }
        shownRecord_ = ApiInfo{};
        shownRecord_.InterFaceName.clear();
        return;
    }
    const int found = FindInterface(state_, S(text));
    if (found >= 0) {
        currentInterface_ = found;
        Refill();
    }
}

void CInterFaceSet::ChooseGet() {
    ChooseMethod(HttpMethod::Get);
}

void CInterFaceSet::ChoosePost() {
    ChooseMethod(HttpMethod::Post);
}

// On an interface the choice is made and saved at once; on the add-new item it only prepares
// the method that Add takes from the radios.
void CInterFaceSet::ChooseMethod(HttpMethod method) {
    SetMethodControls(method == HttpMethod::Post);
    const int index = AddNewSelected() ? -1 : combo_->currentIndex();
    if (index < 0) {
        return;
    }
    if (ChooseInterfaceMethod(state_, index, method).Ok()) {
        SaveInterfaces(state_);
    }
}

QString CInterFaceSet::BadTemplateText(const std::string& where) {
    return tr("接口设置有误：%1").arg(Q(where));
}

// Shows the outcome of an edit and tells the caller whether to go on. Warnings are shown one by
// one but do not stop it, because the edit has gone through by then.
bool CInterFaceSet::Report(const InterfaceEditResult& result) {
    if (!result.Ok()) {
        // A malformed template or option names where it is; the edits keep what was typed.
        ShowMessage(result.Status == InterfaceEditStatus::BadTemplate
                        ? S(BadTemplateText(result.Error))
                        : result.Error);
        return false;
    }
    for (const std::string& warning : result.Warnings) {
        ShowMessage(warning);
    }
    return true;
}

void CInterFaceSet::Save() {
    QString text;
    if (!SelectedText(text)) {
        return;
    }
    std::string savedName;
    const auto result = UpdateInterface(
        state_, currentInterface_, S(text),
        [this, &savedName](ApiInfo& record) {
            ReadEdits(record);
            savedName = record.InterFaceName;
        },
        EditChecks::Warn);
    if (!Report(result)) {
        return;
    }
    // A renamed interface shows its new name in the combo at once.
    SaveShowing(savedName);
}

void CInterFaceSet::Add() {
    // With nothing chosen (an empty list) the typed interface is what Add means.
    QString text = AddNewText();
    if (SelectedText(text) && text != AddNewText()) {
        ShowMessage(InterfaceEditMessage(InterfaceEditStatus::WrongInterface));
        return;
    }
    ApiInfo record;
    ReadEdits(record);
    if (!Report(AddInterface(state_, record, EditChecks::Warn))) {
        return;
    }
    // The page goes on with the interface just made.
    SaveShowing(record.InterFaceName);
}

void CInterFaceSet::Delete() {
    QString text;
    if (!SelectedText(text)) {
        return;
    }
    if (text == AddNewText()) {
        ShowMessage(InterfaceEditMessage(InterfaceEditStatus::WrongInterface));
        return;
    }
    if (QMessageBox::question(this, window()->windowTitle(), tr("确定删除接口“%1”吗？").arg(text),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    if (!Report(DeleteInterface(state_, S(text)))) {
        return;
    }
    SaveInterfaces(state_);
    currentInterface_ = 0;
    Refill();
}

QString CInterFaceSet::VerdictText(AttemptVerdict verdict, const ApiInfo& api,
                                   const RegistrationReply& reply) {
    // Without a completed reply, only a failure or pending verdict is shown as judged. Any other
    // one, success included, is shown as unknown with the reason why no reply came.
    if (!reply.Completed() && verdict != AttemptVerdict::Failure &&
        verdict != AttemptVerdict::Pending) {
        return tr("结果：未知（没有得到回复：%1）").arg(Q(reply.Reason));
    }
    switch (verdict) {
    case AttemptVerdict::Success:
        return tr("结果：成功（回复中有返回成功值）");
    case AttemptVerdict::Failure:
        return tr("结果：失败（回复中有返回失败值“%1”）").arg(Q(api.FailureValue));
    case AttemptVerdict::Pending:
        return tr("结果：处理中（回复说订单在排队）");
    case AttemptVerdict::Unknown:
    default:
        return tr("结果：未知（回复中既没有返回成功值，也没有返回失败值）");
    }
}

// False when the dialog is cancelled or the text is blank, so the callers go on with a trimmed,
// non-empty domain.
bool CInterFaceSet::AskDomain(const QString& title, QString& domain) {
    bool ok = false;
    domain = QInputDialog::getText(this, title, tr("用哪个域名试注册一次？"), QLineEdit::Normal,
                                   QString(), &ok)
                 .trimmed();
    return ok && !domain.isEmpty();
}

void CInterFaceSet::TestInterface() {
    QString domain;
    if (AskDomain(tr("测试"), domain)) {
        TestInterfaceWith(domain);
    }
}

void CInterFaceSet::TestInterfaceWith(const QString& domain) {
    ApiInfo api;
    ReadEdits(api);
    // A test is an order like any other: journaled (not sent without a journal), a run of its own
    // in the history, alerted.
    Threads().Start(
        [self = QPointer<CInterFaceSet>(this), api, domain = S(domain), &state = state_] {
            const SingleOrder order = ReportedOrderOnce(state.Events, state.Orders, api, domain);
            const RegistrationReply& reply = order.Reply;
            const AttemptVerdict verdict = order.Verdict;
            PostToWidget<CInterFaceSet>(self, [api, reply, verdict](CInterFaceSet& page) {
                QMessageBox box(QMessageBox::Information, page.window()->windowTitle(),
                                VerdictText(verdict, api, reply), QMessageBox::Ok, &page);
                box.setObjectName("TestResult");
                box.setTextFormat(Qt::PlainText);
                box.setInformativeText(tr("服务器回复："));
                box.setDetailedText(Q(reply.Text));
                box.exec();
            });
        });
}

void CInterFaceSet::PreviewRequest() {
    QString domain;
    if (AskDomain(tr("测试请求"), domain)) {
        PreviewRequestFor(domain);
    }
}

// Shows the request that the typed interface makes for `domain`. It goes through
// DescribeRegistrationRequest, where the test calls SubmitRegistration.
void CInterFaceSet::PreviewRequestFor(const QString& domain) {
    ApiInfo api;
    ReadEdits(api);
    // A malformed template is reported with the same message that Report uses when saving, and no
    // dialog opens.
    if (const auto error = FindRecordError(api)) {
        ShowMessage(S(BadTemplateText(*error)));
        return;
    }
    RequestPreviewDialog preview(this, domain, DescribeRegistrationRequest(api, S(domain)));
    preview.exec();
}

void CInterFaceSet::NewFromPreset() {
    QStringList titles;
    for (const InterfacePreset& preset : InterfacePresets()) {
        titles << Q(preset.Title);
    }
    bool ok = false;
    const QString title =
        QInputDialog::getItem(this, tr("从模板新建"), tr("选择接口模板："), titles, 0, false, &ok);
    // The titles were listed in the order of InterfacePresets(), so the position of the chosen
    // title is also the index of its preset. Of two equal titles the first would be taken.
    const auto chosen = titles.indexOf(title);
    // The order matters: OfferSave comes last, so cancelling the choice of a template does not
    // bring up the question about unsaved edits.
    if (!ok || chosen < 0 || !OfferSave()) {
        return;
    }
    const InterfacePreset& preset = InterfacePresets()[static_cast<size_t>(chosen)];
    FillFromPreset(preset);
    QMessageBox box(
        QMessageBox::Information, tr("从模板新建"),
        tr("%1\n\n请填写账户信息后点“添加”。\n文档：%2").arg(Q(preset.Note), Q(preset.Source)),
        QMessageBox::Ok, this);
    box.setObjectName("PresetNote");
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Shows a template as the start of a new interface, with the template's Id as its name. Edits are
// overwritten without a question, so NewFromPreset calls OfferSave first.
void CInterFaceSet::FillFromPreset(const InterfacePreset& preset) {
    // Refill adds that item last. Moving the index from code does not send activated, so Select
    // does not run and clear the page.
    combo_->setCurrentIndex(combo_->count() - 1); // the add-new item
    ApiInfo record = preset.Record;
    record.InterFaceName = preset.Id;
    ShowRecord(record);
    // Nothing of it is saved yet: leaving the page offers to add it.
    shownRecord_ = ApiInfo{};
}

} // namespace regsniper

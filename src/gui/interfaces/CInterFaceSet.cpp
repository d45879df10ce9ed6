#include "gui/interfaces/CInterFaceSet.h"

#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/InterfaceEditor.h"
#include "core/app/CMainApp.h"
#include "core/runtime/Messages.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <mutex>

namespace regsniper {

namespace {

constexpr const char* kAddNewItem = "增加新接口";
// Single-line edits keep whole templates and markers (Qt's default stops at 32767 characters).
constexpr int kEditMaxLength = 1000000;

// One row of the contact group: the button's caption, the placeholder the registration request
// expands for the field (none for City: no placeholder carries it) and the field itself.
struct ContactRow {
    const char* Caption;
    const char* Placeholder;
    std::string ApiInfo::*Field;
    const char* Name;
};

constexpr std::array<ContactRow, CInterFaceSet::kContactFields> kContactRows{{
    {"ApiKey", "$APIKEY$", &ApiInfo::ApiKey, "ApiKey"},
    {"ApiName", "$APINAME$", &ApiInfo::ApiName, "ApiName"},
    {"ClientIP", "$CLIENTIP$", &ApiInfo::ClientIP, "ClientIP"},
    {"AccountUserName", "$ACCOUNTUSERNAME$", &ApiInfo::AccountUserName, "AccountUserName"},
    {"姓氏(FirstName)", "$FIRSRNAME$", &ApiInfo::FirstName, "FirstName"},
    {"名字(LastName)", "$LASTNAME$", &ApiInfo::LastName, "LastName"},
    {"国家(Country)", "$COUNTRY$", &ApiInfo::Country, "Country"},
    {"省份(State/Province)", "$PROVINCE$", &ApiInfo::Provice, "Province"},
    {"城市(City)", nullptr, &ApiInfo::City, "City"},
    {"地址(Address)", "$ADDRESS$", &ApiInfo::Address, "Address"},
    {"机构(Organization)", "$ORGANIZATION$", &ApiInfo::Organization, "Organization"},
    {"邮编(PostalCode)", "$POSTCODE$", &ApiInfo::PostCode, "PostalCode"},
    {"邮箱(Email)", "$EMAIL$", &ApiInfo::Email, "Email"},
    {"电话(PhoneNum)", "$PHONENUM$", &ApiInfo::PhoneNum, "PhoneNum"},
    {"注册年限(RegYear)", "$REGYEAR$", &ApiInfo::RegYear, "RegYear"},
}};

constexpr const char* kHelpText =
    "例如：http://api.example.com/reg.php?key=123456&url=xxx.com&id=1 "
    "请把url=xxx.com换成url=$DOMAIN$即可\n"
    "返回（成功）值：提交注册服务器返回特征值\n"
    "返回（失败）值：服务器返回如：注册失败";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string S(const QString& text) {
    return text.toStdString();
}

QLabel* Caption(QWidget* parent, const char* text, QRect rect, int pixelHeight, const char* ground,
                const char* name) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setFont(SongTiFont(pixelHeight, true));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QString("color: white; background-color: %1;").arg(ground));
    return label;
}

QLabel* Label(QWidget* parent, const char* text, QRect rect) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(rect);
    return label;
}

QLineEdit* LineEdit(QWidget* parent, QRect rect, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(rect);
    edit->setMaxLength(kEditMaxLength);
    return edit;
}

QPlainTextEdit* TextEdit(QWidget* parent, QRect rect, const char* name) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(rect);
    return edit;
}

QPushButton* Button(QWidget* parent, const char* text, QRect rect, const char* name) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    return button;
}

} // namespace

CInterFaceSet::CInterFaceSet(QWidget* parent) : QWidget(parent) {
    setObjectName("CInterFaceSet");
    resize(DuSize(626, 322));
    CreateControls();
    CreateContactGroup();
    insertTarget_ = urlEdit_;
    urlEdit_->installEventFilter(this);
    postDataEdit_->installEventFilter(this);
    Refill();
}

void CInterFaceSet::CreateControls() {
    const char* blue = "rgb(68, 164, 210)";
    const char* orange = "rgb(238, 109, 22)";
    Caption(this, "接口设置", DuRect(8, 4, 517, 16), 25, blue, "Title");

    Label(this, "当前接口选择", DuRect(10, 27, 52, 10));
    combo_ = new QComboBox(this);
    combo_->setObjectName("InterfaceCombo");
    combo_->setGeometry(DuRect(64, 24, 150, 14));
    connect(combo_, &QComboBox::activated, this, &CInterFaceSet::Select);
    auto* save = Button(this, "保存", DuRect(222, 24, 40, 14), "SaveButton");
    connect(save, &QPushButton::clicked, this, &CInterFaceSet::Save);
    connect(Button(this, "添加", DuRect(267, 24, 40, 14), "AddButton"), &QPushButton::clicked, this,
            &CInterFaceSet::Add);
    connect(Button(this, "删除", DuRect(312, 24, 40, 14), "DeleteButton"), &QPushButton::clicked,
            this, &CInterFaceSet::Delete);

    Caption(this, "通用设置模式", DuRect(8, 42, 260, 16), 25, orange, "TemplateCaption");
    Label(this, "接口名称", DuRect(10, 63, 40, 10));
    nameEdit_ = LineEdit(this, DuRect(56, 61, 212, 12), "NameEdit");

    Caption(this, "网址设置", DuRect(8, 76, 260, 12), 18, orange, "UrlCaption");
    urlEdit_ = TextEdit(this, DuRect(8, 89, 260, 38), "UrlEdit");

    getRadio_ = new QRadioButton("Get", this);
    getRadio_->setObjectName("GetRadio");
    getRadio_->setGeometry(DuRect(10, 130, 32, 11));
    postRadio_ = new QRadioButton("Post", this);
    postRadio_->setObjectName("PostRadio");
    postRadio_->setGeometry(DuRect(46, 130, 32, 11));
    methodGroup_ = new QButtonGroup(this);
    methodGroup_->addButton(getRadio_);
    methodGroup_->addButton(postRadio_);
    connect(getRadio_, &QRadioButton::clicked, this, &CInterFaceSet::ChooseGet);
    connect(postRadio_, &QRadioButton::clicked, this, &CInterFaceSet::ChoosePost);
    // Every template needs the domain being registered; the request fills "$DOMAIN$".
    connect(Button(this, "域名(Domain)", DuRect(188, 129, 80, 12), "Token_Domain"),
            &QPushButton::clicked, this, [this] { InsertToken("$DOMAIN$"); });

    Caption(this, "Post数据", DuRect(8, 144, 260, 12), 18, orange, "PostDataCaption");
    postDataEdit_ = TextEdit(this, DuRect(8, 157, 260, 38), "PostDataEdit");

    Label(this, "返回成功值", DuRect(10, 200, 44, 10));
    successEdit_ = LineEdit(this, DuRect(56, 198, 212, 12), "SuccessEdit");
    Label(this, "返回失败值", DuRect(10, 214, 44, 10));
    failureEdit_ = LineEdit(this, DuRect(56, 212, 212, 12), "FailureEdit");

    auto* help = Label(this, kHelpText, DuRect(8, 228, 260, 46));
    help->setObjectName("HelpText");
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void CInterFaceSet::CreateContactGroup() {
    Caption(this, "注册信息", DuRect(276, 42, 249, 16), 25, "rgb(238, 109, 22)", "ContactCaption");
    for (size_t i = 0; i < kContactRows.size(); ++i) {
        const ContactRow& row = kContactRows[i];
        const int y = 61 + static_cast<int>(i) * 14;
        auto* button = Button(this, row.Caption, DuRect(276, y, 100, 12),
                              qPrintable(QString("Token_%1").arg(row.Name)));
        if (row.Placeholder == nullptr) {
            button->setEnabled(false);
            button->setToolTip(QString::fromUtf8("注册请求里没有城市的占位符，城市只作记录"));
        } else {
            const QString token = QString::fromUtf8(row.Placeholder);
            connect(button, &QPushButton::clicked, this, [this, token] { InsertToken(token); });
        }
        contactEdits_[i] =
            LineEdit(this, DuRect(380, y, 145, 12), qPrintable(QString("Field_%1").arg(row.Name)));
    }
}

void CInterFaceSet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refill();
}

void CInterFaceSet::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Refill();
}

bool CInterFaceSet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        insertTarget_ = watched == postDataEdit_ ? postDataEdit_ : urlEdit_;
    }
    return QWidget::eventFilter(watched, event);
}

// Esc while editing an interface must not end the program with the main window.
void CInterFaceSet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CInterFaceSet::InsertToken(const QString& token) {
    insertTarget_->insertPlainText(token);
}

bool CInterFaceSet::SelectedText(QString& text) const {
    if (combo_->currentIndex() < 0) {
        return false;
    }
    text = combo_->currentText();
    return true;
}

bool CInterFaceSet::AddNewSelected() const {
    QString text;
    return SelectedText(text) && text.contains(QString::fromUtf8(kAddNewItem));
}

void CInterFaceSet::SetMethodControls(bool isPost) {
    postDataEdit_->setEnabled(isPost);
}

void CInterFaceSet::ShowRecord(const ApiInfo& record) {
    nameEdit_->setText(Q(record.InterFaceName));
    urlEdit_->setPlainText(Q(record.CommonUrl));
    successEdit_->setText(Q(record.SuccessValue));
    failureEdit_->setText(Q(record.FailureValue));
    postDataEdit_->setPlainText(Q(record.PostData));
    for (size_t i = 0; i < kContactRows.size(); ++i) {
        contactEdits_[i]->setText(Q(record.*kContactRows[i].Field));
    }
    // The file may carry both flags or neither; the radios show exactly what it says.
    methodGroup_->setExclusive(false);
    getRadio_->setChecked(record.IsGet);
    postRadio_->setChecked(record.IsPost);
    methodGroup_->setExclusive(true);
    SetMethodControls(record.IsPost);
}

void CInterFaceSet::ClearEdits() {
    ShowRecord(ApiInfo{}); // a fresh record is GET
    nameEdit_->clear();
}

void CInterFaceSet::ReadEdits(ApiInfo& record) const {
    record.InterFaceName = S(nameEdit_->text());
    record.CommonUrl = S(urlEdit_->toPlainText());
    record.SuccessValue = S(successEdit_->text());
    record.FailureValue = S(failureEdit_->text());
    record.PostData = S(postDataEdit_->toPlainText());
    if (getRadio_->isChecked()) {
        SetMethod(record, HttpMethod::Get);
    }
    if (postRadio_->isChecked()) {
        SetMethod(record, HttpMethod::Post);
    }
    for (size_t i = 0; i < kContactRows.size(); ++i) {
        record.*kContactRows[i].Field = S(contactEdits_[i]->text());
    }
}

void CInterFaceSet::Refill() {
    AppState& state = App().State;
    std::vector<QString> names;
    ApiInfo shown;
    {
        std::lock_guard lock(state.InterfacesLock);
        for (const ApiInfo& api : state.InterfaceList) {
            names.push_back(Q(api.InterFaceName));
        }
        if (currentInterface_ < 0 || currentInterface_ >= static_cast<int>(names.size())) {
            currentInterface_ = 0;
        }
        if (!names.empty()) {
            shown = state.InterfaceList[currentInterface_];
        }
    }
    combo_->clear();
    for (const QString& name : names) {
        combo_->addItem(name);
    }
    combo_->addItem(QString::fromUtf8(kAddNewItem));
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
    if (text.contains(QString::fromUtf8(kAddNewItem))) {
        ClearEdits();
        return;
    }
    const int found = FindInterface(App().State, S(text));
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
    AppState& state = App().State;
    if (ChooseInterfaceMethod(state, index, method).Ok()) {
        SaveInterfaces(state);
    }
}

bool CInterFaceSet::Report(const InterfaceEditResult& result) {
    if (!result.Ok()) {
        ShowMessage(result.Error);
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
    AppState& state = App().State;
    const auto result = UpdateInterface(
        state, currentInterface_, S(text), [this](ApiInfo& record) { ReadEdits(record); },
        EditChecks::Warn);
    if (!Report(result)) {
        return;
    }
    // A renamed interface shows its new name in the combo at once.
    Refill();
    SaveInterfaces(state);
}

void CInterFaceSet::Add() {
    QString text;
    if (!SelectedText(text)) {
        return;
    }
    if (text != QString::fromUtf8(kAddNewItem)) {
        ShowMessage(InterfaceEditMessage(InterfaceEditStatus::WrongInterface));
        return;
    }
    ApiInfo record;
    ReadEdits(record);
    AppState& state = App().State;
    if (!Report(AddInterface(state, record, EditChecks::Warn))) {
        return;
    }
    currentInterface_ = 0;
    Refill();
    SaveInterfaces(state);
}

void CInterFaceSet::Delete() {
    QString text;
    if (!SelectedText(text)) {
        return;
    }
    if (text == QString::fromUtf8(kAddNewItem)) {
        ShowMessage(InterfaceEditMessage(InterfaceEditStatus::WrongInterface));
        return;
    }
    AppState& state = App().State;
    if (!Report(DeleteInterface(state, S(text)))) {
        return;
    }
    currentInterface_ = 0;
    Refill();
    SaveInterfaces(state);
}

} // namespace regsniper

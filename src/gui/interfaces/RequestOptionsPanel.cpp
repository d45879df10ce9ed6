#include "gui/interfaces/RequestOptionsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <cstdint>
#include <limits>
#include <utility>

namespace regsniper {

namespace {

// Each item carries its enum number as item data, and Choose and Chosen go by that number. Items
// can therefore be reordered or retitled without changing what is read back. Qt selects the first
// item added, so a filled combo starts with a choice.
QComboBox* Combo(QWidget* parent, const char* name,
                 std::initializer_list<std::pair<QString, int>> items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const auto& [text, value] : items) {
        combo->addItem(text, value);
    }
    return combo;
}

// findData gives -1 for a value that has no item; the max turns that into 0, so the first item is
// shown instead of an empty combo. For the body type that would be Form, and a later Read would
// then return Form.
template <class Enum> void Choose(QComboBox* combo, Enum value) {
    combo->setCurrentIndex(std::max(0, combo->findData(static_cast<int>(value))));
}

// Needs a selected item: without one, currentData is invalid and toInt yields 0, whatever
// enumerator that is. Choose keeps this from happening by never setting an index below 0.
template <class Enum> Enum Chosen(const QComboBox* combo) {
    return static_cast<Enum>(combo->currentData().toInt());
}

// Qt shows the special text in place of the number only at the minimum, so the range has to start
// at 0 for that text to stand for 0. The suffix is not added to it. setValue clamps numbers
// outside the range, so -5 would become 0.
QSpinBox* LimitSpin(QWidget* parent, const char* name, const QString& suffix) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, std::numeric_limits<int32_t>::max());
    spin->setSuffix(suffix);
    // 0 is how the options say "no limit".
    spin->setSpecialValueText(RequestOptionsPanel::tr("不限"));
    return spin;
}

} // namespace

RequestOptionsPanel::RequestOptionsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("RequestOptionsPanel");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    int row = 0;
    const auto addRow = [&](const QString& caption, QWidget* first, QWidget* second = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* fields = new QHBoxLayout;
        fields->addWidget(first, 1);
        if (second != nullptr) {
            fields->addWidget(second, 1);
        }
        grid->addLayout(fields, row++, 1);
    };

    auto* headersCaption =
        new QLabel(tr("请求头（每行一个“名称: 值”，同名的固定请求头被替换）"), this);
    // Wrapped, so a long translation does not widen the column at the other's cost.
    headersCaption->setWordWrap(true);
    grid->addWidget(headersCaption, row++, 0, 1, 2);
    headersEdit_ = new QPlainTextEdit(this);
    headersEdit_->setObjectName("HeadersEdit");
    headersEdit_->setMinimumHeight(fontMetrics().height() * 3);
    headersEdit_->setToolTip(
        tr("例如 Authorization: Bearer $APIKEY$；占位符和函数（如 ${md5:…}）都会展开"));
    grid->addWidget(headersEdit_, row++, 0, 1, 2);
    grid->setRowStretch(row - 1, 1);

    bodyTypeCombo_ = Combo(this, "BodyTypeCombo",
                           {{tr("表单"), static_cast<int>(BodyType::Form)},
                            {"JSON", static_cast<int>(BodyType::Json)},
                            {"XML", static_cast<int>(BodyType::Xml)},
                            {tr("自定义"), static_cast<int>(BodyType::Own)}});
    ownContentTypeEdit_ = new QLineEdit(this);
    ownContentTypeEdit_->setObjectName("OwnContentTypeEdit");
    ownContentTypeEdit_->setPlaceholderText("Content-Type");
    connect(bodyTypeCombo_, &QComboBox::currentIndexChanged, this,
            &RequestOptionsPanel::FollowBodyType);
    addRow(tr("请求体类型"), bodyTypeCombo_, ownContentTypeEdit_);

    encodingCombo_ = Combo(this, "EncodingCombo",
                           {{"UTF-8", static_cast<int>(ParameterEncoding::Utf8)},
                            {"GBK", static_cast<int>(ParameterEncoding::Gbk)}});
    urlEncodeCheck_ = new QCheckBox(tr("字段值自动URL编码"), this);
    urlEncodeCheck_->setObjectName("UrlEncodeCheck");
    addRow(tr("参数编码"), encodingCombo_, urlEncodeCheck_);

    const auto kindCombo = [this](const char* name) {
        auto* combo = Combo(this, name,
                            {{tr("包含文字"), static_cast<int>(RuleKind::Marker)},
                             {tr("正则表达式"), static_cast<int>(RuleKind::Regex)},
                             {tr("JSON指针"), static_cast<int>(RuleKind::JsonPointer)},
                             {tr("HTTP状态码"), static_cast<int>(RuleKind::HttpStatus)}});
        combo->setToolTip(tr("包含文字：回复中有这段文字\n正则表达式：回复中有匹配的部分\n"
                             "JSON指针：/status=SUCCESS（只写 /status 则该项存在即可）\n"
                             "HTTP状态码：200,201 或 200-299"));
        return combo;
    };
    successKindCombo_ = kindCombo("SuccessKindCombo");
    addRow(tr("返回成功值规则"), successKindCombo_);
    failureKindCombo_ = kindCombo("FailureKindCombo");
    addRow(tr("返回失败值规则"), failureKindCombo_);
    pendingKindCombo_ = kindCombo("PendingKindCombo");
    pendingValueEdit_ = new QLineEdit(this);
    pendingValueEdit_->setObjectName("PendingValueEdit");
    pendingValueEdit_->setMaxLength(1000000); // a long expression is kept whole
    pendingValueEdit_->setPlaceholderText(tr("订单排队中的回复，留空则不用"));
    addRow(tr("处理中规则"), pendingKindCombo_, pendingValueEdit_);

    keepErrorReplyCheck_ = new QCheckBox(tr("非2xx回复也交给规则判断"), this);
    keepErrorReplyCheck_->setObjectName("KeepErrorReplyCheck");
    grid->addWidget(keepErrorReplyCheck_, row++, 0, 1, 2);
    warmConnectionCheck_ = new QCheckBox(tr("预热连接"), this);
    warmConnectionCheck_->setObjectName("WarmConnectionCheck");
    warmConnectionCheck_->setToolTip(
        tr("定时开抢时提前建好连接（TCP 和 TLS 握手），到点只发出请求"));
    grid->addWidget(warmConnectionCheck_, row++, 0, 1, 2);

    perSecondSpin_ = LimitSpin(this, "MaxPerSecondSpin", tr(" 次/秒"));
    perMinuteSpin_ = LimitSpin(this, "MaxPerMinuteSpin", tr(" 次/分钟"));
    addRow(tr("频率上限"), perSecondSpin_, perMinuteSpin_);
    authFailLimitSpin_ = LimitSpin(this, "AuthFailLimitSpin", tr(" 次"));
    authFailLimitSpin_->setSpecialValueText(tr("从不"));
    authFailLimitSpin_->setToolTip(tr("连续这么多次 HTTP 401/403 后本次运行不再使用该接口"));
    addRow(tr("连续拒绝退出"), authFailLimitSpin_);

    priceEdit_ = new QLineEdit(this);
    priceEdit_->setObjectName("PriceEdit");
    priceEdit_->setPlaceholderText(tr("每单价格，如 8.99（计入预算）"));
    registrarNameEdit_ = new QLineEdit(this);
    registrarNameEdit_->setObjectName("RegistrarNameEdit");
    registrarNameEdit_->setPlaceholderText(tr("注册商名称（查明结果未知的订单时比对）"));
    addRow(tr("价格与注册商"), priceEdit_, registrarNameEdit_);
    grid->setColumnStretch(1, 1);
    FollowBodyType();
}

// Only disables the edit and leaves its text alone. Read still returns that text, so switching
// from Own to Json and back loses nothing.
void RequestOptionsPanel::FollowBodyType() {
    ownContentTypeEdit_->setEnabled(Chosen<BodyType>(bodyTypeCombo_) == BodyType::Own);
}

void RequestOptionsPanel::Show(const RequestOptions& options) {
    QStringList headers;
    for (const std::string& line : options.Headers) {
        headers << QString::fromStdString(line);
    }
    headersEdit_->setPlainText(headers.join('\n'));
    Choose(bodyTypeCombo_, options.Body);
    ownContentTypeEdit_->setText(QString::fromStdString(options.OwnContentType));
    Choose(encodingCombo_, options.Encoding);
    urlEncodeCheck_->setChecked(options.EncodeFieldValues);
    Choose(successKindCombo_, options.SuccessKind);
    Choose(failureKindCombo_, options.FailureKind);
    Choose(pendingKindCombo_, options.Pending.Kind);
    pendingValueEdit_->setText(QString::fromStdString(options.Pending.Text));
    keepErrorReplyCheck_->setChecked(options.KeepErrorReply);
    warmConnectionCheck_->setChecked(options.WarmConnection);
    perSecondSpin_->setValue(options.MaxPerSecond);
    perMinuteSpin_->setValue(options.MaxPerMinute);
    authFailLimitSpin_->setValue(options.AuthFailLimit);
    priceEdit_->setText(QString::fromStdString(options.Price));
    registrarNameEdit_->setText(QString::fromStdString(options.RegistrarName));
}

void RequestOptionsPanel::Read(RequestOptions& options) const {
    options.Headers.clear();
    // A blank line adds no header, as an empty <RequestHeader> adds none.
    for (const QString& line : headersEdit_->toPlainText().split('\n', Qt::SkipEmptyParts)) {
        options.Headers.push_back(line.toStdString());
    }
    options.Body = Chosen<BodyType>(bodyTypeCombo_);
    options.OwnContentType = ownContentTypeEdit_->text().toStdString();
    options.Encoding = Chosen<ParameterEncoding>(encodingCombo_);
    options.EncodeFieldValues = urlEncodeCheck_->isChecked();
    options.SuccessKind = Chosen<RuleKind>(successKindCombo_);
    options.FailureKind = Chosen<RuleKind>(failureKindCombo_);
    options.Pending.Kind = Chosen<RuleKind>(pendingKindCombo_);
    options.Pending.Text = pendingValueEdit_->text().toStdString();
    options.KeepErrorReply = keepErrorReplyCheck_->isChecked();
    options.WarmConnection = warmConnectionCheck_->isChecked();
    options.MaxPerSecond = perSecondSpin_->value();
    options.MaxPerMinute = perMinuteSpin_->value();
    options.AuthFailLimit = authFailLimitSpin_->value();
    options.Price = priceEdit_->text().trimmed().toStdString();
    options.RegistrarName = registrarNameEdit_->text().trimmed().toStdString();
}

} // namespace regsniper

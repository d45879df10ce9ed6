#include "gui/interfaces/RequestPreviewDialog.h"

#include "core/interfaces/Credentials.h"
#include "core/interfaces/Registration.h"
#include "core/interfaces/RequestBuilder.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace regsniper {

QString DescribeRegistrationRequest(const ApiInfo& api, const std::string& domain) {
    const HttpRequestInfo request = RegistrationRequest(api, domain, NewAttemptContext());
    return QString::fromStdString(
        DescribeRequest(request, api.Options.Encoding, CredentialValuesOf(api)));
}

RequestPreviewDialog::RequestPreviewDialog(QWidget* parent, const QString& domain,
                                           const QString& request)
    : QDialog(parent) {
    setObjectName("RequestPreview");
    setWindowTitle(tr("测试请求"));
    auto* layout = new QVBoxLayout(this);
    auto* caption =
        new QLabel(tr("注册 %1 时将发送的请求（未发送，密钥已隐藏）：").arg(domain), this);
    caption->setTextFormat(Qt::PlainText); // the domain is what the user typed
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto* text = new QPlainTextEdit(request, this);
    text->setObjectName("RequestText");
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    // The Close button has the reject role, so the box emits rejected for it and never accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 420);
}

} // namespace regsniper

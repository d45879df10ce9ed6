// "测试请求": the request an interface would send for a domain, as the core builds it for an
// attempt and describes it for a dry run (method, address, header lines, body; the key and the
// API name masked). Nothing is sent, so a user can check a signed request before a drop.
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <QDialog>

#include <string>

namespace regsniper {

// The dry-run text of the interface's request for `domain`, with a fresh timestamp and nonce.
QString DescribeRegistrationRequest(const ApiInfo& api, const std::string& domain);

class RequestPreviewDialog : public QDialog {
    Q_OBJECT
public:
    RequestPreviewDialog(QWidget* parent, const QString& domain, const QString& request);
};

} // namespace regsniper

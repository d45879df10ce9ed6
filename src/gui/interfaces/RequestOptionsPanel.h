// The "高级设置" panel of the interface page: every request option of an interface beyond its
// templates (own header lines, body type, parameter encoding, automatic URL encoding, the kinds
// of the verdict rules and the pending rule, keeping error replies, the rate limits, the warm
// connection, the price of an order and the registrar's name). It shows and reads options only;
// saving and the checks stay with the page and the core's editor.
#pragma once
#include "core/interfaces/RequestOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace regsniper {

class RequestOptionsPanel : public QWidget {
    Q_OBJECT
public:
    explicit RequestOptionsPanel(QWidget* parent);

    void Show(const RequestOptions& options);
    // Every option from its control; showing options and reading them back gives them unchanged,
    // so a record whose options were never touched saves exactly as before.
    void Read(RequestOptions& options) const;

private:
    void FollowBodyType();

    QPlainTextEdit* headersEdit_ = nullptr;
    QComboBox* bodyTypeCombo_ = nullptr;
    QLineEdit* ownContentTypeEdit_ = nullptr;
    QComboBox* encodingCombo_ = nullptr;
    QCheckBox* urlEncodeCheck_ = nullptr;
    QComboBox* successKindCombo_ = nullptr;
    QComboBox* failureKindCombo_ = nullptr;
    QComboBox* pendingKindCombo_ = nullptr;
    QLineEdit* pendingValueEdit_ = nullptr;
    QCheckBox* keepErrorReplyCheck_ = nullptr;
    QCheckBox* warmConnectionCheck_ = nullptr;
    QSpinBox* perSecondSpin_ = nullptr;
    QSpinBox* perMinuteSpin_ = nullptr;
    QSpinBox* authFailLimitSpin_ = nullptr;
    QLineEdit* priceEdit_ = nullptr;
    QLineEdit* registrarNameEdit_ = nullptr;
};

} // namespace regsniper

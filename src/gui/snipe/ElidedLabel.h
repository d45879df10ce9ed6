// A one-line value label for facts that come from outside (domains, WHOIS values): it takes
// whatever room its row gives it, draws the text elided when that room is short, and shows the
// whole text as its tooltip then. A long domain therefore never widens the page.
#pragma once
#include <QLabel>

namespace regsniper {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace regsniper

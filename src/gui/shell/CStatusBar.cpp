#include "gui/shell/CStatusBar.h"

#include "gui/shell/WidgetTargets.h"

#include <QTextDocument>

namespace regsniper {

namespace {
// Right edges of parts 0..2; part 3 ends at the window's edge.
constexpr std::array<int, 3> kRightEdges{200, 450, 680};

class StatusBarPort final : public StatusBarTarget {
public:
    explicit StatusBarPort(CStatusBar* bar) : bar_(bar) {}
    void SetPartText(int part, const std::string& text) override {
        PostToWidget<CStatusBar>(bar_, [part, text = QString::fromStdString(text)](CStatusBar& b) {
            b.SetPartText(part, text);
        });
    }

private:
    QPointer<CStatusBar> bar_;
};
} // namespace

CStatusBar::CStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName("StatusBar");
    for (auto& part : parts_) {
        part = new QLabel(this);
        part->setFrameShape(QFrame::Panel);
        part->setFrameShadow(QFrame::Sunken);
        part->setContentsMargins(3, 0, 3, 0);
        part->setTextFormat(Qt::PlainText);
    }
}

void CStatusBar::SetPartText(int part, const QString& text) {
    if (part >= 0 && part < kParts) {
        parts_[part]->setText(text);
        // The fixed parts may be too narrow for a long text. A tool tip renders what looks like
        // markup, so the text goes in already converted.
        parts_[part]->setToolTip(Qt::convertFromPlainText(text));
    }
}

QString CStatusBar::PartText(int part) const {
    return part >= 0 && part < kParts ? parts_[part]->text() : QString();
}

std::shared_ptr<StatusBarTarget> CStatusBar::MakePort() {
    return std::make_shared<StatusBarPort>(this);
}

void CStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int left = 0;
    for (int i = 0; i < kParts; ++i) {
        const int right = i < static_cast<int>(kRightEdges.size()) ? kRightEdges[i] : width();
        parts_[i]->setGeometry(left, 0, std::max(0, right - left), height());
        left = right;
    }
}

} // namespace regsniper

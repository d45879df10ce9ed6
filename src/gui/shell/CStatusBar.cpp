#include "gui/shell/CStatusBar.h"

#include "gui/shell/SpacedLayout.h"
#include "gui/shell/WidgetTargets.h"

#include <QHBoxLayout>
#include <QTextDocument>

namespace regsniper {

namespace {
// Parts 0..2 share the room left by the connection text in the proportions of the program's
// old edges (200, 450, 680 px); the connection text, part 3, always shows whole.
constexpr std::array<int, 3> kStretches{200, 250, 230};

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
    auto* layout = SpacedLayout<QHBoxLayout>(this, {}, 0);
    for (int i = 0; i < kParts; ++i) {
        auto*& part = parts_[i];
        part = new QLabel(this);
        part->setFrameShape(QFrame::Panel);
        part->setFrameShadow(QFrame::Sunken);
        part->setContentsMargins(3, 0, 3, 0);
        part->setTextFormat(Qt::PlainText);
        if (i < static_cast<int>(kStretches.size())) {
            // A long vendor text is cut rather than pushing the connection text out.
            part->setMinimumWidth(1);
            part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            layout->addWidget(part, kStretches[i]);
        } else {
            part->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
            layout->addWidget(part, 0);
        }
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

} // namespace regsniper

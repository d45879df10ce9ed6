// The main window's status bar: four parts whose right edges lie at 200, 450 and 680 px, the
// last reaching the window's edge; and its port for worker threads.
#pragma once
#include "core/app/AppState.h"

#include <QLabel>
#include <QWidget>

#include <array>
#include <memory>

namespace regsniper {

class CStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kParts = 4;

    explicit CStatusBar(QWidget* parent);
    void SetPartText(int part, const QString& text);
    QString PartText(int part) const;

    // A port that may be written from any thread.
    std::shared_ptr<StatusBarTarget> MakePort();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QLabel*, kParts> parts_{};
};

} // namespace regsniper

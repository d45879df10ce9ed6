// The main window's status bar: four parts across the window's width, the last (the connection
// type) always wide enough for its whole text; and its port for worker threads.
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

private:
    std::array<QLabel*, kParts> parts_{};
};

} // namespace regsniper

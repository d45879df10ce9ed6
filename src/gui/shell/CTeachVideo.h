// The "视频教程" page: the addresses of the two video tutorials (settings), filled in whenever
// the page is shown or hidden, each with a button that copies it to the clipboard.
#pragma once
#include "gui/shell/StatePage.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace regsniper {

struct AppState;

class CTeachVideo : public StatePage {
    Q_OBJECT
public:
    // One half of the page: a tutorial's title, its address and the button that copies it.
    struct Tutorial {
        QLabel* Title = nullptr;
        QLineEdit* Address = nullptr;
        QPushButton* Copy = nullptr;
    };

    CTeachVideo(AppState& state, QWidget* parent);

    const Tutorial& First() const { return tutorials_[0]; }
    const Tutorial& Second() const { return tutorials_[1]; }

protected:
    void ShowState() override;

private:
    QWidget* MakeHalf(size_t index);

    AppState& state_;
    std::array<Tutorial, 2> tutorials_;
};

} // namespace regsniper

// A page of the main window's tab area that shows part of the program's state. The engines and
// the other pages change that state behind its back, so the page reads it afresh whenever it is
// shown or hidden. Esc either goes on to the main window (which offers to end the program) or
// stays with the page, which then does what its OnEscape says.
#pragma once
#include <QWidget>

namespace regsniper {

class StatePage : public QWidget {
    Q_OBJECT
public:
    enum class EscapeKey { EndsProgram, StaysOnPage };

protected:
    StatePage(QWidget* parent, EscapeKey escape);

    // Fills the controls from the state.
    virtual void ShowState() = 0;
    // Esc on a page that keeps it; nothing by default.
    virtual void OnEscape() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    EscapeKey escape_;
};

} // namespace regsniper

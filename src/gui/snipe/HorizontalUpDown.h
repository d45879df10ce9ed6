// A horizontal up-down control: two arrow buttons side by side that repeat while held. The
// control's range runs from 100 down to 0, so the right arrow reports a step of -1 and the left
// one +1, as the speed controls of the snipe page expect.
#pragma once
#include <QWidget>

class QToolButton;

namespace regsniper {

class HorizontalUpDown : public QWidget {
    Q_OBJECT
public:
    explicit HorizontalUpDown(QWidget* parent);
    QToolButton* LeftArrow() const { return left_; }
    QToolButton* RightArrow() const { return right_; }

signals:
    void Stepped(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* left_;
    QToolButton* right_;
};

} // namespace regsniper

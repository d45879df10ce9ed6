// The "视频教程" page: the addresses of the two video tutorials (settings), filled in whenever
// the page is shown or hidden, each with a button that copies it to the clipboard.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace regsniper {

class CTeachVideo : public QWidget {
    Q_OBJECT
public:
    explicit CTeachVideo(QWidget* parent);

    QLineEdit* FirstAddress() const { return firstAddress_; }
    QLineEdit* SecondAddress() const { return secondAddress_; }
    QPushButton* FirstCopyButton() const { return firstCopy_; }
    QPushButton* SecondCopyButton() const { return secondCopy_; }
    QLabel* FirstTitle() const { return firstTitle_; }
    QLabel* SecondTitle() const { return secondTitle_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillAddresses();
    QWidget* MakeHalf(const QString& title, const QString& colour, const QString& picture,
                      QLabel*& titleLabel, QLineEdit*& address, QPushButton*& copy);

    QLabel* firstTitle_ = nullptr;
    QLabel* secondTitle_ = nullptr;
    QLineEdit* firstAddress_ = nullptr;
    QLineEdit* secondAddress_ = nullptr;
    QPushButton* firstCopy_ = nullptr;
    QPushButton* secondCopy_ = nullptr;
};

} // namespace regsniper

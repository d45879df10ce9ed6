// Answers the question boxes of a page under test (a box runs its own event loop, so the answer
// comes from a timer).
#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace regsniper::test {

// Answers each question box of the page with `button` (a box runs its own event loop, so the
// answer comes from a timer) and keeps the texts the boxes asked.
class QuestionAnswerer {
public:
    explicit QuestionAnswerer(QMessageBox::StandardButton button) {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Asked.push_back(box->text().toStdString());
                box->button(button) != nullptr ? box->button(button)->click() : box->reject();
            }
        });
        timer_.start(5);
    }
    std::vector<std::string> Asked;

private:
    QTimer timer_;
};

} // namespace regsniper::test

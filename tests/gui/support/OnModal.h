// Answering the modal windows a GUI test brings up: a modal window runs a nested event loop, so
// the test cannot wait for it on its own stack and acts from a timer instead.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace regsniper::test {

// Once a modal window of type W comes up, runs `act` on it from inside its event loop (a modal
// window runs a nested loop, so the test cannot wait for it on its own stack).
template <class W> void OnModal(std::function<void(W*)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(window);
        }
    });
    timer->start(10);
}

// Once a message box comes up, clicks its button captioned `caption` (UTF-8) and notes what
// the box asked in `asked`.
inline void AnswerBox(const char* caption, QString* asked) {
    OnModal<QMessageBox>([caption, asked](QMessageBox* box) {
        *asked = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QString::fromUtf8(caption)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption;
        box->reject();
    });
}

} // namespace regsniper::test

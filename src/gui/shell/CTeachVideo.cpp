#include "gui/shell/CTeachVideo.h"

#include "app/CMainApp.h"
#include "gui/shell/Fonts.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace regsniper {

namespace {
QString Setting(const char* key) {
    return QString::fromStdString(App().State.Settings.Get(key));
}

void CopyToClipboard(const QString& address) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(address);
    }
}
} // namespace

CTeachVideo::CTeachVideo(QWidget* parent) : QWidget(parent) {
    setObjectName("TutorialPage");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(MakeHalf(tr("视频使用教程"), "rgb(123, 215, 247)", ":/images/tutorial1.png",
                               firstTitle_, firstAddress_, firstCopy_));
    layout->addWidget(MakeHalf(tr("接口设置教程"), "rgb(222, 65, 49)", ":/images/tutorial2.png",
                               secondTitle_, secondAddress_, secondCopy_));
    connect(firstCopy_, &QPushButton::clicked, this,
            [] { CopyToClipboard(Setting("tutorial_url_1")); });
    connect(secondCopy_, &QPushButton::clicked, this,
            [] { CopyToClipboard(Setting("tutorial_url_2")); });
}

QWidget* CTeachVideo::MakeHalf(const QString& title, const QString& colour, const QString& picture,
                               QLabel*& titleLabel, QLineEdit*& address, QPushButton*& copy) {
    auto* box = new QGroupBox(this);
    titleLabel = new QLabel(title, box);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(SongTiFont(25, true));
    titleLabel->setMinimumHeight(40);
    // Set on the label itself so that a skin cannot make the title unreadable.
    titleLabel->setStyleSheet(
        QString("QLabel { color: white; background-color: %1; }").arg(colour));
    address = new QLineEdit(box);
    // The picture is decoration: it does nothing when clicked.
    auto* image = new QPushButton(box);
    image->setFlat(true);
    image->setFocusPolicy(Qt::NoFocus);
    image->setIcon(QIcon(picture));
    image->setIconSize(QSize(200, 125));
    copy = new QPushButton(tr("复制教程地址"), box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(titleLabel);
    layout->addSpacing(8);
    layout->addWidget(address);
    layout->addStretch();
    layout->addWidget(image, 0, Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(copy, 0, Qt::AlignCenter);
    return box;
}

void CTeachVideo::FillAddresses() {
    firstAddress_->setText(Setting("tutorial_url_1"));
    secondAddress_->setText(Setting("tutorial_url_2"));
}

void CTeachVideo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FillAddresses();
}

void CTeachVideo::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FillAddresses();
}

// Esc while reading the tutorials must not end the program.
void CTeachVideo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace regsniper

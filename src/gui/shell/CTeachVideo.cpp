#include "gui/shell/CTeachVideo.h"

#include "core/app/AppState.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/SpacedLayout.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace regsniper {

namespace {
// How each half looks and which setting holds its address.
struct TutorialLook {
    const char* Title; // translated in the context "regsniper::CTeachVideo"
    const char* Colour;
    const char* Picture;
    const char* AddressKey;
};

constexpr std::array<TutorialLook, 2> kTutorials{{
    {QT_TRANSLATE_NOOP("regsniper::CTeachVideo", "视频使用教程"), "rgb(123, 215, 247)",
     ":/images/tutorial1.png", "tutorial_url_1"},
    {QT_TRANSLATE_NOOP("regsniper::CTeachVideo", "接口设置教程"), "rgb(222, 65, 49)",
     ":/images/tutorial2.png", "tutorial_url_2"},
}};

} // namespace

// Esc while reading the tutorials must not end the program.
CTeachVideo::CTeachVideo(AppState& state, QWidget* parent)
    : StatePage(parent, EscapeKey::StaysOnPage), state_(state) {
    setObjectName("TutorialPage");
    auto* layout = SpacedLayout<QHBoxLayout>(this, {16, 16, 16, 16}, 16);
    for (size_t i = 0; i < kTutorials.size(); ++i) {
        layout->addWidget(MakeHalf(i));
    }
}

QWidget* CTeachVideo::MakeHalf(size_t index) {
    const TutorialLook& look = kTutorials[index];
    Tutorial& half = tutorials_[index];
    auto* box = new QGroupBox(this);
    half.Title = new QLabel(tr(look.Title), box);
    half.Title->setAlignment(Qt::AlignCenter);
    half.Title->setFont(SongTiFont(25, true));
    half.Title->setMinimumHeight(40);
    // Set on the label itself so that a skin cannot make the title unreadable.
    half.Title->setStyleSheet(
        QString("QLabel { color: white; background-color: %1; }").arg(look.Colour));
    half.Address = new QLineEdit(box);
    // The picture is decoration: it does nothing when clicked.
    auto* image = new QPushButton(box);
    image->setFlat(true);
    image->setFocusPolicy(Qt::NoFocus);
    image->setIcon(QIcon(look.Picture));
    image->setIconSize(QSize(200, 125));
    half.Copy = new QPushButton(tr("复制教程地址"), box);
    // The address as the settings hold it, whatever was typed into the edit.
    connect(half.Copy, &QPushButton::clicked, this, [this, key = look.AddressKey] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(QString::fromStdString(state_.Settings.Get(key)));
        }
    });
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(half.Title);
    layout->addSpacing(8);
    layout->addWidget(half.Address);
    layout->addStretch();
    layout->addWidget(image, 0, Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(half.Copy, 0, Qt::AlignCenter);
    return box;
}

void CTeachVideo::ShowState() {
    for (size_t i = 0; i < kTutorials.size(); ++i) {
        tutorials_[i].Address->setText(
            QString::fromStdString(state_.Settings.Get(kTutorials[i].AddressKey)));
    }
}

} // namespace regsniper

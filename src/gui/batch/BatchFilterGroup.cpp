/*
 * Lays out the filter's controls and hands their contents to the core filter. The suffix ticks
 * live in the state's flags: a click is written there by TickSuffixBox, and the boxes are then
 * redrawn from the flags. The condition, threshold and length range stay in the widgets until
 * Apply reads them, runs FilterCommand and emits Filtered. The constructor does not read the
 * state, so ShowSettings must be called to show the stored lengths and ticks.
 */
#include "gui/batch/BatchFilterGroup.h"

#include "core/app/AppState.h"
#include "gui/batch/BatchPageWidgets.h"
#include "gui/batch/CRegAllDomain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace regsniper {

namespace {

// The list's items: the filter takes the Chinese text, whatever the list shows.
constexpr const char* kConditions[] = {QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "全部"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "收录大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "反链大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "权重大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "PR大于"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "有备案"),
                                       QT_TRANSLATE_NOOP("regsniper::CRegAllDomain", "可注册")};

// A suffix box's caption as shown: the suffixes themselves read the same in every language.
QString SuffixCaption(std::string_view caption) {
    // Only these two captions are words that need translating.
    if (caption == "其它") {
        return CRegAllDomain::tr("其它");
    }
    if (caption == "全部") {
        return CRegAllDomain::tr("全部");
    }
    // A string_view need not end in a null character, so its size is passed along.
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

} // namespace

// The suffix boxes in two columns of four rows; beside them the condition with its threshold,
// the length range and "筛选".
BatchFilterGroup::BatchFilterGroup(AppState& state, QWidget* parent)
    : QGroupBox(parent), state_(state) {
    setObjectName("FilterGroup");
    auto* boxes = new QGridLayout;
    for (size_t i = 0; i < kSuffixBoxes.size(); ++i) {
        const std::string_view name = kSuffixBoxes[i].Caption;
        auto* box = new QCheckBox(SuffixCaption(name), this);
        // The object name uses the untranslated caption, so it stays the same in every language.
        box->setObjectName("Suffix_" + QString::fromUtf8(name.data(), std::ssize(name)));
        // `clicked` fires for the user's clicks but not for setChecked, so ShowSuffixes can set
        // the boxes without coming back into SuffixClicked.
        connect(box, &QCheckBox::clicked, this, [this, i] { SuffixClicked(static_cast<int>(i)); });
        // Fills row by row: box 5 lands in row 2, column 1.
        boxes->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
        suffixBoxes_[i] = box;
    }
    // The items keep the order of kConditions, which lets Apply use the list's index to find the
    // untranslated text.
    conditionList_ = DropDownList(this, "ConditionList", kConditions);
    thresholdEdit_ = NumberEdit(this, "ThresholdEdit", 6);
    thresholdEdit_->setText("0");
    auto* condition = new QHBoxLayout;
    condition->addWidget(conditionList_, 1);
    condition->addWidget(thresholdEdit_);

    minLengthEdit_ = NumberEdit(this, "MinLengthEdit", 3);
    // NumberEdit sets only a width. This validator admits digits and also an empty box.
    minLengthEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), minLengthEdit_));
    maxLengthEdit_ = NumberEdit(this, "MaxLengthEdit", 3);
    auto* lengths = new QHBoxLayout;
    lengths->addWidget(new QLabel(CRegAllDomain::tr("长度"), this));
    lengths->addWidget(minLengthEdit_);
    lengths->addWidget(new QLabel(CRegAllDomain::tr("位  到"), this));
    lengths->addWidget(maxLengthEdit_);
    lengths->addWidget(new QLabel(CRegAllDomain::tr("位 "), this));
    lengths->addStretch();

    auto* filterButton = NamedButton(this, CRegAllDomain::tr("筛选"), "FilterButton");
    connect(filterButton, &QPushButton::clicked, this, &BatchFilterGroup::Apply);
    auto* settings = new QVBoxLayout;
    settings->addLayout(condition);
    settings->addLayout(lengths);
    settings->addStretch();
    settings->addWidget(filterButton);

    // The boxes keep their rows at the top when the group grows taller with the window.
    boxes->setAlignment(Qt::AlignTop);
    auto* columns = new QHBoxLayout;
    columns->addLayout(boxes);
    columns->addSpacing(8);
    columns->addLayout(settings);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageTitle(this, CRegAllDomain::tr("重要信息筛选"), "FilterTitle"));
    layout->addLayout(columns, 1);
    // Maximum keeps the group from growing wider than its size hint, so extra width goes to its
    // neighbours.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void BatchFilterGroup::ShowSettings() {
    minLengthEdit_->setText(QString::number(state_.MinLength.load()));
    maxLengthEdit_->setText(QString::number(state_.MaxLength.load()));
    ShowSuffixes();
}

void BatchFilterGroup::ShowSuffixes() {
    for (size_t i = 0; i < kSuffixBoxes.size(); ++i) {
        // Flag is a pointer to a member of the state, so one loop serves all the boxes; any
        // nonzero value shows as ticked.
        suffixBoxes_[i]->setChecked((state_.*kSuffixBoxes[i].Flag).load() != 0);
    }
}

void BatchFilterGroup::SuffixClicked(int box) {
    // Qt has already switched the box when `clicked` arrives, so isChecked gives the new tick. All
    // boxes are redrawn afterwards because the flags, not the widgets, decide what is shown.
    TickSuffixBox(state_, static_cast<size_t>(box), suffixBoxes_[box]->isChecked());
    ShowSuffixes();
}

void BatchFilterGroup::Apply() {
    // currentIndex is -1 when nothing is selected; that is read as item 0, "全部", and keeps the
    // array index valid.
    const int condition = std::max(0, conditionList_->currentIndex());
    // The lengths and the threshold go over as typed text, which may be empty; nothing is
    // converted to a number here.
    FilterCommand(state_, minLengthEdit_->text().toStdString(),
                  maxLengthEdit_->text().toStdString(), kConditions[condition],
                  thresholdEdit_->text().toStdString());
    // Comes after FilterCommand has returned, so that listeners do not refresh before the call.
    emit Filtered();
}

} // namespace regsniper

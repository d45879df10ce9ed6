// The batch page's filter ("重要信息筛选"): the suffix boxes, the condition with its threshold,
// the length range and "筛选", which filters the all-domains list.
#pragma once
#include "core/batch/DomainFilter.h"

#include <QGroupBox>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace regsniper {

struct AppState;

class BatchFilterGroup : public QGroupBox {
    Q_OBJECT
public:
    BatchFilterGroup(AppState& state, QWidget* parent);

    // "筛选": the filter as the controls show it.
    void Apply();
    // The length range and the suffix boxes from the state.
    void ShowSettings();
    void SuffixClicked(int box);

signals:
    // The filter changed what the all-domains list shows.
    void Filtered();

private:
    void ShowSuffixes();

    AppState& state_;
    // COM, NET, ORG, CN, INFO, CC, 其它, 全部
    std::array<QCheckBox*, kSuffixBoxCount> suffixBoxes_{};
    QComboBox* conditionList_ = nullptr;
    QLineEdit* thresholdEdit_ = nullptr;
    QLineEdit* minLengthEdit_ = nullptr;
    QLineEdit* maxLengthEdit_ = nullptr;
};

} // namespace regsniper

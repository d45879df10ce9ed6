#include "gui/batch/BatchRunControls.h"

#include "core/app/AppState.h"
#include "core/batch/BatchEngine.h"
#include "gui/batch/BatchPageWidgets.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/shell/EngineEventRelay.h"

#include <QLabel>
#include <QPushButton>

namespace regsniper {

BatchRunControls::BatchRunControls(AppState& state, QWidget* page)
    : QObject(page), state_(state), progressLine_(new QLabel(page)) {
    progressLine_->setObjectName("BatchProgress");
    progressLine_->setWordWrap(true);
    startButton_ = NamedButton(page, CRegAllDomain::tr("开始注册"), "StartButton");
    connect(startButton_, &QPushButton::clicked, this, &BatchRunControls::Start);
    pauseButton_ = NamedButton(page, CRegAllDomain::tr("暂停"), "PauseButton");
    connect(pauseButton_, &QPushButton::clicked, this, &BatchRunControls::PauseOrResume);
    stopButton_ = NamedButton(page, CRegAllDomain::tr("停止"), "StopButton");
    connect(stopButton_, &QPushButton::clicked, this, &BatchRunControls::Stop);
    events_ = new EngineEventRelay(state_.Events, this);
    connect(events_, &EngineEventRelay::Received, this, &BatchRunControls::OnEngineEvent);
    ShowRunState();
}

void BatchRunControls::Start() {
    ResumeBatch(state_);
    StartBatch(state_);
    ShowRunState();
}

void BatchRunControls::Stop() {
    StopBatch(state_);
    ShowRunState();
}

void BatchRunControls::Pause() {
    PauseBatch(state_);
    ShowRunState();
}

void BatchRunControls::PauseOrResume() {
    if (state_.BatchPaused == 1) {
        ResumeBatch(state_);
    } else {
        PauseBatch(state_);
    }
    ShowRunState();
}

void BatchRunControls::OnEngineEvent(const EngineEvent& event) {
    if (progress_.Take(event)) {
        ShowRunState();
    }
}

void BatchRunControls::ShowRunState() {
    const bool running = state_.BatchRunning == 1;
    const bool paused = running && state_.BatchPaused == 1;
    pauseButton_->setEnabled(running);
    pauseButton_->setText(paused ? CRegAllDomain::tr("继续") : CRegAllDomain::tr("暂停"));
    const std::optional<BatchProgress::Place>& place = progress_.Current();
    progressLine_->setVisible(place.has_value());
    if (place) {
        progressLine_->setText(CRegAllDomain::tr("第 %1/%2 轮 · 第 %3/%4 个域名")
                                   .arg(place->Pass)
                                   .arg(place->Passes)
                                   .arg(place->Row)
                                   .arg(place->Rows));
    }
}

} // namespace regsniper

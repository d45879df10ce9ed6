// The batch run's controls on the batch page: "开始注册", "暂停"/"继续" and "停止", and the
// progress line that tells, from the engine's events, where a running batch stands. The page
// lays the buttons and the line out where it wants them.
#pragma once
#include "core/runtime/EngineEvents.h"
#include "gui/batch/BatchProgress.h"

#include <QObject>

class QLabel;
class QPushButton;
class QWidget;

namespace regsniper {

struct AppState;
class EngineEventRelay;

class BatchRunControls : public QObject {
    Q_OBJECT
public:
    // The buttons and the line are made as widgets of `page`.
    BatchRunControls(AppState& state, QWidget* page);

    QPushButton* StartButton() const { return startButton_; }
    QPushButton* PauseButton() const { return pauseButton_; }
    QPushButton* StopButton() const { return stopButton_; }
    QLabel* ProgressLine() const { return progressLine_; }

    // Start also ends a pause: the run goes on launching where it stopped.
    void Start();
    void Stop();
    void Pause();
    // The pause button: "暂停" pauses a running batch, "继续" resumes it.
    void PauseOrResume();
    // The pause button reads "继续" while a running batch is paused and is greyed while none
    // runs; the progress line shows where a running batch stands.
    void ShowRunState();

private:
    void OnEngineEvent(const EngineEvent& event);

    AppState& state_;
    QLabel* progressLine_;
    QPushButton* startButton_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    EngineEventRelay* events_ = nullptr;
    BatchProgress progress_;
};

} // namespace regsniper

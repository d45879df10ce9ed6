// The history tab's table over a million attempts: the model reset of a (re)load, the first
// paint, a jump to the end and back, and a scroll through a stretch of rows page by page, on the
// real page, offscreen.
//
//   gui_history_model [ATTEMPTS] [RUNS]     (defaults 1000000 and 10)
#include "core/app/CMainApp.h"
#include "core/history/HistoryRecorder.h"
#include "gui/history/HistoryModel.h"
#include "gui/history/HistoryPage.h"
#include "support/HistoryEvents.h"
#include "support/TestWorkDir.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace regsniper;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-36s min %8.2f ms  median %8.2f ms  max %8.2f ms\n", what, ms.front(),
                ms[ms.size() / 2], ms.back());
}

// Runs `step` `runs` times, each followed by a paint of `view`; returns the times.
template <class Step> std::vector<double> Time(QTableView& view, int runs, Step step) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step(i);
        view.grab(); // paints whatever the state of the screen
        ms.push_back(Ms(Clock::now() - start));
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const long attempts = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;

    test::TestWorkDir dir;
    dir.Write("system.xml", "");
    CMainApp app;
    {
        HistoryRecorderOptions options;
        options.QueueCapacity = 4'000'000;
        options.KeepDays = 0;
        auto recorder = HistoryRecorder::Start(kHistoryFileName, options);
        test::FeedSampleHistory(*recorder, attempts, 1797000000000);
        recorder->Stop();
    }

    HistoryPage page;
    page.resize(800, 420);
    page.show();
    QTableView& view = *page.Table();
    std::printf("%d rows shown\n", page.Model()->rowCount());

    Report("reload (model reset + paint)", Time(view, runs, [&](int) { page.Reload(); }));
    Report("filter by verdict + paint",
           Time(view, runs, [&](int i) { page.VerdictFilter()->setCurrentIndex(i % 2 ? 1 : 0); }));
    page.VerdictFilter()->setCurrentIndex(0);
    QScrollBar& bar = *view.verticalScrollBar();
    Report("jump to the end / the start + paint",
           Time(view, runs, [&](int i) { bar.setValue(i % 2 ? bar.minimum() : bar.maximum()); }));
    Report("jump to a random row + paint", Time(view, runs, [&](int i) {
               bar.setValue(static_cast<int>((static_cast<long>(i) * 7919 * 104729) %
                                             std::max(1, bar.maximum())));
           }));
    bar.setValue(bar.maximum() / 2);
    Report("scroll one screen down + paint",
           Time(view, runs * 10, [&](int) { bar.setValue(bar.value() + bar.pageStep()); }));
    return 0;
}

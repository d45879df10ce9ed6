// The history tab's table over a million attempts: the model reset of a (re)load, the first
// paint, a jump to the end and back, and a scroll through a stretch of rows page by page, on the
// real page, offscreen.
//
//   gui_history_model [ATTEMPTS] [RUNS]     (defaults 1000000 and 10)
#include "common/GuiBench.h"
#include "common/LoadAverage.h"
#include "core/history/HistoryRecorder.h"
#include "gui/history/HistoryModel.h"
#include "gui/history/HistoryPage.h"
#include "support/HistoryEvents.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace regsniper;
using namespace regsniper::bench;

namespace {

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
    bench::PrintLoadAverage("at the start");
    GuiBench bench(argc, argv, 1'000'000, 10);
    const long attempts = bench.Size;
    const int runs = bench.Runs;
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
    bench::PrintLoadAverage("at the end");
    return 0;
}

// Refresh of the batch page's all-domains view with a million filtered rows: one
// RefreshAllDomainsView (a model reset) followed by the first paint of the view, on the real
// page, offscreen. Also the filter run that precedes it in "筛选", for comparison.
//
//   gui_batch_view_refresh [ROWS] [RUNS]     (defaults 1000000 and 10)
#include "common/GuiBench.h"
#include "common/LoadAverage.h"
#include "core/batch/AllDomainsList.h"
#include "core/batch/DomainFilter.h"
#include "gui/batch/CRegAllDomain.h"

#include <QApplication>
#include <QTableView>

#include <cstdio>
#include <string>
#include <vector>

using namespace regsniper;
using namespace regsniper::bench;

int main(int argc, char** argv) {
    bench::PrintLoadAverage("at the start");
    GuiBench bench(argc, argv, 1'000'000, 10);
    const long rows = bench.Size;
    const int runs = bench.Runs;
    AppState& state = bench.App.State;
    {
        DomainTable table;
        for (long i = 0; i < rows; ++i) {
            table.AppendDomain("domain" + std::to_string(i) + (i % 2 ? ".com" : ".net"));
        }
        InstallDomains(state, std::move(table));
    }
    std::printf("%zu records, %zu shown\n", state.AllDomains.size(), state.FilteredIndex.size());

    CRegAllDomain page(nullptr);
    page.resize(1200, 700);
    page.show();
    QApplication::processEvents();
    auto* view = page.findChild<QTableView*>("AllDomainsView");
    view->setCurrentIndex(view->model()->index(rows / 2, 1));

    std::vector<double> refresh;
    std::vector<double> filter;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        page.RefreshAllDomainsView();
        view->viewport()->repaint(); // the first paint after the reset, synchronously
        refresh.push_back(Ms(Clock::now() - start));

        const Clock::time_point filterStart = Clock::now();
        FilterDomains(state, kFilterAll, 0);
        filter.push_back(Ms(Clock::now() - filterStart));
        QApplication::processEvents();
    }
    Report("model reset + first paint", refresh);
    Report("FilterDomains (All, 0), for scale", filter);
    bench::PrintLoadAverage("at the end");
    return view->model()->rowCount() == static_cast<int>(rows) ? 0 : 1;
}

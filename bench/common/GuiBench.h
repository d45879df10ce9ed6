// What each benchmark of a desktop page starts with: an offscreen application (unless
// QT_QPA_PLATFORM names another platform), the size and the number of runs from the command
// line, a throw-away working directory with an empty interface list, and the program object;
// and the line each figure is reported in.
#pragma once
#include "app/CMainApp.h"
#include "support/TestWorkDir.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace regsniper::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-36s min %8.2f ms  median %8.2f ms  max %8.2f ms\n", what, ms.front(),
                ms[ms.size() / 2], ms.back());
}

// A working directory holding an empty interface list, so the program starts with no error.
struct EmptyWorkDir : test::TestWorkDir {
    EmptyWorkDir() { Write("system.xml", ""); }
};

inline int OffscreenUnlessSet(int argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return argc;
}

// `program [SIZE] [RUNS]`: SIZE rows or attempts (default `size`), RUNS timed runs of each
// step (default `runs`). The members are made in the order they stand.
struct GuiBench {
    GuiBench(int argc, char** argv, long size, int runs)
        : Argc(OffscreenUnlessSet(argc)), Application(Argc, argv),
          Size(argc > 1 ? std::atol(argv[1]) : size), Runs(argc > 2 ? std::atoi(argv[2]) : runs) {}

    int Argc; // QApplication keeps a reference to it
    QApplication Application;
    const long Size;
    const int Runs;
    EmptyWorkDir Dir;
    CMainApp App;
};

} // namespace regsniper::bench

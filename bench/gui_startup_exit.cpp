// Start-up and exit of the desktop program.
//
// Start-up: from the process's start (and from main) to the first paint of the main window,
// with 200 interfaces in system.xml, the shipped settings database and the skin, in a
// throw-away working directory. Exit: from the main window's end to the application object's
// end (every worker stopped, system.xml written) with 500 registration attempts in flight
// against a fake registrar on 127.0.0.1 that holds every reply until the user presses Esc and
// then answers them all (an exit that waits for replies waits for real ones).
//
// Each figure is taken in a fresh process (the program starts once per process):
//   gui_startup_exit [RUNS]     (default 5; offscreen unless QT_QPA_PLATFORM says otherwise)
#include "app/CMainApp.h"
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/HttpClient.h"
#include "core/interfaces/Registration.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "gui/shell/CMainDlg.h"
#include "gui/shell/DesktopExit.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"
#include "support/FakeRegistrar.h"
#include "support/TestWorkDir.h"

#include "common/LoadAverage.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace regsniper;
using namespace regsniper::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kInterfaces = 200;
constexpr int kAttemptsInFlight = 500;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time this process has used so far (user and system), in milliseconds: the figure a
// busy machine does not inflate.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Milliseconds since this process was started by the kernel (clock-tick resolution).
double MsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double startTicks = std::stod(field);
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    return uptime * 1000.0 - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void PrepareWorkDir(const TestWorkDir& dir, const std::string& registrarUrl) {
    std::filesystem::copy_file(REGSNIPER_SETTINGS_DB, dir.File("system.mdb"));
    std::filesystem::create_directories(dir.File("skin"));
    std::filesystem::copy_file(std::filesystem::path(REGSNIPER_SOURCE_DIR) /
                                   "resources/skin/积木.she",
                               dir.File("skin/积木.she"));
    AppState state;
    for (int i = 0; i < kInterfaces; ++i) {
        ApiInfo api;
        api.InterFaceName = "接口" + std::to_string(i);
        api.CommonUrl = registrarUrl + "/reg?i=" + std::to_string(i) + "&d=$DOMAIN$";
        api.SuccessValue = "成功";
        api.FailureValue = "失败";
        api.Email = "user@example.test";
        state.InterfaceList.push_back(api);
    }
    SaveInterfaces(state);
}

// Emits a signal-free note when the window is painted the first time.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Painted) {
            Painted = true;
            At = Clock::now();
            SinceProcessStart = MsSinceProcessStart();
            Cpu = CpuMs();
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(object, event);
    }
    bool Painted = false;
    Clock::time_point At;
    double SinceProcessStart = 0;
    double Cpu = 0;
};

// One start-up in this process, in the working directory prepared by the caller: prints
// "startup <ms from process start> <ms from main> <ms before main> <processor ms>".
int RunStartup(int argc, char** argv, Clock::time_point mainEntered, double beforeMain) {
    HttpGlobalInit();
    QApplication application(argc, argv);
    SetMessageSink(std::make_shared<GuiMessageSink>());
    FirstPaint paint;
    {
        CMainApp app;
        {
            CMainDlg dialog(app.State);
            dialog.installEventFilter(&paint);
            dialog.show();
            application.exec();
        }
        StopWorkersServingEvents();
        if (app.State.InterfaceList.size() != kInterfaces) {
            std::fprintf(stderr, "system.xml was not read\n");
            return 1;
        }
    }
    SetMessageSink(nullptr);
    std::printf("startup %.1f %.1f %.1f %.1f\n", paint.SinceProcessStart,
                Ms(paint.At - mainEntered), beforeMain, paint.Cpu);
    return paint.Painted ? 0 : 1;
}

// One exit in this process: prints "exit <ms> <attempts in flight> <requests the registrar holds>".
int RunExit(int argc, char** argv) {
    TestWorkDir dir;
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("成功").UntilReleased());
    PrepareWorkDir(dir, registrar.Url(""));
    QApplication application(argc, argv);
    SetMessageSink(std::make_shared<GuiMessageSink>());
    std::optional<CMainApp> app(std::in_place);
    auto dialog = std::make_unique<CMainDlg>(app->State);
    QObject::connect(dialog.get(), &CMainDlg::Ending, [&app] { EndDesktopProgram(*app); });
    dialog->show();
    const ApiInfo api = app->State.InterfaceList.front();
    for (int i = 0; i < kAttemptsInFlight; ++i) {
        Threads().Start([api] { SubmitRegistration(api, "example.com"); });
    }
    // Wait (bounded) until the registrar holds as many requests as it serves at once; the rest
    // are sent and wait for their reply.
    const auto limit = Clock::now() + std::chrono::seconds(20);
    while (registrar.RequestCount() < 64 && Clock::now() < limit) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const size_t held = registrar.RequestCount();
    Clock::time_point start;
    QTimer::singleShot(0, dialog.get(), [&] {
        start = Clock::now(); // the user presses Esc
        registrar.ReleaseHeld();
        dialog->reject();
    });
    dialog->exec();
    dialog.reset();
    app.reset();
    const auto exitTime = Clock::now() - start;
    SetMessageSink(nullptr);
    std::printf("exit %.1f %d %zu\n", Ms(exitTime), kAttemptsInFlight, held);
    return 0;
}

std::vector<double> Column(const std::vector<std::vector<double>>& rows, size_t column) {
    std::vector<double> values;
    for (const auto& row : rows) {
        values.push_back(row.at(column));
    }
    std::sort(values.begin(), values.end());
    return values;
}

// Runs this program in `mode` `runs` times and collects the numbers each run printed.
std::vector<std::vector<double>> Collect(const char* self, const char* mode, int runs) {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < runs; ++i) {
        char out[] = "/tmp/regsniper-bench-XXXXXX";
        const int fd = mkstemp(out);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fd, 1);
        std::vector<char*> argv{const_cast<char*>(self), const_cast<char*>(mode), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fd);
        std::ifstream in(out);
        std::string word;
        std::vector<double> row;
        in >> word;
        for (double value; in >> value;) {
            row.push_back(value);
        }
        std::filesystem::remove(out);
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    const auto mainEntered = Clock::now();
    const double beforeMain = MsSinceProcessStart();
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--startup-once") {
        return RunStartup(argc, argv, mainEntered, beforeMain);
    }
    if (mode == "--exit-once") {
        return RunExit(argc, argv);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::PrintLoadAverage("at the start");
    std::vector<std::vector<double>> startups;
    {
        TestWorkDir dir; // the children start in it, as the program starts in its folder
        PrepareWorkDir(dir, "http://127.0.0.1:9");
        startups = Collect("/proc/self/exe", "--startup-once", runs);
    }
    const auto exits = Collect("/proc/self/exe", "--exit-once", runs);
    if (startups.empty() || exits.empty()) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const auto fromStart = Column(startups, 0);
    const auto fromMain = Column(startups, 1);
    const auto beforeMainTimes = Column(startups, 2);
    const auto cpu = Column(startups, 3);
    const auto exit = Column(exits, 0);
    std::printf("platform %s, %d interfaces, %zu runs each\n", std::getenv("QT_QPA_PLATFORM"),
                kInterfaces, startups.size());
    std::printf("start-up to first paint: median %.1f ms (max %.1f) from process start, "
                "median %.1f ms (max %.1f) from main; %.0f ms before main (median, 10 ms clock)\n",
                fromStart[fromStart.size() / 2], fromStart.back(), fromMain[fromMain.size() / 2],
                fromMain.back(), beforeMainTimes[beforeMainTimes.size() / 2]);
    std::printf("processor time to first paint: median %.1f ms (max %.1f)\n", cpu[cpu.size() / 2],
                cpu.back());
    std::printf("exit with %d attempts in flight (%.0f held by the registrar): median %.1f ms "
                "(max %.1f)\n",
                kAttemptsInFlight, Column(exits, 2).front(), exit[exit.size() / 2], exit.back());
    bench::PrintLoadAverage("at the end");
    return 0;
}

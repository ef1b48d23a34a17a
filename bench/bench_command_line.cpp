// The command line as a desktop shortcut or a status bar runs it, timed from
// the exec of the built program: `tickwell --add` against a running program
// with 10,000 items, until the item is in its list; `tickwell --list --count`
// over a file of 100,000 items, until the process has ended.

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "data/FileIO.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RunningItems = 10000;
constexpr int ListedItems = 100000;
TItemsWindow* Window = nullptr;
QTemporaryDir* Runtime = nullptr;

// Starts the built program with `args`, its output thrown away.
pid_t Start(std::vector<std::string> args) {
    args.insert(args.begin(), TICKWELL_BIN);
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_AddFromTheCommandLine(benchmark::State& state) {
    TFrmMain& form = *Window->Form;
    int n = 0;
    for (auto _ : state) {
        const int before = ToDoList->Count();
        const pid_t pid = Start({"--add", "From a shortcut " + std::to_string(++n), "--due",
                                 "tomorrow", "--priority", "70"});
        while (ToDoList->Count() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        if (Finish(pid) != 0)
            state.SkipWithError("tickwell --add failed");
        form.RemoveItem(0, form.CurList->ItemAt(0));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddFromTheCommandLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CountOfALongList(benchmark::State& state) {
    QTemporaryDir data;
    TToDoList items;
    TSettings settings;
    for (int i = 0; i < ListedItems; ++i) {
        items.Add(BenchItem(i));
        settings.CurListIDs.push_back(std::to_string(i));
    }
    std::string error;
    const std::string folder = data.path().toStdString();
    if (!WriteFileAtomic(folder + "/list.cfg", items.FormatText(), &error) ||
        !WriteFileAtomic(folder + "/settings.cfg", settings.FormatText(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        if (Finish(Start({"--data-dir", folder, "--list", "--count"})) != 0)
            state.SkipWithError("tickwell --count failed");
}
BENCHMARK(BM_CountOfALongList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // A channel of its own, away from a Tickwell the user may be running.
    Runtime = new QTemporaryDir;
    setenv("XDG_RUNTIME_DIR", Runtime->path().toLocal8Bit().constData(), 1);
    return RunQtBenchmarks(
        argc, argv,
        [] {
            Window = new TItemsWindow(RunningItems);
            TInstanceReply reply;
            WakeRunningInstance(TInstanceRequest{}, reply);
            SetInstanceHandler(
                [](const TInstanceRequest& request) { return Window->Form->RunCommand(request); });
            // Past the start-up, when the window takes its commands at once.
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents();
        },
        [] {
            SetInstanceHandler(nullptr);
            delete Window;
            delete Runtime;
        });
}

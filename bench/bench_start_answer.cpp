// How long the window leaves an event unanswered after its first paint, with
// 100,000 items read from the disk: the start as the program makes it (the
// window, the baselines of the autosave at the first paint, the work put off
// until then), with a timer of 0 ms ticking from the first paint on. The
// longest gap between two ticks is the longest an event waits; the goal is
// 20 ms. The clock stands days before the items' deadlines: no reminder is
// due (a first start over many overdue items gives them all once, a cost of
// its own). Runs under the offscreen platform.

#include "bench/BenchMain.h"
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "platform/Services.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes the window's first paint, as the event loop delivers it.
class TPaintSeen : public QObject {
public:
    bool Painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        Painted = Painted || event->type() == QEvent::Paint;
        return false;
    }
};

void WriteData(const std::string& dir, int count) {
    std::string list, settings = "object TSettings\r\n  FirstTimeRun = False\r\n  AutoRun = "
                                 "False\r\n  CurListIDs.Strings = (\r\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        list += "<id>" + n + "</id><Ttl>Item number " + n +
                " with a title that wraps onto a second line</Ttl><categ>-1</categ><prio>" +
                std::to_string(i % 101) + "</prio><prog>" + std::to_string(i * 7 % 101) +
                "</prog><crt>45000.5</crt><edt>45001.25</edt><hl>0</hl><deadl>" +
                std::to_string(46000 + i % 40) +
                ".75</deadl><hasdead>1</hasdead><expa>1</expa>\r\n";
        settings += "    '" + n + (i + 1 == count ? "')\r\n" : "'\r\n");
    }
    settings += "end\r\n";
    auto put = [](const std::string& path, const std::string& text) {
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    };
    put(dir + "/list.cfg", list);
    put(dir + "/settings.cfg", settings);
}

void BM_LongestWaitAfterFirstPaint(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    WriteData(dir.path().toStdString(), count);
    TNullTrayIcon tray;
    TNullAutoStart autoStart;
    TFixedClock clock(45990.5);
    std::vector<double> longest;
    for (auto _ : state) {
        ResolveFolders(dir.path().toStdString());
        CreateGlobals();
        Services().Tray = &tray;
        Services().AutoStart = &autoStart;
        Services().Clock = &clock;
        auto form = std::make_unique<TFrmMain>();
        bool settled = false;
        form->OnFirstPaint = [&form, &settled] {
            if (!TakeDataBaselines())
                form->ShowEveryItem();
            settled = true;
        };
        QTimer tick;
        tick.setInterval(0);
        QElapsedTimer elapsed, sinceTick;
        double gap = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        TPaintSeen seen;
        form->installEventFilter(&seen);
        form->show();
        while (!seen.Painted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        form->removeEventFilter(&seen);
        tick.start();
        sinceTick.start();
        elapsed.start();
        while (elapsed.elapsed() < 1000 || !settled)
            QApplication::processEvents(QEventLoop::AllEvents);
        tick.stop();
        longest.push_back(gap);
        state.PauseTiming();
        form.reset();
        Services() = TServices();
        SaveAndFreeGlobals(false);
        state.ResumeTiming();
    }
    // The median start: on a busy machine any start may lose the processor
    // for a while to another program.
    std::sort(longest.begin(), longest.end());
    state.counters["longest_wait_ms"] = longest[longest.size() / 2];
    state.counters["longest_wait_max_ms"] = longest.back();
}

} // namespace

BENCHMARK(BM_LongestWaitAfterFirstPaint)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}

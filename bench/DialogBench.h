#pragma once

// What the dialog benchmarks share: each dialog is opened as the program
// opens it (created, filled, laid out, shown and painted) under the offscreen
// platform; the first opening in the process, which loads fonts, style and
// icons, is printed before the repeated runs.

#include "bench/BenchMain.h"
#include "common/Common.h"
#include "tests/support/GlobalData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using TDialogOpeners = std::vector<std::pair<std::string, std::function<void()>>>;

// Up to the first paint, then away again.
inline void PaintOnce(QWidget& dialog) {
    dialog.show();
    dialog.repaint();
    dialog.hide();
}

// The whole of a benchmark's main: `prepare` runs once the application and the
// data objects (in a temporary folder) exist and names the dialogs to open;
// `finish` runs before the data objects go.
inline int RunDialogBenchmarks(int argc, char** argv,
                               const std::function<TDialogOpeners()>& prepare,
                               const std::function<void()>& finish = {}) {
    // The offscreen platform says at every fixed-size dialog that it has no
    // window manager to tell.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    std::unique_ptr<TGlobalData> data;
    auto setUp = [&] {
        data = std::make_unique<TGlobalData>();
        const TDialogOpeners openers = prepare();
        for (const auto& [name, open] : openers) {
            QElapsedTimer timer;
            timer.start();
            open();
            std::printf("first opening %-24s %8.2f ms\n", name.c_str(), timer.nsecsElapsed() / 1e6);
        }
        for (const auto& [name, open] : openers)
            benchmark::RegisterBenchmark(("BM_OpenDialog/" + name).c_str(),
                                         [open = open](benchmark::State& state) {
                                             for (auto _ : state)
                                                 open();
                                         })
                ->Unit(benchmark::kMillisecond);
    };
    auto tearDown = [&] {
        if (finish)
            finish();
        data.reset();
    };
    return RunQtBenchmarks(argc, argv, setUp, tearDown);
}

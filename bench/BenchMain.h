#pragma once

// The main of every benchmark that needs a QApplication: the offscreen
// platform unless one is chosen, the benchmark's own flags, and the window
// objects set up after the application exists and freed before it goes.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                           const std::function<void()>& tearDown = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (setUp)
        setUp();
    benchmark::RunSpecifiedBenchmarks();
    if (tearDown)
        tearDown();
    benchmark::Shutdown();
    return 0;
}

// The settings dialog from the request to its first paint, on each of its
// tabs: created, filled from the settings, laid out, shown and painted under
// the offscreen platform. The first opening in the process (fonts, style and
// icons loaded on first use) is printed before the repeated runs.

#include "app/Common.h"
#include "forms/Form_Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void OpenSettings(int tab) {
    TFrmSettings dialog;
    dialog.LoadSettings(*Settings);
    dialog.PageControl->setCurrentIndex(tab);
    dialog.show();
    dialog.repaint();
    dialog.hide();
}

void BM_OpenSettingsDialog(benchmark::State& state) {
    const int tab = static_cast<int>(state.range(0));
    for (auto _ : state)
        OpenSettings(tab);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform says at every fixed-size dialog that it has no
    // window manager to tell.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    ResolveFolders(dir.path().toStdString());
    CreateGlobals();
    QElapsedTimer timer;
    timer.start();
    OpenSettings(0);
    std::printf("first opening Settings           %8.2f ms\n", timer.nsecsElapsed() / 1e6);
    benchmark::RegisterBenchmark("BM_OpenSettingsDialog", BM_OpenSettingsDialog)
        ->Arg(0)
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SaveAndFreeGlobals(false);
    return 0;
}

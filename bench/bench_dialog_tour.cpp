// The tour and the about box from the request to their first paint: created,
// filled (the tour draws its pictures from the list window), laid out, shown
// and painted under the offscreen platform. The first opening in the process
// is printed before the repeated runs.

#include "app/Common.h"
#include "forms/Form_About.h"
#include "forms/Form_Main.h"
#include "forms/Form_Tour.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

void Paint(QWidget& dialog) {
    dialog.show();
    dialog.repaint();
    dialog.hide();
}

void OpenTour() {
    TFrmTour tour;
    Paint(tour);
    tour.FFinished = true; // no question when it goes
}

void OpenAbout() {
    TFrmAbout box;
    Paint(box);
}

const std::map<std::string, std::function<void()>>& Dialogs() {
    static const std::map<std::string, std::function<void()>> dialogs = {
        {"Tour", [] { OpenTour(); }},
        {"AboutBox", [] { OpenAbout(); }},
    };
    return dialogs;
}

void BM_OpenDialog(benchmark::State& state, const std::string& name) {
    const auto& open = Dialogs().at(name);
    for (auto _ : state)
        open();
}

} // namespace

int main(int argc, char** argv) {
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
    // The list window the tour's pictures are drawn from, with sample items.
    QTemporaryDir dir;
    ResolveFolders(dir.path().toStdString());
    CreateGlobals();
    Settings->FirstTimeRun = false;
    for (int id = 0; id < 5; ++id) {
        auto* item = new TToDoItem;
        item->ID = id;
        item->Title = "Renew the car insurance";
        item->CategoryID = -1;
        item->Priority = 20 * id;
        item->Progress = 10 * id;
        ToDoList->Add(item);
        Settings->CurListIDs.push_back(std::to_string(id));
    }
    auto main = std::make_unique<TFrmMain>(TMainWindowServices{});
    main->show();
    for (const auto& [name, open] : Dialogs()) {
        QElapsedTimer timer;
        timer.start();
        open();
        std::printf("first opening %-18s %8.2f ms\n", name.c_str(), timer.nsecsElapsed() / 1e6);
    }
    for (const auto& [name, open] : Dialogs())
        benchmark::RegisterBenchmark(("BM_OpenDialog/" + name).c_str(), BM_OpenDialog, name)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    main.reset();
    SaveAndFreeGlobals(false);
    return 0;
}

// The category manager from the request to its first paint, with 30 nested
// categories: created, filled, laid out, shown and painted under the offscreen
// platform. The first opening in the process is printed before the repeated runs.

#include "app/Common.h"
#include "forms/Form_Category.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Five top-level categories, each with a child that has four children of its own.
void FillCategories() {
    const char* tops[] = {"Work", "Home", "Garden", "Travel", "Health"};
    int id = 0;
    for (const char* top : tops) {
        const int topID = id;
        auto add = [&id](const std::string& name, int parent) {
            auto* c = new TCategoryItem;
            c->Name = name;
            c->ParentID = parent;
            c->ID = id++;
            c->Shown = id % 3 != 0;
            CategoryList->Add(c);
        };
        add(top, -1);
        const int middle = id;
        add(std::string(top) + " projects", topID);
        for (int k = 1; k <= 4; ++k)
            add("Part " + std::to_string(k), middle);
    }
}

void Open() {
    TFrmCategory dialog;
    dialog.LoadCategories();
    dialog.show();
    dialog.repaint();
    dialog.hide();
}

void BM_OpenCategoryDialog(benchmark::State& state) {
    for (auto _ : state)
        Open();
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
    FillCategories();
    std::printf("%d categories\n", CategoryList->Count());

    QElapsedTimer timer;
    timer.start();
    Open();
    std::printf("first opening CategoryDialog %8.2f ms\n", timer.nsecsElapsed() / 1e6);
    benchmark::RegisterBenchmark("BM_OpenDialog/CategoryDialog", BM_OpenCategoryDialog)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SaveAndFreeGlobals(false);
    return 0;
}

// The item editor from the request to its first paint: created, loaded with
// an item and the category list, laid out, shown and painted under the
// offscreen platform. The first opening in the process is printed first.

#include "app/Common.h"
#include "forms/Form_Item.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void AddCategory(const char* name, int id, int parent) {
    auto* category = new TCategoryItem;
    category->Name = name;
    category->ID = id;
    category->ParentID = parent;
    category->Shown = true;
    CategoryList->Add(category);
}

TToDoItem Sample() {
    TToDoItem item;
    item.Title = "Renew the car insurance";
    item.CategoryID = 3;
    item.Priority = 70;
    item.Progress = 40;
    item.HasDeadline = true;
    item.Deadline = EncodeDateTime(2026, 12, 18, 18, 0);
    return item;
}

void OpenEditor() {
    TFrmItem dialog;
    dialog.setWindowTitle(QStringLiteral("Edit a to-do item"));
    dialog.LoadItem(Sample(), SystemClock().Now());
    dialog.show();
    dialog.repaint();
    dialog.hide();
}

void BM_OpenItemEditor(benchmark::State& state) {
    for (auto _ : state)
        OpenEditor();
}
BENCHMARK(BM_OpenItemEditor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ResolveFolders(dir.path().toStdString());
    CreateGlobals();
    const char* names[] = {"Home", "Garden", "Work", "Calls", "Shopping", "Car", "Health"};
    for (int i = 0; i < 7; ++i)
        AddCategory(names[i], i, i == 1 ? 0 : i == 3 ? 2 : -1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QElapsedTimer timer;
    timer.start();
    OpenEditor();
    std::printf("first opening item editor %8.2f ms\n", timer.nsecsElapsed() / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SaveAndFreeGlobals(false);
    return 0;
}

// The item editor from the request to its first paint: created, loaded with
// an item and the category list, laid out, shown and painted under the
// offscreen platform. The first opening in the process is printed first.

#include "bench/DialogBench.h"
#include "common/Common.h"
#include "forms/Form_Item.h"
#include "tests/support/Builders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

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
    PaintOnce(dialog);
}

} // namespace

int main(int argc, char** argv) {
    return RunDialogBenchmarks(argc, argv, [] {
        const char* names[] = {"Home", "Garden", "Work", "Calls", "Shopping", "Car", "Health"};
        for (int i = 0; i < 7; ++i)
            Category()
                .Id(i)
                .Name(names[i])
                .Parent(i == 1   ? 0
                        : i == 3 ? 2
                                 : -1)
                .AddTo(*CategoryList);
        return TDialogOpeners{{"ItemEditor", [] { OpenEditor(); }}};
    });
}

// The category manager from the request to its first paint, with 30 nested
// categories: created, filled, laid out, shown and painted under the offscreen
// platform. The first opening in the process is printed before the repeated runs.

#include "bench/DialogBench.h"
#include "common/Common.h"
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
    PaintOnce(dialog);
}

} // namespace

int main(int argc, char** argv) {
    return RunDialogBenchmarks(argc, argv, [] {
        FillCategories();
        std::printf("%d categories\n", CategoryList->Count());
        return TDialogOpeners{{"CategoryDialog", [] { Open(); }}};
    });
}

// The settings dialog from the request to its first paint, on each of its
// tabs: created, filled from the settings, laid out, shown and painted under
// the offscreen platform. The first opening in the process (fonts, style and
// icons loaded on first use) is printed before the repeated runs.

#include "bench/DialogBench.h"
#include "common/Common.h"
#include "forms/Form_Settings.h"
#include "ui_Form_Settings.h"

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
    dialog.Controls().PageControl->setCurrentIndex(tab);
    PaintOnce(dialog);
}

} // namespace

int main(int argc, char** argv) {
    return RunDialogBenchmarks(argc, argv, [] {
        return TDialogOpeners{
            {"Settings/Cosmetics", [] { OpenSettings(0); }},
            {"Settings/ItemFields", [] { OpenSettings(1); }},
            {"Settings/Miscellaneous", [] { OpenSettings(2); }},
        };
    });
}

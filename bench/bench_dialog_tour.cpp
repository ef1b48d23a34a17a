// The tour and the about box from the request to their first paint: created,
// filled (the tour draws its pictures from the list window), laid out, shown
// and painted under the offscreen platform. The first opening in the process
// is printed before the repeated runs.

#include "bench/DialogBench.h"
#include "common/Common.h"
#include "forms/Form_About.h"
#include "forms/Form_Main.h"
#include "forms/Form_Tour.h"
#include "platform/Services.h"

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

void OpenTour() {
    TFrmTour tour;
    PaintOnce(tour);
    tour.FFinished = true; // no question when it goes
}

void OpenAbout() {
    TFrmAbout box;
    PaintOnce(box);
}

// The list window the tour's pictures are drawn from, with sample items.
std::unique_ptr<TFrmMain> MainWindow;

} // namespace

int main(int argc, char** argv) {
    return RunDialogBenchmarks(
        argc, argv,
        [] {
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
            Services() = TServices();
            MainWindow = std::make_unique<TFrmMain>();
            MainWindow->show();
            return TDialogOpeners{{"Tour", [] { OpenTour(); }}, {"AboutBox", [] { OpenAbout(); }}};
        },
        [] { MainWindow.reset(); });
}

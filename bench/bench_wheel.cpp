// The wheel over a long list on the real window: how many notches of a wheel
// kept turning take the view from the top of the list to its end, at the
// desktop's default of three lines a notch, and so how long a user turns it.
// The time measured is what the window spends on those notches. Runs under
// the offscreen platform.

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "widgets/Class_ItemsPanel.h"

#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A sweep is under two seconds of turning: at 20 notches a second (a finger
// turning a notched wheel steadily), 40 notches.
constexpr double TurningLimitSeconds = 2.0;

// Arguments: the items, and the notches a second the wheel is turned at.
void BM_WheelTopToEnd(benchmark::State& state) {
    TItemsWindow window(static_cast<int>(state.range(0)));
    const int notchesPerSecond = static_cast<int>(state.range(1));
    TItemsPanel* column = window.Form->PnlItems;
    const QPointF inside(column->geometry().center());
    std::uint64_t ms = 1000;
    int notches = 0;
    int end = 0;
    for (auto _ : state) {
        column->SetScrollTop(0);
        ms += 5000; // a pause before each sweep
        notches = 0;
        for (int before = 1; before != column->ScrollTop();) {
            before = column->ScrollTop();
            QWheelEvent wheel(inside, window.Form->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            wheel.setTimestamp(ms);
            QApplication::sendEvent(window.Form.get(), &wheel);
            QApplication::processEvents(); // the repaint of each step
            ms += static_cast<std::uint64_t>(1000 / notchesPerSecond);
            ++notches;
        }
        end = column->ScrollTop();
    }
    const int moving = notches - 1; // the last one found the end
    const double seconds = static_cast<double>(moving) / notchesPerSecond;
    state.counters["notches"] = moving;
    state.counters["turning_s"] = seconds;
    state.counters["list_px"] = column->ContentBottom() - end;
    if (end >= 0 || column->ContentBottom() > column->height())
        state.SkipWithError("the sweep did not reach the end of the list");
    else if (seconds >= TurningLimitSeconds)
        state.SkipWithError("the wheel takes two seconds or more to reach the end");
}

} // namespace

BENCHMARK(BM_WheelTopToEnd)->Args({20000, 20})->Args({20000, 10})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}

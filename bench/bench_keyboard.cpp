// The list from the keyboard on the real window: moving the current item with
// its scroll and repaint, one keystroke of find as you type, and a screen
// reader's first look at a long list. Runs under the offscreen platform.

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "widgets/Class_ItemsPanel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// One Down key from the middle of the list: the current item moves, the
// column scrolls to show it whole and repaints.
void BM_MoveCurrentItem(benchmark::State& state) {
    TItemsWindow window(static_cast<int>(state.range(0)));
    TItemsPanel* column = window.Form->PnlItems;
    column->setFocus();
    const int middle = column->Count() / 2;
    column->SetCurrent(middle);
    column->repaint();
    int steps = 0;
    for (auto _ : state) {
        // Back up the list now and then, so the moves stay in the middle.
        Key(column, steps++ % 200 < 100 ? Qt::Key_Down : Qt::Key_Up);
        column->repaint();
    }
    benchmark::DoNotOptimize(column->Current());
}

// One keystroke in the find box: the text grows by a letter, or loses it.
void BM_FindKeystroke(benchmark::State& state) {
    TItemsWindow window(static_cast<int>(state.range(0)));
    window.Form->StartFind();
    QLineEdit* box = window.Form->EdtFind;
    box->setText(QStringLiteral("item 1"));
    bool longer = true;
    for (auto _ : state) {
        box->setText(longer ? QStringLiteral("item 12") : QStringLiteral("item 1"));
        window.Form->PnlItems->repaint();
        longer = !longer;
    }
    benchmark::DoNotOptimize(window.Form->PnlItems->Count());
}

// A reader's first query: the column's interface, its children's count, the
// current item with its name, description and bars.
void BM_AccessibleFirstQuery(benchmark::State& state) {
    TItemsWindow window(static_cast<int>(state.range(0)));
    TItemsPanel* column = window.Form->PnlItems;
    for (auto _ : state) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(column);
        const int count = list->childCount();
        QAccessibleInterface* item = list->child(count / 2);
        benchmark::DoNotOptimize(item->text(QAccessible::Name));
        benchmark::DoNotOptimize(item->text(QAccessible::Description));
        benchmark::DoNotOptimize(item->child(0)->valueInterface()->currentValue());
        state.PauseTiming();
        // Forgotten again, so every round is a first query.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(list));
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MoveCurrentItem)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindKeystroke)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccessibleFirstQuery)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}

// Each dialog from the request to its first paint: created, filled, laid out,
// shown and painted under the offscreen platform. The first opening in the
// process (fonts, style and icons loaded on first use) is printed before the
// repeated runs.

#include "app/Common.h"
#include "data/DateTime.h"
#include "forms/Form_DueBy.h"
#include "forms/Form_Input.h"
#include "forms/Form_Msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

void Paint(QWidget& dialog) {
    dialog.show();
    dialog.repaint();
    dialog.hide();
}

void OpenMessage(TMsgKind kind, bool check) {
    TFrmMsg box;
    box.SetKind(kind);
    box.SetMessageText(QString::fromStdString(FormatMessage(
        "Item \"%s\" was added to category \"%s\", which is hidden.\r\nShow it with the "
        "categories button.",
        {"Renew the car insurance", "Home > Garden"})));
    if (check) {
        box.ChkBx->setText(QStringLiteral("Do not show this message again"));
        box.SetCheckVisible(true);
    }
    box.SetDefaultYes(false);
    Paint(box);
}

void OpenInput() {
    TFrmInput dialog;
    dialog.setWindowTitle(QStringLiteral("Add Category"));
    dialog.EdtInputLabel->setText(QStringLiteral("Category name:"));
    dialog.EdtInput->setText(QStringLiteral("Garden"));
    Paint(dialog);
}

void OpenDueBy() {
    TFrmDueBy dialog(SystemClock());
    Paint(dialog);
}

const std::map<std::string, std::function<void()>>& Dialogs() {
    static const std::map<std::string, std::function<void()>> dialogs = {
        {"MsgInfo", [] { OpenMessage(mkInformation, false); }},
        {"MsgInfoWithCheck", [] { OpenMessage(mkInformation, true); }},
        {"MsgError", [] { OpenMessage(mkError, false); }},
        {"MsgConfirm", [] { OpenMessage(mkConfirmation, false); }},
        {"InputDialog", [] { OpenInput(); }},
        {"DueBy", [] { OpenDueBy(); }},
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
    // The offscreen platform says at every fixed-size dialog that it has no
    // window manager to tell.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    ResolveFolders(data.path().toStdString());
    CreateGlobals();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The first opening of each dialog in this process, before any warm-up.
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
    SaveAndFreeGlobals(false);
    return 0;
}

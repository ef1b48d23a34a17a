// Each dialog from the request to its first paint: created, filled, laid out,
// shown and painted under the offscreen platform. The first opening in the
// process (fonts, style and icons loaded on first use) is printed before the
// repeated runs.

#include "bench/DialogBench.h"
#include "common/Common.h"
#include "data/DateTime.h"
#include "forms/Form_DueBy.h"
#include "forms/Form_Input.h"
#include "forms/Form_Msg.h"
#include "ui_Form_DueBy.h"
#include "ui_Form_Input.h"
#include "ui_Form_Msg.h"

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

void OpenMessage(TMsgKind kind, bool check) {
    TFrmMsg box;
    box.SetKind(kind);
    box.SetMessageText(QString::fromStdString(FormatMessage(
        "Item \"%s\" was added to category \"%s\", which is hidden.\r\nShow it with the "
        "categories button.",
        {"Renew the car insurance", "Home > Garden"})));
    if (check) {
        box.Controls().ChkBx->setText(QStringLiteral("Do not show this message again"));
        box.SetCheckVisible(true);
    }
    box.SetDefaultYes(false);
    PaintOnce(box);
}

void OpenInput() {
    TFrmInput dialog;
    dialog.setWindowTitle(QStringLiteral("Add Category"));
    dialog.Controls().EdtInputLabel->setText(QStringLiteral("Category name:"));
    dialog.Controls().EdtInput->setText(QStringLiteral("Garden"));
    PaintOnce(dialog);
}

void OpenDueBy() {
    TFrmDueBy dialog(SystemClock());
    PaintOnce(dialog);
}

} // namespace

int main(int argc, char** argv) {
    return RunDialogBenchmarks(argc, argv, [] {
        return TDialogOpeners{
            {"MsgInfo", [] { OpenMessage(mkInformation, false); }},
            {"MsgInfoWithCheck", [] { OpenMessage(mkInformation, true); }},
            {"MsgError", [] { OpenMessage(mkError, false); }},
            {"MsgConfirm", [] { OpenMessage(mkConfirmation, false); }},
            {"InputDialog", [] { OpenInput(); }},
            {"DueBy", [] { OpenDueBy(); }},
        };
    });
}

/*
 * Carries choices from the settings dialog and the theme menu into Settings, then into the window,
 * and both paths emit DataChanged. After the dialog, the autostart entry is rewritten only if
 * AutoRun differs.
 */
#include "common/Common.h"
#include "data/Themes.h"
#include "forms/Form_Main.h"
#include "forms/Form_Settings.h"
#include "platform/AutoStart.h"
#include "platform/Services.h"

#include <QAction>
#include <QMenu>

#include <cstdio>

void TFrmMain::SpdBtnSettingsClick() {
    if (FormAlreadyOpen(TFrmSettings::staticMetaObject))
        return;
    // Read before the dialog runs, as the old value is needed for the comparison below.
    const bool autoRun = Settings->AutoRun;
    if (!ShowSettingsDialog(Clock()))
        return;
    ApplySettings();
    // RemindersOn and RemindLead may differ now, and no undo step re-arms the timer for that.
    ArmReminders();
    emit DataChanged();
    // The entry follows at once rather than only at the end, so that a
    // session that ends badly does not start the program against the choice.
    if (Settings->AutoRun != autoRun)
        UpdateAutoStart();
}

void TFrmMain::UpdateAutoStart() {
    if (!Services().AutoStart)
        return;
    std::string error;
    bool ok = Settings->AutoRun ? Services().AutoStart->Enable(Services().ProgramPath, &error)
                                : Services().AutoStart->Disable(&error);
    // A failure is only reported; Settings->AutoRun keeps the choice.
    if (!ok)
        std::fprintf(stderr, "Tickwell: cannot update the autostart entry: %s\n", error.c_str());
}

void TFrmMain::CreateThemeMenu(QMenu* menu) {
    for (size_t i = 0; i < Themes().size(); ++i) {
        QAction* entry = menu->addAction(QString::fromLatin1(Themes()[i].Caption));
        // The position in Themes() is how ChangeTheme finds the colors again.
        entry->setData(static_cast<int>(i));
        connect(entry, &QAction::triggered, this, [this, entry] { ChangeTheme(entry); });
    }
}

void TFrmMain::ChangeTheme(const QAction* entry) {
    bool ok = false;
    const int index = entry->data().toInt(&ok);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (ok && index >= 0 && static_cast<size_t>(index) < Themes().size()) {
        const TTheme& theme = Themes()[static_cast<size_t>(index)];
        SetThemeColors(theme.BorderColor, theme.BackColor, theme.HighlightColor);
    }
    ApplyColors();
    emit DataChanged();
}

void TFrmMain::SetThemeColors(TColor border, TColor back, TColor highlight) {
    Settings->BorderColor = border;
    Settings->BackColor = back;
    Settings->HighlightColor = highlight;
}

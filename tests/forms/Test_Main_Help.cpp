/*
 * Chooses the entries of the extras and tray menus and checks what each one does, then covers the
 * tour at the first start and a second start while a dialog is open. The menu test is a table from
 * entry path to check, compared in both directions so that menus and table cannot drift apart.
 * Modal dialogs block the code that opens them, so a handler is registered with OnModal beforehand
 * and closes the dialog from inside. Null services record requests for help, files and balloons,
 * and the checks read those records.
 */
#include "common/Common.h"
#include "data/Themes.h"
#include "forms/Form_About.h"
#include "forms/Form_Main.h"
#include "forms/Form_Tour.h"
#include "platform/FileDialogs.h"
#include "platform/HelpViewer.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullFileDialogs.h"
#include "tests/mock/NullHelpViewer.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "tests/support/LinkRecorder.h"
#include "ui_Form_About.h"
#include "ui_Form_Tour.h"

#include <QMenu>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// Every entry of a menu and its submenus, by path ("Help/User Manual").
std::map<QString, QAction*> Entries(const QMenu* menu, const QString& prefix = QString()) {
    // Submenus are walked recursively and do not appear themselves, only their entries. A caption
    // may contain a slash of its own, as in "Import / Export/Load List from ...", so a path is
    // compared whole and never split.
    std::map<QString, QAction*> entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString path = prefix + action->text();
        if (action->menu())
            entries.merge(Entries(action->menu(), path + QLatin1Char('/')));
        else
            entries[path] = action;
    }
    return entries;
}

// What a dialog that `trigger` opens is, closed again at once.
QString DialogOpenedBy(const std::function<void()>& trigger) {
    // Stays empty when no dialog opens, which matches no class name. The handler writes to this
    // local, which works because trigger() comes back only once the dialog is closed. For the
    // tour, FFinished is set before close(), as in the other tour handlers here.
    QString opened;
    OnModal([&](QWidget* dialog) {
        opened = QString::fromLatin1(dialog->metaObject()->className());
        if (auto* tour = qobject_cast<TFrmTour*>(dialog))
            tour->FFinished = true;
        dialog->close();
    });
    trigger();
    return opened;
}

TToDoItem* AddItem(int id, bool expanded) {
    return Item().Id(id).Title("Item").Expanded(expanded).AddTo(*ToDoList);
}

} // namespace

class TestMainHelp : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullHelpViewer FHelp;
    TNullFileDialogs FFiles;

    // Help is not set here but in init, and cleared again in cleanup. The menus are not prepared
    // either, so a test that reads them calls EnsureMenus itself.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.FileDialogs = &FFiles;
        return std::make_unique<TFrmMain>();
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        Services().Help = &FHelp;
    }

    void cleanup() {
        Services().Help = nullptr;
        FData.reset();
        // Comes last because a failed QCOMPARE returns at once, and the data must be gone by then.
        QCOMPARE(ForcedCloses, 0);
    }

    // Each row: an entry of the extras or tray menu and what choosing it must
    // do. Every entry is enabled and has a row.
    void everyEntryOfTheExtrasAndTrayMenusDoesWhatItSays() {
        using TCheck = std::function<void(TFrmMain&, QAction*)>;
        TLinkRecorder links;
        const TCheck aboutBox = [](TFrmMain&, QAction* entry) {
            QCOMPARE(DialogOpenedBy([entry] { entry->trigger(); }), QStringLiteral("TFrmAbout"));
        };
        const TCheck tour = [](TFrmMain&, QAction* entry) {
            QCOMPARE(DialogOpenedBy([entry] { entry->trigger(); }), QStringLiteral("TFrmTour"));
        };
        const TCheck manual = [this](TFrmMain&, QAction* entry) {
            FHelp.LastRequest.clear();
            entry->trigger();
            QVERIFY(QString::fromStdString(FHelp.LastRequest).endsWith("manual.chm::/index.htm"));
        };
        const TCheck website = [&links](TFrmMain&, QAction* entry) {
            links.Opened.clear();
            entry->trigger();
            QCOMPARE(links.Opened, QStringList({"https://tickwell.example.org/"}));
        };
        const TCheck support = [&links](TFrmMain&, QAction* entry) {
            links.Opened.clear();
            entry->trigger();
            QCOMPARE(links.Opened, QStringList({"mailto:support@tickwell.example.org"}));
        };
        // Works from either starting state and triggers twice, so the setting is back as it was
        // for the next row.
        const TCheck topMost = [](TFrmMain&, QAction* entry) {
            const bool before = Settings->TopMost;
            entry->trigger();
            QCOMPARE(Settings->TopMost, !before);
            QCOMPARE(entry->isChecked(), !before);
            entry->trigger();
            QCOMPARE(Settings->TopMost, before);
        };
        // Folds both items first, so that the entry has something to change; foldAll does the
        // reverse.
        const TCheck expandAll = [](TFrmMain& form, QAction* entry) {
            form.ExpandFoldList(false);
            entry->trigger();
            QVERIFY(ToDoList->ItemAt(0)->Expanded && ToDoList->ItemAt(1)->Expanded);
        };
        const TCheck foldAll = [](TFrmMain& form, QAction* entry) {
            form.ExpandFoldList(true);
            entry->trigger();
            QVERIFY(!ToDoList->ItemAt(0)->Expanded && !ToDoList->ItemAt(1)->Expanded);
        };
        // The form has to be hidden first, otherwise it would be visible whatever the entry did.
        const TCheck bringToFront = [](TFrmMain& form, QAction* entry) {
            form.LblMinClick();
            QVERIFY(!form.isVisible());
            entry->trigger();
            QVERIFY(form.isVisible());
        };
        const TCheck exitApp = [](TFrmMain&, QAction* entry) {
            // The program's own loop, which ends; a plain QEventLoop would
            // leave every later exec() ending at once.
            QTimer::singleShot(0, entry, &QAction::trigger);
            // If the entry does not end the loop, this does after three seconds with code 99, so
            // the comparison with 0 fails instead of the test hanging.
            QTimer::singleShot(3000, [] { QCoreApplication::exit(99); });
            QCOMPARE(QApplication::exec(), 0);
        };
        const TCheck theme = [](TFrmMain&, QAction* entry) {
            // All three colours get the same filler value, so the entry has to write each of them.
            // The expected theme is looked up by the entry's caption, which lets one check serve
            // all the theme rows.
            Settings->BorderColor = Settings->BackColor = Settings->HighlightColor = 0x123456;
            entry->trigger();
            const TTheme* chosen = ThemeByCaption(entry->text().toStdString());
            QVERIFY(chosen);
            QCOMPARE(Settings->BorderColor, chosen->BorderColor);
            QCOMPARE(Settings->BackColor, chosen->BackColor);
            QCOMPARE(Settings->HighlightColor, chosen->HighlightColor);
        };
        // The file choosers are cancelled: nothing is written or read.
        const auto fileChooser = [this](const char* title, bool save) {
            // Builds a check for one title and direction. These are captured by value because the
            // check runs long after fileChooser has returned. Asked is cleared first, so exactly
            // one request must come from this entry.
            return [this, title, save](TFrmMain&, QAction* entry) {
                const int itemCount = ToDoList->Count();
                FFiles.Asked.clear();
                entry->trigger();
                QCOMPARE(FFiles.Asked.size(), size_t(1));
                QCOMPARE(FFiles.Asked[0].Request.Title, QString::fromLatin1(title));
                QCOMPARE(FFiles.Asked[0].Save, save);
                QCOMPARE(ToDoList->Count(), itemCount);
            };
        };
        const TCheck loadList = [](TFrmMain&, QAction* entry) {
            // The purge question comes first; closing it answers No.
            QCOMPARE(DialogOpenedBy([entry] { entry->trigger(); }), QStringLiteral("TFrmMsg"));
            QCOMPARE(ToDoList->Count(), 2);
        };
        const std::map<QString, TCheck> extrasRows = {
            {"Import / Export/Save the Current List as ...",
             fileChooser("Save the current list as ...", true)},
            {"Import / Export/Save All Items as ...", fileChooser("Save all items as ...", true)},
            {"Import / Export/Load List from ...", loadList},
            {"Import / Export/Append List from ...", fileChooser("Append list from ...", false)},
            {"Import / Export/Export as Text File", fileChooser("Export as text file ...", true)},
            {"Import / Export/Import Calendar File ...",
             fileChooser("Import calendar file ...", false)},
            {"Expand / Fold/Expand All", expandAll},
            {"Change Theme/Blue wave", theme},
            {"Change Theme/Greenery", theme},
            {"Change Theme/Golden autumn", theme},
            {"Change Theme/Metallic", theme},
            {"Change Theme/Warm embrace", theme},
            {"Expand / Fold/Fold All", foldAll},
            {"Always on Top", topMost},
            {"About", aboutBox},
            {"Help/User Manual", manual},
            {"Help/Getting Started Tour", tour},
            {"Help/Product Online", website},
            {"Help/Technical Support", support},
            {"Exit", exitApp},
        };
        const std::map<QString, TCheck> trayRows = {
            {"Bring to Front", bringToFront},
            {"Always on Top", topMost},
            {"About", aboutBox},
            {"Help/User Manual", manual},
            {"Help/Getting Started Tour", tour},
            {"Help/Product Online", website},
            {"Help/Technical Support", support},
            {"Exit", exitApp},
        };
        // One item starts expanded and one folded. loadList relies on there being exactly two.
        AddItem(0, true);
        AddItem(1, false);
        Settings->CurListIDs = {"0", "1"};
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->EnsureMenus();
        for (auto [menu, rows] :
             {std::pair{form->PopExtras, &extrasRows}, std::pair{form->PopTray, &trayRows}}) {
            // Entries come sorted by path, so "Exit" is not the last row: the fold, help and
            // import rows run after it on the same form. A check therefore has to leave the form
            // usable.
            for (const auto& [path, entry] : Entries(menu)) {
                // Their captions follow the history (Test_Main_Undo).
                if (entry == form->PopExtrasUndo || entry == form->PopExtrasRedo)
                    continue;
                auto row = rows->find(path);
                QVERIFY2(row != rows->end(), qPrintable(path + " has no row"));
                QVERIFY2(entry->isEnabled(), qPrintable(path + " is disabled"));
                row->second(*form, entry);
                // A failed check inside a row returns only from that row's function. The state is
                // asked here to name the entry and then leave the test, before later rows run on
                // what the failed one left behind.
                if (QTest::currentTestFailed())
                    qWarning("while checking %s", qPrintable(path));
                QVERIFY(!QTest::currentTestFailed());
            }
            // Every row names an entry that is there.
            const auto entries = Entries(menu);
            // The other direction: a row whose entry was renamed or removed would otherwise never
            // run and go unnoticed.
            for (const auto& row : *rows)
                QVERIFY2(entries.count(row.first), qPrintable(row.first + " is missing"));
        }
    }

    void theTourOpensAtTheFirstStartOnly() {
        Settings->FirstTimeRun = true;
        bool flagClearedWhileShown = false;
        bool windowShownBehind = false;
        std::unique_ptr<TFrmMain> form;
        // Registered before the form exists. The variable form is set only when Make has returned,
        // so windowShownBehind becomes true only if the tour opens after construction, out of the
        // event loop that QTRY_VERIFY runs, with the main window already visible.
        OnModal([&](QWidget* dialog) {
            flagClearedWhileShown = !Settings->FirstTimeRun;
            windowShownBehind = form && form->isVisible();
            QVERIFY(qobject_cast<TFrmTour*>(dialog));
            qobject_cast<TFrmTour*>(dialog)->FFinished = true;
            dialog->close();
        });
        form = Make();
        QTRY_VERIFY(flagClearedWhileShown);
        QVERIFY(windowShownBehind);
        form.reset();

        // The next start opens no tour.
        auto again = Make();
        // Gives a tour that is opened from the event loop time to appear. FirstTimeRun is left as
        // the first start set it, which is what this part depends on.
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aSecondStartWhileADialogIsOpenShowsTheBalloonOnly() {
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (bool tour : {true, false}) {
            FTray.BalloonTitle.clear();
            bool stillOpen = false;
            int page = -1;
            OnModal([&](QWidget* dialog) {
                if (auto* t = qobject_cast<TFrmTour*>(dialog)) {
                    // Moves the tour off its first page, so that a restart of the tour by
                    // InstanceNotify would show as a changed index. The -1 above cannot pass for
                    // page 2 if this branch is not reached.
                    t->Controls().PgCtrl->setCurrentIndex(2);
                    form->InstanceNotify();
                    page = t->Controls().PgCtrl->currentIndex();
                    t->FFinished = true;
                } else {
                    form->InstanceNotify();
                }
                // Has to be read before close(), and asks for the active modal widget as well, so
                // another dialog opened on top would count as a failure.
                stillOpen = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
                dialog->close();
            });
            // Both calls return only after the handler has closed the dialog, so the captured
            // locals are still alive and filled in for the comparisons below.
            if (tour)
                form->OpenTour();
            else
                form->OpenAbout();
            QCOMPARE(FTray.BalloonTitle, QStringLiteral("Tickwell Already Loaded"));
            QVERIFY(stillOpen);
            if (tour)
                QCOMPARE(page, 2);
        }
    }
};

QTEST_MAIN(TestMainHelp)
#include "Test_Main_Help.moc"

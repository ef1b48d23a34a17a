/*
 * Checks the help viewer against the manual that the build makes, and against missing, replaced
 * and damaged copies. A request goes from OpenHelpTopic, which adds the topic to the manual's
 * path, through Services().Help to the viewer and its window. ProgramDir decides where the manual
 * is looked for, so a test points it at a temporary folder to set up a case. Links that leave the
 * manual go to a callback, which here records them and opens nothing. Both ProgramDir and
 * Services().Help are global and are set before and cleared after each test.
 */
#include "common/Common.h"
#include "platform/HelpViewer.h"
#include "platform/Services.h"
#include "tests/mock/NullHelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

namespace {

// The manual lies beside the program, whose path the build passes in as TICKWELL_BIN.
QString BuiltManualDir() {
    return QFileInfo(QStringLiteral(TICKWELL_BIN)).absolutePath();
}

// ProgramDir must end in a slash, since file names are appended to it directly. The name is
// encoded as the file system wants it.
std::string FolderOf(const QString& dir) {
    return QFile::encodeName(dir).toStdString() + "/";
}

// Without markup, so the tests can look for words as a reader sees them.
QString PageText(THelpWindow* window) {
    return window->Browser()->document()->toPlainText();
}

// Clicks the first link to `href` in the page, as a user would.
bool ClickLink(QTextBrowser* browser, const QString& href) {
    QTextDocument* doc = browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            // The address is compared as the page has it: a relative "settings.htm" is not
            // resolved first.
            if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(doc);
            // The middle of the link's text, so that the click does not land on its edge.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->setTextCursor(cursor);
            // Scrolls first and asks for the position afterwards: cursorRect is relative to the
            // visible part, and a click outside it would miss the link.
            browser->ensureCursorVisible();
            QPoint point = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
            return true;
        }
    }
    // No such link, which makes the caller's QVERIFY fail.
    return false;
}

// Searches all levels from the top down and returns the first entry with this name, or null.
QTreeWidgetItem* ContentsItem(QTreeWidget* tree, const QString& name) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

// Compiles a one-page manual into `dir` with the same compiler as the build.
bool BuildManual(const QString& dir, const QByteArray& body) {
    QFile page(dir + "/index.htm");
    QFile project(dir + "/manual.hhp");
    if (!page.open(QIODevice::WriteOnly) || !project.open(QIODevice::WriteOnly))
        return false;
    // The title of the page and the Title in the project differ, so a test can tell which one the
    // window shows.
    page.write("<html><head><title>Index</title></head><body>" + body + "</body></html>\n");
    project.write("[OPTIONS]\nCompiled file=manual.chm\nDefault topic=index.htm\n"
                  "Title=Test\n\n[FILES]\nindex.htm\n");
    // Both files are closed so that their text is on disk before the compiler reads them.
    page.close();
    project.close();
    // An old result is removed first; otherwise its presence would pass for success when the
    // compiler fails.
    QFile::remove(dir + "/manual.chm");
    QProcess chmcmd;
    // The project names its files without a folder, so the compiler has to run in theirs.
    chmcmd.setWorkingDirectory(dir);
    chmcmd.start("chmcmd", {"manual.hhp"});
    // Fails if the compiler cannot be started or takes more than a minute. Its exit code is not
    // looked at; the file it should make decides.
    return chmcmd.waitForFinished(60000) && QFileInfo::exists(dir + "/manual.chm");
}

// Counts hidden and minimized windows too, which is how a second window left behind would be
// noticed.
int OpenHelpWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<THelpWindow*>(widget))
            ++count;
    return count;
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private:
    // Owned by the test; Services() holds only a plain pointer to it, which has to be cleared
    // before this goes.
    std::unique_ptr<TQtHelpViewer> FViewer;
    // The addresses that the viewer would have handed to the desktop, in order.
    QList<QUrl> FOpenedOutside;

    // Null as long as no manual is open, and again after the user has closed it.
    THelpWindow* Window() const { return FViewer->Window(); }

private slots:
    void init() {
        // Without the manual most tests would fail in confusing ways, so its absence is reported
        // here by name.
        QVERIFY2(QFileInfo::exists(BuiltManualDir() + "/manual.chm"),
                 "the build makes manual.chm beside the program");
        FOpenedOutside.clear();
        FViewer =
            std::make_unique<TQtHelpViewer>([this](const QUrl& url) { FOpenedOutside << url; });
        Services().Help = FViewer.get();
        // The normal case is the built manual; tests that need another place change this before
        // they open a topic.
        ProgramDir = FolderOf(BuiltManualDir());
    }

    void cleanup() {
        // The pointer goes first, so that nothing can reach the viewer while it is being
        // destroyed.
        Services().Help = nullptr;
        FViewer.reset();
        // Windows deleted with deleteLater are normally removed by a running event loop, and none
        // runs between tests. Doing it here keeps OpenHelpWindows from counting those of the last
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramDir.clear();
    }

    void SplitsTheRequestIntoFileAndTopic_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("topic");
        QTest::newRow("topic") << "/opt/tw/manual.chm::/index.htm"
                               << "/opt/tw/manual.chm"
                               << "/index.htm";
        QTest::newRow("file only") << "/opt/tw/manual.chm"
                                   << "/opt/tw/manual.chm"
                                   << "";
        QTest::newRow("anchor") << "/opt/tw/manual.chm::/settings.htm#misc"
                                << "/opt/tw/manual.chm"
                                << "/settings.htm#misc";
        // The first :: belongs to the folder's name, so cutting there would give the file
        // "/home/a". The split has to be at the one after the manual.
        QTest::newRow("folder with ::") << "/home/a::b/manual.chm::/index.htm"
                                        << "/home/a::b/manual.chm"
                                        << "/index.htm";
        QTest::newRow("capitals") << "/opt/TW/Manual.CHM::/index.htm"
                                  << "/opt/TW/Manual.CHM"
                                  << "/index.htm";
        // Without the .chm ending the :: still separates file and topic.
        QTest::newRow("other name") << "/opt/tw/help::/page.htm"
                                    << "/opt/tw/help"
                                    << "/page.htm";
    }
    void SplitsTheRequestIntoFileAndTopic() {
        QFETCH(QString, request);
        QFETCH(QString, file);
        QFETCH(QString, topic);
        THelpRequest parts = SplitHelpRequest(request.toStdString());
        QCOMPARE(QString::fromStdString(parts.File), file);
        QCOMPARE(QString::fromStdString(parts.Topic), topic);
    }

    void OpenHelpTopicAppendsTheTopicToTheManualsPath() {
        TNullHelpViewer null;
        // Replaces the real viewer with one that only records requests, so neither the manual nor
        // a window is needed and the path may be made up. cleanup clears the pointer.
        Services().Help = &null;
        ProgramDir = "/opt/tickwell/";
        OpenHelpTopic("::/index.htm");
        QCOMPARE(null.Requests, 1);
        QCOMPARE(QString::fromStdString(null.LastRequest),
                 QStringLiteral("/opt/tickwell/manual.chm::/index.htm"));
    }

    void OpensTheViewerAtTheRequestedPage() {
        OpenHelpTopic("::/settings.htm");
        QVERIFY(Window());
        QVERIFY(Window()->isVisible());
        QVERIFY(!Window()->ShowsMessage());
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/settings.htm"));
        // A word from the page itself: CurrentPage alone would not show that its text was loaded.
        QVERIFY(PageText(Window()).contains("Cosmetics"));
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Tickwell User Manual"));
        QVERIFY(Window()->Contents()->isVisible());
        // Opening a page from outside also selects its entry in the contents.
        QVERIFY(Window()->Contents()->currentItem());
        QCOMPARE(Window()->Contents()->currentItem()->text(0), QStringLiteral("Settings"));
    }

    void ASecondRequestReusesTheWindowAndBringsItBack() {
        OpenHelpTopic("::/settings.htm");
        THelpWindow* first = Window();
        QVERIFY(first);
        // Minimized, so the next request must bring the window back and not just change its page.
        first->showMinimized();
        OpenHelpTopic("::/index.htm");
        // The same object, and still a single window: the second request changes the page and
        // opens nothing new.
        QCOMPARE(Window(), first);
        QCOMPARE(OpenHelpWindows(), 1);
        QVERIFY(Window()->isVisible());
        QVERIFY(!Window()->isMinimized());
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/index.htm"));
        QVERIFY(PageText(Window()).contains("Tickwell User Manual"));
    }

    void AClosedViewerOpensAnewWithoutEndingTheProgram() {
        OpenHelpTopic("::/index.htm");
        // The user closes the manual while the note is hidden in the tray:
        // the program's event loop must go on.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // Closed from inside the running loop. The second timer then ends the loop with 7; had
        // closing the window ended it, exec would have returned earlier with another code.
        QTimer::singleShot(0, Window(), &QWidget::close);
        QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 7);
        // The signal must not come at all, since Qt ends a program on it by default.
        QCOMPARE(lastClosed.count(), 0);
        // The closed window is gone, not just hidden, so the next request has to make a new one.
        QVERIFY(!Window());
        OpenHelpTopic("::/manageitems.htm");
        QVERIFY(Window());
        QCOMPARE(OpenHelpWindows(), 1);
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/manageitems.htm"));
    }

    void AMissingManualShowsAMessageUntilItIsThere() {
        QTemporaryDir dir;
        // An empty folder stands in for the program's, so neither place has a manual.
        ProgramDir = FolderOf(dir.path());
        OpenHelpTopic("::/settings.htm");
        QVERIFY(Window());
        QVERIFY(Window()->isVisible());
        QVERIFY(Window()->ShowsMessage());
        // The message is not a page of the manual and so has no address.
        QVERIFY(Window()->CurrentPage().isEmpty());
        QVERIFY(PageText(Window()).contains("could not find its user manual"));
        // Both places the program looked in.
        QVERIFY(PageText(Window()).contains(dir.path() + "/manual.chm"));
        QVERIFY(PageText(Window()).contains(
            QDir::cleanPath(dir.path() + "/../share/tickwell/manual.chm")));
        // Without a manual there are no contents to show.
        QVERIFY(!Window()->Contents()->isVisible());

        // Twice, so that both changes are tested from both sides: the viewer must neither remember
        // that the manual was missing nor go on showing one that has been deleted.
        for (int round = 0; round < 2; ++round) {
            // QFile::copy does not overwrite, so this relies on the removal at the end of the
            // round before.
            QVERIFY(QFile::copy(BuiltManualDir() + "/manual.chm", dir.path() + "/manual.chm"));
            OpenHelpTopic("::/settings.htm");
            QVERIFY(!Window()->ShowsMessage());
            QCOMPARE(Window()->CurrentPage(), QStringLiteral("/settings.htm"));
            QVERIFY(PageText(Window()).contains("Cosmetics"));
            QVERIFY(Window()->Contents()->isVisible());

            QVERIFY(QFile::remove(dir.path() + "/manual.chm"));
            OpenHelpTopic("::/settings.htm");
            QVERIFY(Window()->ShowsMessage());
            QVERIFY(PageText(Window()).contains("could not find its user manual"));
        }
    }

    // Beside the program first (a build folder, an unpacked copy), then where
    // an installation puts it.
    void TheManualIsLookedForBesideTheProgramThenInShare_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("missing");
        QTest::newRow("beside") << QStringList{"usr/bin/manual.chm"} << "usr/bin/manual.chm"
                                << false;
        QTest::newRow("installed") << QStringList{"usr/share/tickwell/manual.chm"}
                                   << "usr/share/tickwell/manual.chm" << false;
        // Both places have a file, and the one beside the program wins although it is listed and
        // copied last.
        QTest::newRow("both") << QStringList{"usr/share/tickwell/manual.chm", "usr/bin/manual.chm"}
                              << "usr/bin/manual.chm" << false;
        // With no manual anywhere the answer is still a path, the first place looked in, and the
        // viewer shows its message.
        QTest::newRow("neither: the place beside") << QStringList{} << "usr/bin/manual.chm" << true;
        // A name that ends in a slash is made as a folder. It has the right name in the first
        // place, but the search must pass it by.
        QTest::newRow("a folder is no manual")
            << QStringList{"usr/bin/manual.chm/", "usr/share/tickwell/manual.chm"}
            << "usr/share/tickwell/manual.chm" << false;
    }

    void TheManualIsLookedForBesideTheProgramThenInShare() {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        QFETCH(bool, missing);
        QTemporaryDir dir;
        // Made in every case, as the program's folder exists even when no manual lies in it.
        QVERIFY(QDir().mkpath(dir.path() + "/usr/bin"));
        for (const QString& file : files) {
            QString path = dir.path() + "/" + file;
            if (file.endsWith('/')) {
                QVERIFY(QDir().mkpath(path));
                continue;
            }
            // QFile::copy does not make missing folders.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(QFile::copy(BuiltManualDir() + "/manual.chm", path));
        }
        ProgramDir = FolderOf(dir.path() + "/usr/bin");
        // The expected path has no ".." in it, so the place in share must come back cleaned up and
        // not as bin/../share.
        QCOMPARE(QString::fromStdString(FindManual(ProgramDir)), dir.path() + "/" + found);

        OpenHelpTopic("::/settings.htm");
        QCOMPARE(Window()->ShowsMessage(), missing);
        if (!missing)
            QCOMPARE(Window()->CurrentPage(), QStringLiteral("/settings.htm"));
    }

    // An installed or unpacked package, named by the installation check:
    // its program finds the manual that the package put in place.
    void AnInstalledProgramFindsItsManual() {
        // Runs only when an installation is named, and is skipped in an ordinary test run.
        QString bin = qEnvironmentVariable("TICKWELL_INSTALLED_BIN");
        if (bin.isEmpty())
            QSKIP("set TICKWELL_INSTALLED_BIN to the bin folder of an installed Tickwell");
        QVERIFY(QFileInfo(bin + "/tickwell").isExecutable());
        // Resolved to the real folder, as the expected path below is; otherwise a symbolic link on
        // the way would make two names of the same file differ.
        ProgramDir = FolderOf(QFileInfo(bin).canonicalFilePath());
        QCOMPARE(QString::fromStdString(FindManual(ProgramDir)),
                 QFileInfo(bin + "/../share/tickwell/manual.chm").canonicalFilePath());
        OpenHelpTopic("::/index.htm");
        QVERIFY(!Window()->ShowsMessage());
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/index.htm"));
        // The installed file must bring its contents along, not just the page.
        QVERIFY(Window()->Contents()->topLevelItemCount() > 0);
    }

    void AManualReplacedOnDiskIsReadAnew() {
        QTemporaryDir dir;
        QVERIFY(BuildManual(dir.path(), "<p>First edition</p>"));
        ProgramDir = FolderOf(dir.path());
        // Opens the first edition, so that the viewer has its text and history when the file is
        // replaced.
        OpenHelpTopic("::/index.htm");
        QVERIFY(PageText(Window()).contains("First edition"));
        // The window's title is the Title from the project, not that of the page.
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Test"));
        // Written to the same path while the window stays open: the path alone does not tell the
        // viewer that the content is new.
        QVERIFY(BuildManual(dir.path(), "<p>The second, longer edition</p>"));
        OpenHelpTopic("::/index.htm");
        QVERIFY(PageText(Window()).contains("The second, longer edition"));
        // Pages of the old file are not offered to go back to.
        QVERIFY(!Window()->Browser()->isBackwardAvailable());
    }

    void ADamagedManualShowsAMessage_data() {
        // The data function runs before init, so it has to check for itself that the manual can be
        // read.
        QFile real(BuiltManualDir() + "/manual.chm");
        QVERIFY(real.open(QIODevice::ReadOnly));
        QByteArray content = real.readAll();
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a help file") << QByteArray("<html>manual</html>\n");
        // The first sixth of a real manual: it begins correctly and then breaks off.
        QTest::newRow("cut short") << content.left(content.size() / 6);
        QByteArray scrambled = content;
        // The first 96 bytes are left alone and after them every seventh byte is changed, so the
        // file still begins like a real one and the damage shows only further in.
        for (qsizetype i = 0x60; i < scrambled.size(); i += 7)
            scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
        QTest::newRow("scrambled") << scrambled;
    }
    void ADamagedManualShowsAMessage() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QFile file(dir.path() + "/manual.chm");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ProgramDir = FolderOf(dir.path());
        OpenHelpTopic("::/index.htm");
        QVERIFY(Window());
        QVERIFY(Window()->ShowsMessage());
        // The wording is left open, as the message may differ with the kind of damage; it just
        // must not be blank.
        QVERIFY(!PageText(Window()).trimmed().isEmpty());
    }

    void ATopicThatIsNotInTheManualSaysSoAndLeadsHome() {
        OpenHelpTopic("::/nosuch.htm");
        QVERIFY(Window()->ShowsMessage());
        QVERIFY(PageText(Window()).contains("/nosuch.htm is not in the user manual"));
        // The message is a page with a working link home, so the reader is not stuck in it.
        QVERIFY(ClickLink(Window()->Browser(), "chm:/index.htm"));
        QVERIFY(!Window()->ShowsMessage());
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/index.htm"));
    }

    void FollowsLinksInsideTheManualAndBack() {
        OpenHelpTopic("::/index.htm");
        // The page names its neighbour by a relative address; the viewer has to find it in the
        // same manual.
        QVERIFY(ClickLink(Window()->Browser(), "settings.htm"));
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/settings.htm"));
        QVERIFY(PageText(Window()).contains("Cosmetics"));

        QVERIFY(ClickLink(Window()->Browser(), "importexport.htm"));
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/importexport.htm"));
        // This page is visited just before the link with an anchor, so that Back has a different
        // page to return to.
        QVERIFY(ClickLink(Window()->Browser(), "datafiles.htm"));
        QVERIFY(ClickLink(Window()->Browser(), "settings.htm#misc"));
        QCOMPARE(Window()->Browser()->source().fragment(), QStringLiteral("misc"));
        // The contents follow the anchor as well: the entry for that section is selected, not the
        // one for the whole page.
        QCOMPARE(Window()->Contents()->currentItem()->text(0), QStringLiteral("Miscellaneous"));

        auto actions = Window()->findChildren<QAction*>();
        // Finds a toolbar action by its text, or gives null, which the check below catches before
        // the actions are used.
        auto action = [&](const QString& text) -> QAction* {
            for (QAction* a : actions)
                if (a->text() == text)
                    return a;
            return nullptr;
        };
        QVERIFY(action("Back") && action("Forward") && action("Home"));
        QVERIFY(action("Back")->isEnabled());
        // The path so far is index, settings, importexport, datafiles, settings#misc. Back
        // therefore gives datafiles, and Forward returns to settings.
        action("Back")->trigger();
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/datafiles.htm"));
        QVERIFY(action("Forward")->isEnabled());
        action("Forward")->trigger();
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/settings.htm"));
        // Home is a new step and not a jump back in the history: below, Alt+Left from it leads to
        // settings and then to datafiles.
        action("Home")->trigger();
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/index.htm"));

        // The same from the keyboard, one page per key press.
        QVERIFY(QTest::qWaitForWindowActive(Window()));
        // The wait above is needed because keyboard shortcuts work only in the active window. If
        // both the browser and an action handled the key, one press would go back two pages and
        // datafiles would show here.
        QTest::keyClick(Window()->Browser(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/settings.htm"));
        QTest::keyClick(Window()->Browser(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/datafiles.htm"));
        QTest::keyClick(Window()->Browser(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/settings.htm"));
        QTest::keyClick(Window()->Browser(), Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/index.htm"));
        // All these links stayed in the manual; none was handed to the desktop.
        QVERIFY(FOpenedOutside.isEmpty());
    }

    void ShowsPicturesFromInsideTheManual() {
        OpenHelpTopic("::/listwindow.htm");
        QTextDocument* doc = Window()->Browser()->document();
        QStringList pictures;
        // In a text document a picture is a fragment whose format carries its name, so walking the
        // fragments collects them in page order.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    pictures << it.fragment().charFormat().toImageFormat().name();
        QCOMPARE(pictures, QStringList({"images/titlestrip.png", "images/item.png"}));
        for (const QString& name : pictures) {
            // Asks the document as it does when it draws the page, so the picture has to come out
            // of the manual under its relative name.
            QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(name));
            QVERIFY2(resource.canConvert<QImage>(), qPrintable(name));
            QImage image = resource.value<QImage>();
            QVERIFY2(!image.isNull(), qPrintable(name));
            // Wide enough to be the real picture and not a small placeholder icon.
            QVERIFY(image.width() > 100);
        }
        // The style sheet comes from the file too: headings take its colour.
        QTextBlock heading = doc->begin();
        // Stops at the end if the heading is missing; the check after the loop then fails instead
        // of reading an invalid block.
        while (heading.isValid() && heading.text().trimmed() != "The list window")
            heading = heading.next();
        QVERIFY(heading.isValid());
        QCOMPARE(heading.charFormat().foreground().color(), QColor("#2222FF"));
    }

    void WebAndMailLinksGoToTheDesktopNotThePage() {
        OpenHelpTopic("::/index.htm");
        QVERIFY(ClickLink(Window()->Browser(), "mailto:support@tickwell.example.org"));
        QVERIFY(ClickLink(Window()->Browser(), "https://tickwell.example.org"));
        // Both addresses arrive unchanged and in the order of the clicks, and the page stays where
        // it was.
        QCOMPARE(FOpenedOutside, QList<QUrl>({QUrl("mailto:support@tickwell.example.org"),
                                              QUrl("https://tickwell.example.org")}));
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/index.htm"));
        QVERIFY(!Window()->ShowsMessage());

        // Neither followed nor handed on: links to local files or scripts.
        Window()->Browser()->setSource(QUrl("file:///etc/passwd"));
        // Set directly, as the manual has no such links to click. The count stays at the two from
        // above, and the page does not change.
        Window()->Browser()->setSource(QUrl("javascript:alert(1)"));
        QCOMPARE(FOpenedOutside.size(), 2);
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/index.htm"));
    }

    void TheContentsListTheManualAndOpenItsPages() {
        OpenHelpTopic("::/index.htm");
        QTreeWidget* tree = Window()->Contents();
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << tree->topLevelItem(i)->text(0);
        // The order counts as well as the names. Entries below the top level are not in this list.
        QCOMPARE(top, QStringList(
                          {"Welcome", "Getting started", "The list window", "Managing to-do items",
                           "Repeating items", "Using Tickwell on several computers",
                           "Filters and sorting", "Categories", "Settings", "Import and export",
                           "Calendar and todo.txt files", "Where your list is kept",
                           "Commands, scripts and desktop shortcuts", "Keyboard and mouse"}));
        QTreeWidgetItem* categories = ContentsItem(tree, "Categories");
        QVERIFY(categories);
        // The rectangle is relative to the viewport, so the click has to go there and not to the
        // tree itself.
        QRect rect = tree->visualItemRect(categories);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(Window()->CurrentPage(), QStringLiteral("/categories.htm"));

        QTreeWidgetItem* formats = ContentsItem(tree, "Date and time formats");
        QVERIFY(formats);
        // This entry lies one level down, under Settings, which shows that the nesting was read
        // from the manual.
        QCOMPARE(formats->parent(), ContentsItem(tree, "Settings"));
        tree->setCurrentItem(formats);
        // The keyboard way: Return opens the current entry, here one that leads to an anchor
        // within a page.
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(Window()->Browser()->source(), QUrl("chm:/settings.htm#dateformat"));
    }

    void ReadsTablesOfContents_data() {
        QTest::addColumn<QByteArray>("hhc");
        QTest::addColumn<QString>("tree"); // name=local, children in brackets
        QTest::newRow("nested")
            << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                          "<param name=\"Local\" value=\"a.htm\"></OBJECT>"
                          "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A1\">"
                          "<param name=\"Local\" value=\"a.htm#one\"></OBJECT></UL>"
                          "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\">"
                          "<param name=\"Local\" value=\"b.htm\"></OBJECT></UL>")
            << "A=a.htm[A1=a.htm#one] B=b.htm";
        QTest::newRow("small letters, other quotes, entities")
            << QByteArray("<ul><li><object type='TEXT/SITEMAP'><param name=name "
                          "value='Tom &amp; Jerry&#39;s &lt;b&gt;'><param name=local "
                          "value=t.htm></object></ul>")
            << "Tom & Jerry's <b>=t.htm";
        // The commented-out object and the site properties both have a name, X and Y, and neither
        // may become an entry. C has no page, so nothing follows its equals sign.
        QTest::newRow("site properties and comments are skipped")
            << QByteArray("<!-- <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"X\">"
                          "</OBJECT> --><OBJECT type=\"text/site properties\"><param "
                          "name=\"Name\" value=\"Y\"></OBJECT><UL><LI><OBJECT "
                          "type=\"text/sitemap\"><param name=\"Name\" value=\"C\"></OBJECT></UL>")
            << "C=";
        // An entry without a name takes its address as the name, so p.htm appears twice. The lists
        // left open are closed by the end of the text.
        QTest::newRow("unclosed lists and a heading without a page")
            << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
                          "value=\"Part\"></OBJECT><UL><LI><OBJECT type=\"text/sitemap\">"
                          "<param name=\"Local\" value=\"p.htm\"></OBJECT>")
            << "Part=[p.htm=p.htm]";
        // The length is given, so the text ends inside the second closing tag. Such input must
        // give an empty list.
        QTest::newRow("not a table of contents") << QByteArray("\x01\xff<<>>< /ul></UL>", 14) << "";
    }
    void ReadsTablesOfContents() {
        QFETCH(QByteArray, hhc);
        QFETCH(QString, tree);
        // Written as a std::function with its type spelled out, because the lambda calls itself by
        // this name for the children.
        std::function<QString(const std::vector<THelpContentsEntry>&)> show =
            [&](const std::vector<THelpContentsEntry>& entries) {
                QStringList parts;
                for (const THelpContentsEntry& e : entries) {
                    QString part = e.Name + "=" + e.Local;
                    // Brackets appear only where there are children, so a wrong level changes the
                    // text: A1 beside A would read "A=a.htm A1=a.htm#one".
                    if (!e.Children.empty())
                        part += "[" + show(e.Children) + "]";
                    parts << part;
                }
                return parts.join(' ');
            };
        QCOMPARE(show(ParseHelpContents(hhc)), tree);
    }
};

QTEST_MAIN(TestHelpViewer)
#include "Test_HelpViewer.moc"

/*
 * Checks the autostart entry of the desktop: how the program's path is quoted for it, when the
 * file is written and deleted, and whether a real launcher starts the right program from it. Each
 * test gets its own configuration folder through XDG_CONFIG_HOME, so the entry of the user who
 * runs the tests is not touched. The last test goes the whole way, from Enable through gio to a
 * script that records how it was called.
 */
#include "platform/AutoStart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

// A file that cannot be opened reads as empty, so the launcher test can poll for one that does not
// exist yet.
std::string ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace

class TestAutoStart : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The folder from the previous test is deleted with its content when it is replaced here.
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        qputenv("XDG_CONFIG_HOME", FDir->path().toUtf8());
    }

    void execArgumentQuotesAndEscapes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/tickwell"
                               << R"("/usr/bin/tickwell")";
        QTest::newRow("blank and quote") << R"(/home/ann/My "Apps"/tickwell)"
                                         << R"("/home/ann/My \\"Apps\\"/tickwell")";
        QTest::newRow("dollar, backtick, backslash, percent")
            << R"(/opt/$HOME/`x`/a\b/100%/tickwell)"
            << R"("/opt/\\$HOME/\\`x\\`/a\\\\b/100%%/tickwell")";
    }

    void execArgumentQuotesAndEscapes() {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(QString::fromStdString(DesktopExecArgument(path.toStdString())), exec);
    }

    void entryIsWrittenRewrittenAndDeleted() {
        TXdgAutoStart autostart;
        QString entry = FDir->path() + "/autostart/Tickwell.desktop";
        QCOMPARE(QString::fromStdString(TXdgAutoStart::EntryPath()), entry);
        QVERIFY(autostart.Disable()); // nothing there: nothing happens
        QVERIFY(autostart.Enable("/opt/tick well/tickwell"));
        // The searches below include the line break before each key, so the key must begin its
        // line.
        std::string text = ReadAll(entry);
        QVERIFY(text.find("[Desktop Entry]\n") == 0);
        QVERIFY(text.find("\nType=Application\n") != std::string::npos);
        QVERIFY(text.find("\nName=Tickwell\n") != std::string::npos);
        QVERIFY(text.find("\nExec=\"/opt/tick well/tickwell\"\n") != std::string::npos);
        QVERIFY(text.find("\nX-GNOME-Autostart-enabled=true\n") != std::string::npos);

        // Removed by other means, it comes back at the next end of the program.
        QFile::remove(entry);
        QVERIFY(autostart.Enable("/opt/tick well/tickwell"));
        QVERIFY(QFile::exists(entry));
        QVERIFY(autostart.Disable());
        QVERIFY(!QFile::exists(entry));
    }

    // A real launcher that follows the Desktop Entry rules starts exactly the
    // program with exactly its data-folder option, whatever they hold.
    void launcherStartsExactlyTheProgram() {
        QString gio = QStandardPaths::findExecutable("gio");
        if (gio.isEmpty())
            QSKIP("gio is not installed");
        // No "%" here: GLib looks for the program before it turns "%%" back into "%".
        QString folder = FDir->path() + R"(/we ird "dir" $HOME `id` \x)";
        QVERIFY(QDir().mkpath(folder));
        QString program = folder + "/tick well";
        QString marker = FDir->path() + "/started";
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its own path, two arguments and their number. The number would betray
        // an argument split at a blank.
        script.write(
            ("#!/bin/sh\nprintf '%s|%s|%s|%s' \"$0\" \"$1\" \"$2\" \"$#\" > '" + marker + "'\n")
                .toUtf8());
        // Closed before it is started: the text must be on disk, and Linux refuses to run a file
        // that is still open for writing.
        script.close();
        // A newly created file has no execute permission.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        TXdgAutoStart autostart;
        QString data = folder + "/my data";
        autostart.SetArguments({"--data-dir", data.toStdString()});
        QVERIFY(autostart.Enable(program.toStdString()));
        QProcess launcher;
        launcher.start(gio, {"launch", QString::fromStdString(TXdgAutoStart::EntryPath())});
        // This waits for gio alone; the script it launched may still be running, hence the polling
        // below.
        QVERIFY(launcher.waitForFinished(10000));
        // The file appears before the script has written into it.
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(ReadAll(marker)),
                                  program + "|--data-dir|" + data + "|2", 5000);
    }

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

QTEST_MAIN(TestAutoStart)
#include "Test_AutoStart.moc"

/*
 * Checks how ChooseDataDir() picks the data folder from the program's folder, an override and the
 * list of installed bin folders. The layouts are built in a temporary folder, and XDG_DATA_HOME is
 * pointed into it, so the expected paths can be worked out from Root(). An override comes first;
 * otherwise an installed or read-only program folder leads to the XDG place, and other folders
 * keep the data beside the program. InstalledBinDirs(), the built-in list, is checked on its own.
 */
#include "common/Common.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Makes the parent folders first, since QFile::open() doesn't create them. True means that the one
// byte was accepted for writing.
bool MakeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so no row
// sees the folders or links of another.
class TestCommonFolders : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FDir;
    // The environment belongs to the whole process, so the values found by init() are kept here
    // for cleanup() to put back.
    QByteArray FOldXdg, FOldHome;

    QString Root() const { return FDir->path(); }
    // Holds only while XDG_DATA_HOME is the value set by init(); the fallback test builds its own
    // expected path.
    QString Xdg() const {
        return Root() + "/xdg/Tickwell/" + QString::fromStdString(UserFolderName());
    }

private slots:
    void init() {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        FOldXdg = qgetenv("XDG_DATA_HOME");
        FOldHome = qgetenv("HOME");
        qputenv("XDG_DATA_HOME", (Root() + "/xdg").toUtf8());
    }

    void cleanup() {
        qputenv("XDG_DATA_HOME", FOldXdg);
        qputenv("HOME", FOldHome);
        FDir.reset();
    }

    // Each row lays out a program folder (files relative to the temporary
    // folder), names the bin folders known as installed, and expects the
    // data folder: "beside", "xdg" or the --data-dir folder.
    void dataFolderFollowsWhereTheProgramRuns_data() {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("installedBinDirs");
        QTest::addColumn<QString>("dataDirOverride");
        QTest::addColumn<QString>("expected");
        QTest::newRow("build folder, manual beside")
            << "build" << QStringList{"build/manual.chm"} << QStringList{"prefix/bin"} << ""
            << "beside";
        QTest::newRow("unpacked folder without a manual")
            << "unpacked" << QStringList{} << QStringList{"prefix/bin"} << ""
            << "beside";
        // The first listed folder doesn't exist, and the match must still be found in the second.
        QTest::newRow("the install prefix's bin folder, though writable")
            << "prefix/bin" << QStringList{"prefix/share/tickwell/manual.chm"}
            << QStringList{"elsewhere/bin", "prefix/bin"} << ""
            << "xdg";
        // The slash at the end of the listed folder must make no difference to the match.
        QTest::newRow("the install prefix's bin folder, without its manual")
            << "prefix/bin" << QStringList{} << QStringList{"prefix/bin/"} << ""
            << "xdg";
        // link-to-bin is a symbolic link to prefix/bin, so comparing the paths as plain text would
        // miss the match.
        QTest::newRow("installed bin folder named through a link")
            << "prefix/bin" << QStringList{} << QStringList{"link-to-bin"} << ""
            << "xdg";
        // The program's folder is not in the list here; the manual in ../share/tickwell is what
        // marks it as installed.
        QTest::newRow("installed under another prefix")
            << "stage/usr/bin" << QStringList{"stage/usr/share/tickwell/manual.chm"}
            << QStringList{"prefix/bin"} << ""
            << "xdg";
        QTest::newRow("a manual beside wins over one in share")
            << "stage/usr/bin"
            << QStringList{"stage/usr/bin/manual.chm", "stage/usr/share/tickwell/manual.chm"}
            << QStringList{"prefix/bin"} << ""
            << "beside";
        QTest::newRow("--data-dir wins for an installed program")
            << "prefix/bin" << QStringList{} << QStringList{"prefix/bin"} << "mine"
            << "mine";
        // Given as "mine/", the override must come back with one slash at its end, the same result
        // as "mine" in the row above.
        QTest::newRow("--data-dir wins for a build folder")
            << "build" << QStringList{"build/manual.chm"} << QStringList{} << "mine/"
            << "mine";
    }

    void dataFolderFollowsWhereTheProgramRuns() {
        QFETCH(QString, programDir);
        QFETCH(QStringList, files);
        QFETCH(QStringList, installedBinDirs);
        QFETCH(QString, dataDirOverride);
        QFETCH(QString, expected);
        const QString program = Root() + "/" + programDir;
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QDir().mkpath(Root() + "/prefix/bin"));
        QVERIFY(QFile::link(Root() + "/prefix/bin", Root() + "/link-to-bin"));
        for (const QString& file : files)
            QVERIFY(MakeFile(Root() + "/" + file));
        std::vector<std::string> installed;
        for (const QString& dir : installedBinDirs)
            installed.push_back((Root() + "/" + dir).toStdString());
        std::string overrideDir =
            dataDirOverride.isEmpty() ? "" : (Root() + "/" + dataDirOverride).toStdString();

        // "beside" and "xdg" are keywords; any other value is a folder under Root(). For "build"
        // with "beside", the result is Root()/build/ followed by UserFolderName().
        QString want = expected == "beside"
                           ? program + "/" + QString::fromStdString(UserFolderName())
                       : expected == "xdg" ? Xdg()
                                           : Root() + "/" + expected + "/";
        QCOMPARE(QString::fromStdString(
                     ChooseDataDir((program + "/").toStdString(), overrideDir, installed)),
                 want);
    }

    void aReadOnlyProgramFolderKeepsTheDataInXdg() {
        // Permission bits don't stop root from writing, so the folder would not count as
        // read-only.
        if (geteuid() == 0)
            QSKIP("root may write into any folder");
        const QString program = Root() + "/readonly";
        QVERIFY(QDir().mkpath(program));
        // Without the write bit the folder can be entered and listed, but nothing can be created
        // in it.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        QCOMPARE(QString::fromStdString(ChooseDataDir((program + "/").toStdString(), "", {})),
                 Xdg());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void xdgDataHomeFallsBackToTheHomeFolder() {
        qputenv("HOME", (Root() + "/home").toUtf8());
        const QString want =
            Root() + "/home/.local/share/Tickwell/" + QString::fromStdString(UserFolderName());
        // Unset, and a relative one, which the base directory rules tell to ignore.
        for (const char* xdg : {"", "relative/share"}) {
            qputenv("XDG_DATA_HOME", xdg);
            // "/usr/bin" is passed as installed, which rules out a folder beside the program and
            // leaves the fallback under HOME to be tested.
            QCOMPARE(QString::fromStdString(ChooseDataDir("/usr/bin/", "", {"/usr/bin"})), want);
        }
    }

    void theBuildKnowsItsInstalledBinFolders() {
        std::vector<std::string> dirs = InstalledBinDirs();
        QCOMPARE(dirs.size(), std::size_t(2));
        // A failed QCOMPARE leaves the function, so the indexes are used only once the size is
        // known to be 2. The first entry must be an absolute path longer than "/".
        QVERIFY(dirs[0].size() > 1 && dirs[0].front() == '/');
        QCOMPARE(dirs[1], std::string("/usr/bin"));
    }
};

QTEST_GUILESS_MAIN(TestCommonFolders)
#include "Test_Common_Folders.moc"

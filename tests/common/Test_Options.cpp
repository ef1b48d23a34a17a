/*
 * Saves settings through TOptions to an ini file in a temporary directory, then reads them back
 * with a second object on the same path, so the values must pass through the disk. The other case
 * takes read permission from an existing file and checks that a save leaves its content alone.
 * Each test makes its own directory, so neither depends on the other having run.
 */
#include "common/Options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void ValuesSurviveASaveAndNothingIsWrittenWithoutAChange() {
        QTemporaryDir dir;
        const std::string path = (dir.path() + "/options.ini").toStdString();
        {
            TOptions options(path);
            QVERIFY(options.Save());
            QVERIFY(!QFile::exists(QString::fromStdString(path))); // nothing set: no file
            options.SetValue("Filter/HideCompleted", true);
            options.SetValue("Folders/Exchange", QStringLiteral("/home/ann/Listen ä"));
            QVERIFY(options.Save());
        }
        const QDateTime written = QFileInfo(QString::fromStdString(path)).lastModified();
        TOptions again(path);
        QCOMPARE(again.Value("Filter/HideCompleted").toBool(), true);
        QCOMPARE(again.Value("Folders/Exchange").toString(), QStringLiteral("/home/ann/Listen ä"));
        // A key that was never stored gives back the default passed in, here 7.
        QCOMPARE(again.Value("Missing/Key", 7).toInt(), 7);
        again.SetValue("Folders/Exchange", QStringLiteral("/home/ann/Listen ä"));
        // Read back as text, set again as the switch it is: no change either.
        again.SetValue("Filter/HideCompleted", true);
        QVERIFY(!again.Changed());
        QVERIFY(again.Save());
        // Save returned true above, so the unchanged modification time is what tells "nothing to
        // do" from a rewrite with equal content.
        QCOMPARE(QFileInfo(QString::fromStdString(path)).lastModified(), written);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 1); // no staging file left
    }

    void AnUnreadableFileIsNeverReplaced() {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        const QString path = dir.path() + "/options.ini";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Filter]\nHideCompleted=true\n");
        file.close();
        // Write-only makes reading fail while a plain write would still work, so the file system
        // does not prevent the overwrite.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        TOptions options(path.toStdString());
        options.SetValue("Filter/HideCompleted", false);
        // Success is reported although the new value, false, does not reach the file.
        QVERIFY(options.Save());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("HideCompleted=true"));
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "Test_Options.moc"

// The settings that settings.cfg has no place for (the repeat line of the
// shown fields) go to options.ini, and only once they leave their defaults:
// settings.cfg keeps its bytes and meaning.

#include "common/Common.h"
#include "common/Options.h"
#include "tests/support/GlobalData.h"

#include <QFile>
#include <QTest>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void WriteOptions(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestCommonOwnSettings : public QObject {
    Q_OBJECT
private slots:
    void theRepeatLineIsKeptInOptionsAndSettingsCfgKeepsItsBytes() {
        TGlobalData data;
        const QString settingsPath = QString::fromStdString(DataDir + "settings.cfg");
        const QString optionsPath = QString::fromStdString(DataDir + "options.ini");
        data.Restart();
        const QByteArray atDefaults = Bytes(settingsPath);
        QVERIFY(!Bytes(optionsPath).contains("Repeat"));
        QVERIFY(!Settings->RepeatShow);
        QCOMPARE(Settings->RepeatOrder, 5);

        // Ticked and moved to the top: the five keep their orders 0..4.
        Settings->ApplyFieldList({{"Repeats", true},
                                  {"Deadline", true},
                                  {"Due by", true},
                                  {"Category", true},
                                  {"Created on", false},
                                  {"Edited on", false}});
        data.Restart();
        QCOMPARE(Bytes(settingsPath), atDefaults);
        QVERIFY(Settings->RepeatShow);
        QCOMPARE(Settings->RepeatOrder, 0);
        QVERIFY(Bytes(optionsPath).contains("RepeatShow=true"));

        // Back to the defaults: the file says so rather than keeping the old values.
        Settings->RepeatShow = false;
        Settings->RepeatOrder = 5;
        data.Restart();
        QVERIFY(!Settings->RepeatShow);
        QCOMPARE(Settings->RepeatOrder, 5);
    }

    void theReminderSettingsAreKeptInOptions() {
        TGlobalData data;
        const QString settingsPath = QString::fromStdString(DataDir + "settings.cfg");
        const QString optionsPath = QString::fromStdString(DataDir + "options.ini");
        data.Restart();
        const QByteArray atDefaults = Bytes(settingsPath);
        QVERIFY(!Bytes(optionsPath).contains("Reminders"));
        QVERIFY(Settings->RemindersOn);
        QCOMPARE(Settings->RemindLead, 0);
        QCOMPARE(Settings->SnoozeMinutes, 10);
        Settings->RemindersOn = false;
        Settings->RemindLead = 60;
        Settings->SnoozeMinutes = 3;
        data.Restart();
        QCOMPARE(Bytes(settingsPath), atDefaults);
        QVERIFY(!Settings->RemindersOn);
        QCOMPARE(Settings->RemindLead, 60);
        QCOMPARE(Settings->SnoozeMinutes, 3);
        QVERIFY(Bytes(optionsPath).contains("[Reminders]"));

        // A hand-edited file out of range gives the defaults.
        SaveAndFreeGlobals(false);
        WriteOptions(optionsPath, "[Reminders]\nLead=-5\nSnooze=0\n");
        data.Reopen();
        QCOMPARE(Settings->RemindLead, 0);
        QCOMPARE(Settings->SnoozeMinutes, 10);
    }

    void aPlaceOutsideTheListIsTheLast() {
        TGlobalData data;
        SaveAndFreeGlobals(false);
        WriteOptions(data.Path(QStringLiteral("options.ini")),
                     "[Fields]\nRepeatShow=true\nRepeatOrder=42\n");
        data.Reopen();
        QVERIFY(Settings->RepeatShow);
        QCOMPARE(Settings->RepeatOrder, 5);
    }
};

QTEST_GUILESS_MAIN(TestCommonOwnSettings)
#include "Test_Common_OwnSettings.moc"

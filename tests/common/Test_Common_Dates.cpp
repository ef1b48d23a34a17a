/*
 * Checks that FormatItemDate() takes its pattern from Settings->DateTimeFormat at each call and
 * its day and month names from the system locale, on global data built anew for each test.
 */
#include "common/Common.h"
#include "data/DateTime.h"
#include "platform/LocaleData.h"
#include "tests/support/GlobalData.h"

#include <QLocale>
#include <QtTest>

#include <memory>

class TestCommonDates : public QObject {
    Q_OBJECT

    std::unique_ptr<TGlobalData> FData;

private slots:
    void init() {
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
    }
    void cleanup() { FData.reset(); }

    void formatsWithTheSettingsPatternAndTheUsersLocale() {
        const double value = EncodeDateTime(2024, 5, 14, 15, 4, 5);
        Settings->DateTimeFormat = "yyyy-mm-dd hh.nn.ss";
        QCOMPARE(QString::fromStdString(FormatItemDate(value)),
                 QStringLiteral("2024-05-14 15.04.05"));
        // 14 May 2024 is a Tuesday. QLocale counts days from Monday = 1, so the names expected are
        // day 2 and month 5.
        Settings->DateTimeFormat = "dddd mmmm";
        QLocale system = QLocale::system();
        QCOMPARE(QString::fromStdString(FormatItemDate(value)),
                 system.dayName(2) + " " + system.monthName(5));
        Settings->DateTimeFormat = "";
        QCOMPARE(FormatItemDate(value), FormatDateTime("c", value, SystemDateLocaleData()));
    }
};

QTEST_MAIN(TestCommonDates)
#include "Test_Common_Dates.moc"

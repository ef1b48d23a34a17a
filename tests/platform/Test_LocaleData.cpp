/*
 * Checks the conversion of Qt locale formats into the program's own date patterns at two levels.
 * The table for PatternFromQtFormat compares pattern strings directly. The other tests build a
 * TDateLocaleData from a QLocale, write one fixed moment through Format, and compare the text with
 * Qt's output or with a literal. A pattern can therefore be spelled as expected in the first table
 * and still fail later if FormatDateTime reads it differently.
 */
#include "data/DateTime.h"
#include "platform/LocaleData.h"

#include <QDateTime>
#include <QLocale>
#include <QtTest>

namespace {

// Tuesday 14 May 2024, 15:04:05.
const double Afternoon = EncodeDateTime(2024, 5, 14, 15, 4, 5);
// Day and Time must name the same moment as Afternoon: Format writes Afternoon, while Qt is given
// these two for the expected text.
const QDate Day(2024, 5, 14);
const QTime Time(15, 4, 5);

// The moment is fixed, so a caller picks only the pattern and the locale data. The result is
// decoded as UTF-8, which the Korean and Japanese expectations need.
QString Format(const char* pattern, const TDateLocaleData& data) {
    return QString::fromStdString(FormatDateTime(pattern, Afternoon, data));
}

// Locales that write Latin digits (the pattern language has no others).
const char* const Locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "fi_FI", "ja_JP", "zh_CN",
                               "ko_KR", "ru_RU", "pt_BR", "bg_BG", "hu_HU", "nl_NL", "da_DK",
                               "he_IL", "th_TH", "es_ES", "lv_LV", "kk_KZ", "sq_AL", "C"};

} // namespace

// Qt Test finds the private slots by name. A slot ending in _data fills the table for its
// namesake, which then runs once per row, so the two names must change together.
class TestLocaleData : public QObject {
    Q_OBJECT

private slots:
    void englishIsTheBuiltInDefault() {
        TDateLocaleData english =
            DateLocaleDataFrom(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(english == TDateLocaleData());
        QCOMPARE(Format("mm/dd/yyyy (ddd)", english), QStringLiteral("05/14/2024 (Tue)"));
        QCOMPARE(Format("c", english), QStringLiteral("5/14/24 3:04:05 PM"));
    }

    // The separator column is the text to look for in the Qt format, and symbol is the character
    // the pattern holds in its place.
    void convertsQtFormats_data() {
        QTest::addColumn<QString>("qt");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<char>("symbol");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("us short date") << "M/d/yy"
                                       << "/" << '/' << "m/d/yy";
        QTest::newRow("dots") << "dd.MM.yy"
                              << "." << '/' << "dd/mm/yy";
        // Minutes become nn because mm is the month in the pattern language. The zone letter t
        // goes, together with the space before it.
        QTest::newRow("12-hour") << "h:mm:ss AP t"
                                 << ":" << ':' << "h:nn:ss ampm";
        QTest::newRow("marker first") << "AP h:mm"
                                      << ":" << ':' << "ampm h:nn";
        // Without an AP marker the hour is on the 24-hour clock, and the pattern shows this only
        // by having no ampm.
        QTest::newRow("24-hour") << "HH:mm:ss t"
                                 << ":" << ':' << "hh:nn:ss";
        QTest::newRow("dot time") << "H.mm"
                                  << "." << ':' << "h:nn";
        QTest::newRow("zone in parentheses") << "H:mm:ss (t)"
                                             << ":" << ':' << "h:nn:ss";
        QTest::newRow("zone first") << "t HH:mm:ss"
                                    << ":" << ':' << "hh:nn:ss";
        QTest::newRow("zone after comma") << "h:mm:ss AP, t"
                                          << ":" << ':' << "h:nn:ss ampm";
        // Dropping a zone from the middle must leave one space, not two.
        QTest::newRow("zone between") << "HH t mm"
                                      << ":" << ':' << "hh nn";
        QTest::newRow("quoted words") << "dddd, d 'de' MMMM 'de' yyyy"
                                      << "/" << '/' << "dddd, d \"de\" mmmm \"de\" yyyy";
        QTest::newRow("letters not ours") << "yyyy'T'HH"
                                          << "-" << '/' << "yyyy\"T\"hh";
        // Qt reads five d's as dddd then d, but ddddd in a pattern is the whole short date. The
        // empty quotes keep the runs apart; six y's likewise split into yyyy and yy.
        QTest::newRow("runs kept apart") << "dddddyyyyyy"
                                         << "/" << '/' << "dddd\"\"dyyyy\"\"yy";
        QTest::newRow("single y is text") << "y"
                                          << "/" << '/' << "\"y\"";
        QTest::newRow("quote in text") << "'it''s' d"
                                       << "/" << '/' << "\"it's\" d";
        QTest::newRow("lone quote") << "d''M"
                                    << "/" << '/' << "d\"'\"m";
        // A double quote cannot stand inside double quotes, so this one is wrapped in single
        // quotes.
        QTest::newRow("double quote") << "d\"M"
                                      << "/" << '/' << "d'\"'m";
        // The separator here is a dot, so the slash and colon are plain text. They are quoted
        // because a bare / or : would be replaced by the locale's separators.
        QTest::newRow("other separators") << "d/M:yy"
                                          << "." << '/' << "d\"/\"m\":\"yy";
        QTest::newRow("milliseconds") << "HH:mm:ss.zzz z"
                                      << ":" << ':' << "hh:nn:ss.zzz z";
        QTest::newRow("non-ASCII text") << "yyyy年M月d日"
                                        << "/" << '/' << "yyyy年m月d日";
    }
    void convertsQtFormats() {
        QFETCH(QString, qt);
        QFETCH(QString, separator);
        QFETCH(char, symbol);
        QFETCH(QString, pattern);
        QCOMPARE(QString::fromStdString(PatternFromQtFormat(qt, separator, symbol)), pattern);
    }

    // The converted formats write what Qt writes for the same locale.
    void datesReadAsQtWritesThem() {
        for (const char* name : Locales) {
            QLocale locale(QString::fromLatin1(name));
            TDateLocaleData data = DateLocaleDataFrom(locale);
            // QCOMPARE returns from the slot when it fails, so the locales after a failing one are
            // not checked.
            QCOMPARE(Format("ddddd", data), locale.toString(Day, QLocale::ShortFormat));
            QCOMPARE(Format("dddddd", data), locale.toString(Day, QLocale::LongFormat));
            QCOMPARE(Format("t", data), locale.toString(Time, QLocale::ShortFormat));
            QCOMPARE(Format("dddd mmmm", data), locale.toString(Day, QStringLiteral("dddd MMMM")));
        }
    }

    // The expected texts are spelled out because Qt's own long time can include the zone that is
    // left out here.
    void longTimesLeaveOutTheZone_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("en_US") << "en_US"
                               << "3:04:05 PM";
        QTest::newRow("de_DE") << "de_DE"
                               << "15:04:05";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "15:04:05";
        QTest::newRow("ko_KR") << "ko_KR"
                               << "오후 3시 4분 5초";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "15時04分05秒";
        QTest::newRow("es_ES") << "es_ES"
                               << "15:04:05";
        // Only the zone goes: text that belongs to the time, such as this suffix, stays.
        QTest::newRow("bg_BG") << "bg_BG"
                               << "15:04:05 ч.";
        QTest::newRow("sq_AL") << "sq_AL"
                               << "3:04:05 E PASDITES";
        QTest::newRow("fi_FI") << "fi_FI"
                               << "15.04.05";
    }
    void longTimesLeaveOutTheZone() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QCOMPARE(Format("tt", DateLocaleDataFrom(QLocale(locale))), text);
    }

    void separatorsComeFromTheShortFormats_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("en_US") << "en_US"
                               << "/"
                               << ":";
        QTest::newRow("de_DE") << "de_DE"
                               << "."
                               << ":";
        QTest::newRow("fi_FI") << "fi_FI"
                               << "."
                               << ".";
        QTest::newRow("sv_SE") << "sv_SE"
                               << "-"
                               << ":";
        QTest::newRow("ko_KR") << "ko_KR"
                               << "."
                               << ":";
        // With no punctuation to take from the short date, the date separator falls back to a
        // slash.
        QTest::newRow("C, no punctuation in its date") << "C"
                                                       << "/"
                                                       << ":";
    }
    void separatorsComeFromTheShortFormats() {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        TDateLocaleData data = DateLocaleDataFrom(QLocale(locale));
        QCOMPARE(QString::fromStdString(data.DateSeparator), date);
        QCOMPARE(QString::fromStdString(data.TimeSeparator), time);
        // Shows that / and : in a pattern stand for the two separators: de_DE gives 14.05:24 and
        // fi_FI gives 14.05.24.
        QCOMPARE(Format("dd/mm:yy", data), "14" + date + "05" + time + "24");
    }

    void systemLocaleIsReadOnce() {
        const TDateLocaleData& first = SystemDateLocaleData();
        QVERIFY(first == DateLocaleDataFrom(QLocale::system()));
        // Compares addresses, not values: a second call must return the same object, not an equal
        // copy.
        QCOMPARE(&SystemDateLocaleData(), &first);
    }
};

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// a .cpp file.
QTEST_MAIN(TestLocaleData)
#include "Test_LocaleData.moc"

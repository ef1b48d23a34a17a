/*
 * Turns a QLocale's date and time formats into the pattern language used by FormatDateTime. A
 * format is cut into field, literal and zone tokens, the zones are taken out, and the rest is
 * written back as a pattern with quoting where a literal could be misread. DateLocaleDataFrom
 * finds the separators before it converts any format, because the conversion replaces them with
 * "/" or ":". The helpers keep no state between calls; only the system locale's result is cached.
 */
#include "platform/LocaleData.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace {

// Zone tokens carry no Text and exist only until DropZones, so the pattern writer has just fields
// and literals to handle.
enum class TKind { Field, Literal, Zone };

struct TToken {
    TKind Kind;
    QString Text;   // a field in our pattern language, or literal text
    QString Source; // the Qt specifier it came from
};

// Length of the run of equal characters starting at i, which must be a valid index; the result is
// at least 1 and is not capped here.
qsizetype RepeatCount(const QString& format, qsizetype i) {
    qsizetype j = i + 1;
    while (j < format.size() && format[j] == format[i])
        ++j;
    return j - i;
}

// Splits a Qt format the way QLocale reads it: quoted text ('' is a quote),
// specifiers with their run lengths capped as Qt caps them, other characters.
std::vector<TToken> Tokenize(const QString& format) {
    std::vector<TToken> tokens;
    // Neighbouring literals are merged, so plain and quoted text end up in one token: ". "
    // followed by "'de'" becomes ". de".
    auto literal = [&](const QString& text) {
        if (!tokens.empty() && tokens.back().Kind == TKind::Literal)
            tokens.back().Text += text;
        else
            tokens.push_back({TKind::Literal, text, {}});
    };
    auto field = [&](const QString& text, qsizetype from, qsizetype length) {
        tokens.push_back({TKind::Field, text, format.mid(from, length)});
    };
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c == u'\'') {
            if (i + 1 < n && format[i + 1] == u'\'') {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            // Starts past the opening quote and stops after the closing one; a doubled quote
            // inside stands for one, so 'o''clock' gives o'clock. Without a closing quote, the
            // text runs to the end of the format.
            for (++i; i < n; ++i) {
                if (format[i] == u'\'') {
                    if (i + 1 < n && format[i + 1] == u'\'') {
                        text += u'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += format[i];
            }
            literal(text);
            continue;
        }
        qsizetype repeat = RepeatCount(format, i);
        // The number of characters this token consumes. When it is less than the run, the
        // remainder is read as a new token: "ddddd" gives "dddd" and then "d".
        qsizetype used = 1;
        switch (c.unicode()) {
        case 'y':
            // Only two or four letters make a year. "yyy" becomes the field "yy" and a literal
            // "y".
            if (repeat >= 4) {
                used = 4;
                field(QStringLiteral("yyyy"), i, used);
            } else if (repeat >= 2) {
                used = 2;
                field(QStringLiteral("yy"), i, used);
            } else {
                literal(QString(c));
            }
            break;
        case 'M':
        case 'd':
            used = qMin<qsizetype>(repeat, 4);
            field(QString(used, c == u'M' ? u'm' : u'd'), i, used);
            break;
        case 'h':
        case 'H':
        case 'm':
        case 's': {
            used = qMin<qsizetype>(repeat, 2);
            // Minutes become "n" because "m" is already the month in our patterns. "H" and "h"
            // both become "h"; the difference survives only in Source.
            char16_t ours = c == u'H' ? u'h' : c == u'm' ? u'n' : c.unicode();
            field(QString(used, QChar(ours)), i, used);
            break;
        }
        case 'z':
            // "zz" is not a field of its own: it is read as two single "z" fields.
            used = repeat >= 3 ? 3 : 1;
            field(QString(used, u'z'), i, used);
            break;
        case 'a':
        case 'A':
            // The marker is one or two letters in any mix of case. Source keeps the spelling,
            // which MarkerInFormatCase needs later.
            used = (i + 1 < n && (format[i + 1] == u'p' || format[i + 1] == u'P')) ? 2 : 1;
            field(QStringLiteral("ampm"), i, used);
            break;
        case 't':
            used = repeat;
            tokens.push_back({TKind::Zone, {}, format.mid(i, used)});
            break;
        default:
            literal(QString(c));
            break;
        }
        i += used;
    }
    return tokens;
}

bool IsGlue(QChar c) {
    return c.isSpace() || c == u',';
}

// The list shows local times, so the zone goes, and with it the blanks,
// commas and parentheses that only framed it.
void DropZones(std::vector<TToken>& tokens) {
    // After an erase, k is moved so that it indexes the literal following the removed zone and k -
    // 1 the one before it. In "HH:mm:ss (t)" these are " (" and ")": the parentheses go, then the
    // blank, and nothing is left after the seconds.
    for (size_t k = 0; k < tokens.size();) {
        if (tokens[k].Kind != TKind::Zone) {
            ++k;
            continue;
        }
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k));
        // Make sure a literal stands on each side, even an empty one.
        if (k == 0 || tokens[k - 1].Kind != TKind::Literal) {
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(k),
                          TToken{TKind::Literal, {}, {}});
            ++k;
        }
        if (k == tokens.size() || tokens[k].Kind != TKind::Literal)
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(k),
                          TToken{TKind::Literal, {}, {}});
        // These references are taken only after the insertions above, which could move the
        // elements and leave them dangling.
        QString& before = tokens[k - 1].Text;
        QString& after = tokens[k].Text;
        bool spaced = false;
        auto chopGlue = [&]() {
            while (!before.isEmpty() && IsGlue(before.back())) {
                spaced = spaced || before.back().isSpace();
                before.chop(1);
            }
            while (!after.isEmpty() && IsGlue(after.front())) {
                spaced = spaced || after.front().isSpace();
                after.remove(0, 1);
            }
        };
        chopGlue();
        if (before.endsWith(u'(') && after.startsWith(u')')) {
            before.chop(1);
            after.remove(0, 1);
            chopGlue();
        }
        auto shows = [&](size_t from, size_t to) {
            for (size_t j = from; j < to; ++j)
                if (tokens[j].Kind != TKind::Literal || !tokens[j].Text.isEmpty())
                    return true;
            return false;
        };
        // One blank replaces those removed, but only between things that show: "h:mm:ss t AP"
        // keeps a single space before the marker, while a zone at either end leaves none.
        bool somethingBefore = shows(0, k);
        bool somethingAfter = shows(k, tokens.size());
        if (spaced && somethingBefore && somethingAfter)
            before += u' ';
    }
    // Empty literals must go: PatternFromQtFormat forgets the last field at each literal, so an
    // empty one between two "d" fields would let them run together as "dd".
    std::vector<TToken> kept;
    for (auto& token : tokens)
        if (token.Kind != TKind::Literal || !token.Text.isEmpty())
            kept.push_back(std::move(token));
    tokens = std::move(kept);
}

// ASCII letters, quotes, "/" and ":" have a meaning in a pattern. Digits, blanks, other
// punctuation and non-ASCII letters are written bare.
bool NeedsQuotes(QChar c) {
    return c.unicode() < 128 && (c.isLetter() || c == u'\'' || c == u'"' || c == u'/' || c == u':');
}

// The first punctuation or symbol between the fields of a format.
QString SeparatorOf(const QString& format, const QString& fallback) {
    for (const TToken& token : Tokenize(format))
        if (token.Kind == TKind::Literal)
            for (QChar c : token.Text)
                if (c.isPunct() || c.isSymbol())
                    return QString(c);
    return fallback;
}

// Qt writes the marker in upper case for "AP"/"A", lower case for "ap"/"a".
QString MarkerInFormatCase(const QString& format, const QString& text) {
    for (const TToken& token : Tokenize(format)) {
        if (token.Kind != TKind::Field || token.Text != QLatin1String("ampm"))
            continue;
        const QString& s = token.Source;
        if (s == QLatin1String("AP") || s == QLatin1String("A"))
            return text.toUpper();
        if (s == QLatin1String("ap") || s == QLatin1String("a"))
            return text.toLower();
        // Mixed case such as "Ap" leaves the locale's text as it is.
        return text;
    }
    return text;
}

} // namespace

// With "." as separator, "dd.MM.yyyy" becomes "dd/mm/yyyy". The text in "d 'de' MMMM" comes out as
// d "de" mmmm, since a quote is opened only at a character that needs it and closed at the next
// that does not.
std::string PatternFromQtFormat(const QString& format, const QString& separator, char symbol) {
    std::vector<TToken> tokens = Tokenize(format);
    DropZones(tokens);
    QString out;
    QChar quote;     // the open quote, if any
    QChar lastField; // the letter that ends the field just written
    auto closeQuote = [&]() {
        if (!quote.isNull()) {
            out += quote;
            quote = QChar();
        }
    };
    for (const TToken& token : tokens) {
        if (token.Kind == TKind::Field) {
            closeQuote();
            // "dddd" then "d" must not read as one run "ddddd".
            if (!lastField.isNull() && lastField == token.Text.front())
                out += QLatin1String("\"\"");
            out += token.Text;
            // The last letter is compared with the next field's first, and these can differ within
            // one field: "ampm" ends in "m", so a month right after it is also kept apart.
            lastField = token.Text.back();
            continue;
        }
        lastField = QChar();
        for (QChar c : token.Text) {
            // Tested before quoting, so that a ":" or "/" that is the separator stays bare; one
            // that is not gets quoted.
            if (separator.size() == 1 && c == separator.front()) {
                closeQuote();
                out += QLatin1Char(symbol);
            } else if (NeedsQuotes(c)) {
                // A double quote is wrapped in single quotes and everything else in double quotes.
                // If the open quote is the very character to be written, it is closed first and
                // the other kind opened.
                QChar wanted = c == u'"' ? QChar(u'\'') : QChar(u'"');
                if (quote == c)
                    closeQuote();
                if (quote.isNull()) {
                    quote = wanted;
                    out += quote;
                }
                out += c;
            } else {
                closeQuote();
                out += c;
            }
        }
    }
    // A literal at the end of the format may leave its quote open.
    closeQuote();
    return out.toStdString();
}

// The long formats are converted with the separator found in the short ones. With "." from the
// short date, "d. MMMM yyyy" becomes "d/ mmmm yyyy".
TDateLocaleData DateLocaleDataFrom(const QLocale& locale) {
    TDateLocaleData data;
    for (int month = 1; month <= 12; ++month) {
        auto m = static_cast<size_t>(month - 1);
        data.ShortMonthNames[m] = locale.monthName(month, QLocale::ShortFormat).toStdString();
        data.LongMonthNames[m] = locale.monthName(month, QLocale::LongFormat).toStdString();
    }
    for (int day = 0; day < 7; ++day) {
        // The day arrays start at Sunday, so index 0 asks Qt for day 7 and 1 to 6 pass unchanged.
        int qtDay = day == 0 ? 7 : day; // Qt counts from Monday = 1 to Sunday = 7
        auto d = static_cast<size_t>(day);
        data.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
        data.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
    }
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longDate = locale.dateFormat(QLocale::LongFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    const QString dateSeparator = SeparatorOf(shortDate, QStringLiteral("/"));
    const QString timeSeparator = SeparatorOf(shortTime, QStringLiteral(":"));
    data.DateSeparator = dateSeparator.toStdString();
    data.TimeSeparator = timeSeparator.toStdString();
    data.ShortDateFormat = PatternFromQtFormat(shortDate, dateSeparator, '/');
    data.LongDateFormat = PatternFromQtFormat(longDate, dateSeparator, '/');
    data.ShortTimeFormat = PatternFromQtFormat(shortTime, timeSeparator, ':');
    data.LongTimeFormat = PatternFromQtFormat(longTime, timeSeparator, ':');
    // The long time format alone decides the case of both markers; if it has none, the locale's
    // texts are kept unchanged.
    data.TimeAMString = MarkerInFormatCase(longTime, locale.amText()).toStdString();
    data.TimePMString = MarkerInFormatCase(longTime, locale.pmText()).toStdString();
    return data;
}

// The static is initialised once even when threads race for the first call. A later change of the
// system locale is not picked up while the program runs.
const TDateLocaleData& SystemDateLocaleData() {
    static const TDateLocaleData data = DateLocaleDataFrom(QLocale::system());
    return data;
}

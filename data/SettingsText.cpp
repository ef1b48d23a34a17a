/*
 * Converts one settings object between its text form ("object Name: Class", property lines, "end")
 * and data. Reading starts at ParseObjectText: a parser pulls tokens from a lexer with one token
 * of lookahead and fills the result property by property, stopping at the first error with its
 * line. String values go around the tokens, piece by piece into a builder, so that long joined
 * texts end in one value. Writing appends to a single buffer that Finish closes and hands over, so
 * Finish comes last. Both directions share the same name tables, and names are looked up without
 * regard to ASCII case.
 */
#include "data/SettingsText.h"
#include "data/FileIO.h"

#include <algorithm>
#include <cstddef>

namespace {

// Returns -1 for anything that is no hexadecimal digit, so callers use the one function both to
// test a character and to convert it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Plain range checks, ASCII only: the result depends on no locale, and bytes of UTF-8 text,
// negative where char is signed, are simply refused.
bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the UTF-8 sequence at `i`; a byte that starts no valid sequence
// counts as one character of its own.
std::size_t CharLength(std::string_view s, std::size_t i) {
    // Unsigned, since the ranges below lie above 127. 0xC0, 0xC1 and 0xF5 upwards are left at
    // length 1: no valid sequence starts with them.
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4;
    // A sequence cut off by the end of the text is counted byte by byte: E2 82 as the last two
    // bytes gives two characters of length 1. This also keeps the loop below within the text.
    if (i + len > s.size())
        return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 1;
    return len;
}

// One row of a name table. The tables are searched from the top, so the first match decides.
struct TNamedValue {
    const char* Name;
    std::uint32_t Value;
};

// The colours the writer names; values are 0x00BBGGRR.
const TNamedValue WrittenColors[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

// Known to the reader only: system colours are 0xFF000000 plus their index.
const TNamedValue ReadOnlyColors[] = {
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
};

// Searched by name when reading and by number when writing. Each number stands here once, so a
// charset written by name reads back as the same number.
const TNamedValue Charsets[] = {
    {"ANSI_CHARSET", 0},     {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},     {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},     {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},  {"TURKISH_CHARSET", 162},    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186},     {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},   {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// The order here is also the order in which FontStyle writes the members of a set.
const TNamedValue FontStyles[] = {{"fsBold", fsBold},
                                  {"fsItalic", fsItalic},
                                  {"fsUnderline", fsUnderline},
                                  {"fsStrikeOut", fsStrikeOut}};

// Searches a table of any length, the length being deduced from the array. On a miss `value` is
// left as it was, which lets IdentToColor try a second table.
template <std::size_t N>
bool FindIdent(const TNamedValue (&table)[N], std::string_view ident, std::uint32_t& value) {
    for (const TNamedValue& entry : table)
        if (SameIdent(entry.Name, ident)) {
            value = entry.Value;
            return true;
        }
    return false;
}

// ---- Stage one: tokens ----

enum class TTokenKind { End, Ident, Integer, Float, String, Symbol, Error };

// What Text holds depends on Kind. For an Error it is the finished message, which FailAt passes
// on; for a String it stays empty, because the content is read through ReadStringPiece.
struct TToken {
    TTokenKind Kind = TTokenKind::End;
    std::string Text; // word, number as written, or the decoded string
    char Symbol = 0;
    int Line = 1;
};

// Collects the text of one string value across its quoted runs, "#n" codes
// and "+" joins. A UTF-16 surrogate pair written as two codes (newer toolkits
// do so, and may even split the pair at a line join) becomes one character.
class TStringBuilder {
public:
    explicit TStringBuilder(std::string& out) : FOut(out) {}
    // Quoted text between two halves breaks the pair, so a waiting high half is written as U+FFFD
    // first. Even an empty run does this.
    void Bytes(std::string_view bytes) {
        Flush();
        FOut.append(bytes);
    }
    void Code(std::uint32_t cp) {
        // Example: #55357#56832 is 0xD83D then 0xDE00. The first adds 0x3D << 10 = 0xF400, the
        // second 0x200, and with 0x10000 the result is U+1F600.
        if (FHigh != 0 && cp >= 0xDC00 && cp <= 0xDFFF) {
            AppendUtf8(FOut, 0x10000 + ((FHigh - 0xD800) << 10) + (cp - 0xDC00));
            FHigh = 0;
            return;
        }
        Flush();
        // A high half is held back until the next call shows whether its partner follows.
        if (cp >= 0xD800 && cp <= 0xDBFF)
            FHigh = cp;
        else if (cp >= 0xDC00 && cp <= 0xDFFF)
            AppendUtf8(FOut, 0xFFFD); // a lone half has no UTF-8 form
        else
            AppendUtf8(FOut, cp);
    }
    // Must also be called once after the last piece: a high half at the very end would otherwise
    // be lost without a trace.
    void Flush() {
        if (FHigh != 0)
            AppendUtf8(FOut, 0xFFFD);
        FHigh = 0;
    }

private:
    std::string& FOut;
    // The high half still waiting for its partner; 0 means none, as 0 is no surrogate.
    std::uint32_t FHigh = 0;
};

// Splits the text into tokens on demand. It holds only a view, so the text must outlive it. While
// a token is peeked, FPos already stands behind it, except for a String token, which leaves FPos
// at its first character.
class TLexer {
public:
    explicit TLexer(std::string_view text) : FText(text) {}
    // Bytes not yet read (a peeked token counts as read).
    size_t Remaining() const { return FPos < FText.size() ? FText.size() - FPos : 0; }

    // Reads ahead at most one token; repeated calls return the same one. The reference is to
    // FPeek, whose text Next moves out, so it should not be used after that.
    const TToken& Peek() {
        if (!FHavePeek) {
            Read(FPeek);
            FHavePeek = true;
        }
        return FPeek;
    }
    void Next(TToken& token) {
        if (FHavePeek) {
            token = std::move(FPeek);
            FHavePeek = false;
        } else {
            Read(token);
        }
    }
    // Strings are read by the parser through these, so that the pieces of a
    // joined text go straight into one value.
    bool AtString() {
        // With a token waiting, FPos may already be past it, so the question has to be answered
        // from the token and not from the character at FPos.
        if (FHavePeek)
            return FPeek.Kind == TTokenKind::String;
        SkipBlanks();
        return FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#');
    }
    bool ReadStringPiece(TStringBuilder& builder, std::string& error);
    // A waiting token makes this false, even one of kind End. Parse therefore asks right after a
    // Next, when none is waiting.
    bool AtEnd() {
        SkipBlanks();
        return !FHavePeek && FPos >= FText.size();
    }
    int Line() const { return FLine; }

private:
    void SkipBlanks() {
        // Every control character counts as a blank, as in the toolkit's reader.
        while (FPos < FText.size()) {
            auto c = static_cast<unsigned char>(FText[FPos]);
            // A zero byte is the exception: it stops the skipping, and Read then reports it as an
            // unexpected character.
            if (c == 0 || c > ' ')
                break;
            // CR LF counts as one line: the CR is passed over uncounted and the LF counts. A CR on
            // its own counts too.
            if (c == '\n' || (c == '\r' && (FPos + 1 >= FText.size() || FText[FPos + 1] != '\n')))
                ++FLine;
            ++FPos;
        }
    }
    void Read(TToken& token);

    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;
    bool FHavePeek = false;
    TToken FPeek;
};

// Fills `token` with the next token. The parser reuses one token object, so the fields of the
// previous token are cleared first. An unexpected character is not consumed: reading on would
// report it again, but the parser stops at the first error.
void TLexer::Read(TToken& token) {
    SkipBlanks();
    token.Text.clear();
    token.Symbol = 0;
    // Taken after the blanks are skipped, so that it is the line the token stands on and not the
    // one where the previous token ended.
    token.Line = FLine;
    if (FPos >= FText.size()) {
        token.Kind = TTokenKind::End;
        return;
    }
    char c = FText[FPos];
    std::size_t start = FPos;
    if (IsIdentStart(c)) {
        while (FPos < FText.size() && IsIdentChar(FText[FPos]))
            ++FPos;
        token.Kind = TTokenKind::Ident;
        token.Text.assign(FText.substr(start, FPos - start));
        return;
    }
    if (c == '$') {
        ++FPos;
        while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0)
            ++FPos;
        // A lone "$" has length 1 and is an error; "$1F" has length 3. The "$" stays in the text,
        // because ParseInt32 tells the base by it.
        token.Kind = FPos - start > 1 ? TTokenKind::Integer : TTokenKind::Error;
        token.Text.assign(FText.substr(start, FPos - start));
        if (token.Kind == TTokenKind::Error)
            token.Text = "a hexadecimal number needs digits after $";
        return;
    }
    // A minus belongs to a number only when a decimal digit follows at once: "-5" is one token,
    // while "- 5" and "-$10" fail at the minus. A plus is a symbol of its own, needed for joining
    // strings.
    if (IsDigit(c) || (c == '-' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1]))) {
        ++FPos;
        while (FPos < FText.size() && IsDigit(FText[FPos]))
            ++FPos;
        token.Kind = TTokenKind::Integer;
        // The dot is taken only with a digit behind it: "1.5" is a Float, "1." is the Integer 1
        // followed by the symbol '.'.
        if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
            token.Kind = TTokenKind::Float;
            FPos += 2;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
        // The position moves only once a digit of the exponent is found. "1e5" becomes a Float; in
        // "1e+" the number ends after the 1 and the "e" is read as a word of its own.
        if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
            std::size_t e = FPos + 1;
            if (e < FText.size() && (FText[e] == '+' || FText[e] == '-'))
                ++e;
            if (e < FText.size() && IsDigit(FText[e])) {
                token.Kind = TTokenKind::Float;
                FPos = e;
                while (FPos < FText.size() && IsDigit(FText[FPos]))
                    ++FPos;
            }
        }
        token.Text.assign(FText.substr(start, FPos - start));
        return;
    }
    switch (c) {
    case '=':
    case '.':
    case ':':
    case '[':
    case ']':
    case ',':
    case '(':
    case ')':
    case '+':
        ++FPos;
        token.Kind = TTokenKind::Symbol;
        token.Symbol = c;
        return;
    case '\'':
    case '#':
        // Strings are taken through ReadStringPiece; here one is unexpected.
        token.Kind = TTokenKind::String;
        // FPos stays on the quote or '#', so that ReadStringPiece finds the whole piece after a
        // mere peek.
        return;
    default:
        break;
    }
    token.Kind = TTokenKind::Error;
    // Bytes outside printable ASCII are named by number, to keep the message readable: 0xE9 is
    // reported as code 233.
    auto byte = static_cast<unsigned char>(c);
    token.Text = byte >= 0x20 && byte < 0x7F ? std::string("unexpected character '") + c + "'"
                                             : "unexpected character code " + std::to_string(byte);
}

// Reads quoted runs and character codes that touch each other, such as 'a'#13'b', as one piece. A
// blank or any other character ends the piece; joining across '+' is left to ParseString. On
// failure `error` is set, and the builder may already have received part of the text.
bool TLexer::ReadStringPiece(TStringBuilder& builder, std::string& error) {
    // A string token seen ahead consumed nothing: the piece starts where it stood.
    FHavePeek = false;
    SkipBlanks();
    bool any = false;
    while (FPos < FText.size()) {
        char c = FText[FPos];
        if (c == '\'') {
            ++FPos;
            for (;;) {
                std::size_t run = FPos;
                // A quoted run may not cross a line break. Stopping in front of it also keeps
                // FLine right, since only SkipBlanks counts lines.
                while (FPos < FText.size() && FText[FPos] != '\'' && FText[FPos] != '\r' &&
                       FText[FPos] != '\n')
                    ++FPos;
                builder.Bytes(FText.substr(run, FPos - run));
                if (FPos >= FText.size() || FText[FPos] != '\'') {
                    error = "unterminated string";
                    return false;
                }
                ++FPos;
                // Two quotes in a row stand for one: 'it''s' is collected as "it", a quote and
                // "s".
                if (FPos < FText.size() && FText[FPos] == '\'') {
                    builder.Bytes("'");
                    ++FPos;
                    continue;
                }
                break;
            }
        } else if (c == '#') {
            ++FPos;
            bool hex = FPos < FText.size() && FText[FPos] == '$';
            if (hex)
                ++FPos;
            std::size_t digits = FPos;
            std::uint32_t cp = 0;
            bool tooBig = false;
            while (FPos < FText.size() &&
                   (hex ? HexDigit(FText[FPos]) >= 0 : IsDigit(FText[FPos]))) {
                std::uint32_t d =
                    static_cast<std::uint32_t>(hex ? HexDigit(FText[FPos]) : FText[FPos] - '0');
                // Once too big, cp is left alone while the remaining digits are still passed over.
                // Before each step cp is at most 0x10FFFF, so 16 times that plus a digit fits in
                // 32 bits.
                if (!tooBig) {
                    cp = cp * (hex ? 16 : 10) + d;
                    tooBig = cp > 0x10FFFF;
                }
                ++FPos;
            }
            if (FPos == digits) {
                error = "a character code needs digits after #";
                return false;
            }
            if (tooBig) {
                error = "character code beyond the Unicode range";
                return false;
            }
            builder.Code(cp);
        } else {
            break;
        }
        any = true;
    }
    // Not even one run or code was found. Empty quotes do count as a run, so an empty string is
    // accepted.
    if (!any) {
        error = "string expected";
        return false;
    }
    return true;
}

// ---- Stage one: the grammar ----

class TParser {
public:
    TParser(std::string_view text, std::string* error) : FLex(text), FError(error) {}
    bool Parse(TObjectText& result);

private:
    // Returns false so that callers can report and leave in one statement. `FError` may be null,
    // in which case the message is dropped.
    bool Fail(int line, const std::string& why) {
        if (FError)
            *FError = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    // Words the error by what was found: the lexer's own message for a bad token, a note that the
    // text ended, or else what was expected in its place.
    bool FailAt(const TToken& token, const std::string& expected) {
        if (token.Kind == TTokenKind::Error)
            return Fail(token.Line, token.Text);
        if (token.Kind == TTokenKind::End)
            return Fail(token.Line, "the text ends where " + expected + " is needed");
        return Fail(token.Line, expected + " expected");
    }
    // Moves the word out of FToken but leaves its Line, which Parse still uses when the word turns
    // out to be the wrong one.
    bool ExpectIdent(std::string& word, const std::string& what) {
        FLex.Next(FToken);
        if (FToken.Kind != TTokenKind::Ident)
            return FailAt(FToken, what);
        word = std::move(FToken.Text);
        return true;
    }
    bool ExpectSymbol(char symbol) {
        FLex.Next(FToken);
        if (FToken.Kind != TTokenKind::Symbol || FToken.Symbol != symbol)
            return FailAt(FToken, std::string("'") + symbol + "'");
        return true;
    }
    // Leaves the token in place: whoever acts on a match has to take it with Next.
    bool PeekSymbol(char symbol) {
        const TToken& t = FLex.Peek();
        return t.Kind == TTokenKind::Symbol && t.Symbol == symbol;
    }
    bool ParseString(TTextValue& value);
    bool ParseSet(TTextValue& value);
    bool ParseScalar(TTextValue& value, bool allowList);

    TLexer FLex;
    std::string* FError;
    TToken FToken;
};

// Expects the lexer to stand at a string. One builder serves all pieces, so a surrogate pair may
// be split by a '+'. The token after the last piece stays peeked for the caller.
bool TParser::ParseString(TTextValue& value) {
    value.Kind = TTextValue::TKind::String;
    value.Text.clear();
    TStringBuilder builder(value.Text);
    std::string why;
    for (;;) {
        // String pieces have no token to take a line from, so the line the lexer has reached is
        // used.
        if (!FLex.ReadStringPiece(builder, why))
            return Fail(FLex.Line(), why);
        if (!PeekSymbol('+'))
            break;
        FLex.Next(FToken);
        // Something other than a string follows the '+': it is read as a token just to word the
        // error and find its line.
        if (!FLex.AtString()) {
            FLex.Next(FToken);
            return FailAt(FToken, "a string after '+'");
        }
    }
    builder.Flush();
    return true;
}

// Called with '[' already taken. "[]" gives no names. A name must follow each comma, so "[a,]"
// fails; repeated names are kept as they come.
bool TParser::ParseSet(TTextValue& value) {
    value.Kind = TTextValue::TKind::Set;
    if (PeekSymbol(']')) {
        FLex.Next(FToken);
        return true;
    }
    for (;;) {
        std::string name;
        if (!ExpectIdent(name, "a set member"))
            return false;
        value.Names.push_back(std::move(name));
        FLex.Next(FToken);
        if (FToken.Kind == TTokenKind::Symbol && FToken.Symbol == ']')
            return true;
        if (FToken.Kind != TTokenKind::Symbol || FToken.Symbol != ',')
            return FailAt(FToken, "',' or ']'");
    }
}

// Reads one value of whichever kind its first token shows. Strings are asked for first, because
// Next would yield only a String token without content. Names such as True or clRed stay words
// here; what they mean is not decided by the parser.
bool TParser::ParseScalar(TTextValue& value, bool allowList) {
    if (FLex.AtString())
        return ParseString(value);
    FLex.Next(FToken);
    switch (FToken.Kind) {
    case TTokenKind::Integer:
        value.Kind = TTextValue::TKind::Integer;
        // Must come before Text is moved away. A number beyond 32 bits is no syntax error:
        // IntegerFits turns false and Text still holds the digits as written.
        value.IntegerFits = ParseInt32(FToken.Text, value.Integer);
        value.Text = std::move(FToken.Text);
        return true;
    case TTokenKind::Float:
        value.Kind = TTextValue::TKind::Float;
        value.Text = std::move(FToken.Text);
        return true;
    case TTokenKind::Ident:
        value.Kind = TTextValue::TKind::Ident;
        value.Text = std::move(FToken.Text);
        return true;
    case TTokenKind::Symbol:
        if (FToken.Symbol == '[')
            return ParseSet(value);
        if (FToken.Symbol == '(' && allowList) {
            value.Kind = TTextValue::TKind::List;
            // Room for as many items as the rest of the text can hold (each
            // takes two bytes at least), up to a bound: room never written
            // costs no memory, while growing by doubling touches the list's
            // size twice over, which is what a long current list spends its
            // start-up time on. The bound covers a current list of 250,000 items.
            value.Items.reserve(std::min<size_t>(FLex.Remaining() / 2 + 1, size_t{1} << 18));
            for (;;) {
                if (PeekSymbol(')')) {
                    FLex.Next(FToken);
                    return true;
                }
                // Without this check the text ending inside a list would be reported as a missing
                // value instead of a missing ')'.
                if (FLex.Peek().Kind == TTokenKind::End) {
                    FLex.Next(FToken);
                    return FailAt(FToken, "')'");
                }
                // The item is parsed in place, with no copy. The reference stays good during the
                // call, since the inner call adds nothing to this list. Items are separated by
                // blanks; a comma is refused as no value.
                value.Items.emplace_back();
                // One level only: a list inside a list is not part of the format.
                if (!ParseScalar(value.Items.back(), false))
                    return false;
            }
        }
        break;
    default:
        break;
    }
    return FailAt(FToken, "a value");
}

// Reads the header, then properties up to "end". On failure `result` may hold what was read so
// far, so it counts only when this returns true.
bool TParser::Parse(TObjectText& result) {
    std::string word;
    if (!ExpectIdent(word, "'object'"))
        return false;
    if (!SameIdent(word, "object"))
        return Fail(FToken.Line, "'object' expected");
    std::string first;
    if (!ExpectIdent(first, "a class name"))
        return false;
    // The first word is the object's name only if a colon follows; in "object Name" it is the
    // class. Hence it is held in `first` until the next token is seen.
    if (PeekSymbol(':')) {
        FLex.Next(FToken);
        result.ObjectName = std::move(first);
        if (!ExpectIdent(result.ClassName, "a class name"))
            return false;
    } else {
        result.ClassName = std::move(first);
    }
    for (;;) {
        FLex.Next(FToken);
        if (FToken.Kind != TTokenKind::Ident)
            return FailAt(FToken, "a property name or 'end'");
        // Checked only on the first word of a line's path: a property cannot start with "end", but
        // "Font.End" is accepted.
        if (SameIdent(FToken.Text, "end"))
            break;
        TTextProperty property;
        property.Line = FToken.Line;
        property.Path = std::move(FToken.Text);
        // The parts are joined again without the blanks that may stand around the dots: "Font .
        // Size" becomes "Font.Size".
        while (PeekSymbol('.')) {
            FLex.Next(FToken);
            std::string part;
            if (!ExpectIdent(part, "a property name after '.'"))
                return false;
            property.Path += '.';
            property.Path += part;
        }
        if (!ExpectSymbol('='))
            return false;
        if (!ParseScalar(property.Value, true))
            return false;
        // Properties keep the order of the text, and a path given twice is kept twice.
        result.Properties.push_back(std::move(property));
    }
    if (!FLex.AtEnd()) {
        FLex.Next(FToken);
        return Fail(FToken.Line, "text after 'end'");
    }
    return true;
}

} // namespace

// Accepts an optional sign, then decimal digits or "$" and hexadecimal ones, and nothing else: a
// blank or a missing digit fails. `value` is written only on success.
bool ParseInt32(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = i < text.size() && text[i] == '$';
    if (hex)
        ++i;
    if (i == text.size())
        return false;
    // The decimal limit is one above the largest positive value, because -2147483648 has to pass;
    // the same number without the minus is refused after the loop.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : 2147483648ull;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        int d = hex ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0)
            return false;
        // After an overflow the magnitude is no longer touched, so it cannot wrap around in 64
        // bits and look small again.
        if (!overflow) {
            magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
            overflow = magnitude > limit;
        }
    }
    if (overflow || (!hex && !negative && magnitude > 2147483647ull))
        return false;
    // A hexadecimal value is a bit pattern; wrap-around is what it means.
    auto bits = static_cast<std::uint32_t>(magnitude);
    // Negated as unsigned, where wrapping is defined: for -2147483648 the bits 0x80000000 stay the
    // same, which is that very value. "$FFFFFFFF" gives -1.
    if (negative)
        bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
}

// Clears `result` first, so nothing from an earlier use remains. `error` may be null and is
// written only on failure.
bool ParseObjectText(std::string_view text, TObjectText& result, std::string* error) {
    result = TObjectText{};
    // Editors on Windows like to put a byte-order mark before UTF-8 text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    TParser parser(text, error);
    return parser.Parse(result);
}

// Only A to Z are folded; all other bytes must be equal, so the result does not depend on the
// locale.
bool SameIdent(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Returns null for system colours too, although IdentToColor knows their names: clWindow is read
// as 0xFF000005 and has no name when written.
const char* ColorToIdent(TColor color) {
    for (const TNamedValue& entry : WrittenColors)
        if (entry.Value == color)
            return entry.Name;
    return nullptr;
}

// `color` is left unchanged when the name is in neither table.
bool IdentToColor(std::string_view ident, TColor& color) {
    std::uint32_t value = 0;
    if (!FindIdent(WrittenColors, ident, value) && !FindIdent(ReadOnlyColors, ident, value))
        return false;
    color = value;
    return true;
}

// Null tells the caller to write the number instead.
const char* CharsetToIdent(int charset) {
    for (const TNamedValue& entry : Charsets)
        if (static_cast<int>(entry.Value) == charset)
            return entry.Name;
    return nullptr;
}

bool IdentToCharset(std::string_view ident, int& charset) {
    std::uint32_t value = 0;
    if (!FindIdent(Charsets, ident, value))
        return false;
    charset = static_cast<int>(value);
    return true;
}

bool IdentToFontStyle(std::string_view ident, unsigned& styleBit) {
    std::uint32_t value = 0;
    if (!FindIdent(FontStyles, ident, value))
        return false;
    styleBit = value;
    return true;
}

const char* FontPitchToIdent(TFontPitch pitch) {
    switch (pitch) {
    case TFontPitch::fpDefault:
        return "fpDefault";
    case TFontPitch::fpVariable:
        return "fpVariable";
    case TFontPitch::fpFixed:
        return "fpFixed";
    }
    // Reached only by a value outside the three names, for instance one cast from a number.
    return "fpDefault";
}

// Compares with the names FontPitchToIdent gives, so both directions use one set of spellings.
bool IdentToFontPitch(std::string_view ident, TFontPitch& pitch) {
    for (TFontPitch p : {TFontPitch::fpDefault, TFontPitch::fpVariable, TFontPitch::fpFixed})
        if (SameIdent(FontPitchToIdent(p), ident)) {
            pitch = p;
            return true;
        }
    return false;
}

// Writes `text` in the form ReadStringPiece and ParseString read back: quoted runs, "#n" codes,
// and " +" at the end of a line that continues. `indent` is the number of blanks before each new
// line.
void AppendStringLiteral(std::string& out, std::string_view text, int indent, bool breakFirst) {
    constexpr std::size_t LineLength = 64;
    // The reader needs at least one run, so an empty text is written as a pair of quotes.
    if (text.empty()) {
        out += "''";
        return;
    }
    std::size_t total = 0;
    // Counted in characters, not bytes, so that the decision to break agrees with the count kept
    // per line below.
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
        ++total;
    const std::string lineStart = "\r\n" + std::string(static_cast<std::size_t>(indent), ' ');
    if (total > LineLength && breakFirst)
        out += lineStart;
    bool inRun = false;
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Checked before a character is written, not after: a text of exactly 64 characters gets
        // no " +" with nothing behind it. An open run is closed first, as a quoted run may not
        // cross a line.
        if (onLine == LineLength) {
            if (inRun)
                out += '\'';
            inRun = false;
            out += " +";
            out += lineStart;
            onLine = 0;
        }
        std::size_t len = CharLength(text, i);
        auto c = static_cast<unsigned char>(text[i]);
        // Control characters and the quote become codes: it's is written 'it'#39's'. Bytes from
        // 0x80 on stay as they are inside the quotes, a whole UTF-8 sequence at a time, so no line
        // break splits a character.
        if (c >= 32 && c != '\'') {
            if (!inRun)
                out += '\'';
            inRun = true;
            out.append(text, i, len);
        } else {
            if (inRun)
                out += '\'';
            inRun = false;
            out += '#';
            out += std::to_string(c);
        }
        i += len;
        ++onLine;
    }
    if (inRun)
        out += '\'';
}

TObjectTextWriter::TObjectTextWriter(std::string_view className) {
    FOut = "object ";
    FOut += className;
    FOut += "\r\n";
}

// Begins a property line; the caller adds the value and the line end.
void TObjectTextWriter::Start(std::string_view path) {
    FOut += "  ";
    FOut += path;
    FOut += " = ";
}

void TObjectTextWriter::Integer(std::string_view path, std::int32_t value) {
    Start(path);
    FOut += std::to_string(value);
    FOut += "\r\n";
}

void TObjectTextWriter::Ident(std::string_view path, std::string_view ident) {
    Start(path);
    FOut += ident;
    FOut += "\r\n";
}

void TObjectTextWriter::Boolean(std::string_view path, bool value) {
    Ident(path, value ? "True" : "False");
}

// A colour without a written name goes out as a signed number: 0xFF000005 becomes -16777211, which
// fits the 32 bits ParseInt32 allows.
void TObjectTextWriter::Color(std::string_view path, TColor color) {
    if (const char* name = ColorToIdent(color))
        Ident(path, name);
    else
        Integer(path, static_cast<std::int32_t>(color));
}

void TObjectTextWriter::Charset(std::string_view path, int charset) {
    if (const char* name = CharsetToIdent(charset))
        Ident(path, name);
    else
        Integer(path, charset);
}

// Style 0 gives "[]", and bold with underline gives "[fsBold, fsUnderline]". Bits that are not in
// the table are left out.
void TObjectTextWriter::FontStyle(std::string_view path, unsigned style) {
    Start(path);
    FOut += '[';
    bool first = true;
    for (const TNamedValue& entry : FontStyles)
        if (style & entry.Value) {
            if (!first)
                FOut += ", ";
            FOut += entry.Name;
            first = false;
        }
    FOut += "]\r\n";
}

void TObjectTextWriter::String(std::string_view path, std::string_view text) {
    Start(path);
    AppendStringLiteral(FOut, text, 4);
    FOut += "\r\n";
}

// Each item starts on a line of its own, so no break is asked for before a long one; its further
// lines are indented by two more. Without a '+' between them, two strings are separate items to
// the parser. An empty list becomes "()".
void TObjectTextWriter::StringList(std::string_view path, const std::vector<std::string>& lines) {
    Start(path);
    FOut += '(';
    for (const std::string& line : lines) {
        FOut += "\r\n    ";
        AppendStringLiteral(FOut, line, 6, false);
    }
    FOut += ")\r\n";
}

// The buffer is moved out, so the writer is spent: nothing should be added after this call.
std::string TObjectTextWriter::Finish() {
    FOut += "end\r\n";
    return std::move(FOut);
}

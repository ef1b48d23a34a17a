#pragma once

// The object text form the settings file is written in: one object, its class
// name, and "Path = value" lines. Reading has two stages kept apart: the whole
// text is checked and turned into a list of (path, value) pairs first, and only
// then are the pairs applied one by one (TSettings::ReadText).

#include "data/Class_Settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The integer rules of the format, in one place: an optional sign, then either
// decimal digits or "$" and hexadecimal digits. A decimal value must lie in the
// signed 32-bit range; a hexadecimal one is a 32-bit pattern (up to $FFFFFFFF,
// which is -1). Nothing else is allowed, not even blanks. Returns false for
// anything else, `value` then unchanged.
bool ParseInt32(std::string_view text, std::int32_t& value);

// One value of the text form. Lists hold scalars and sets only: the format
// needs no deeper nesting, so the reader never recurses.
struct TTextValue {
    enum class TKind { Integer, Float, Ident, Set, String, List };
    TKind Kind = TKind::Integer;
    // Integer: whether it fits the 32-bit rules of ParseInt32, and its value.
    bool IntegerFits = true;
    std::int32_t Integer = 0;
    // Ident: the word; String: the text in UTF-8; Integer and Float: as written.
    std::string Text;
    std::vector<std::string> Names; // Set: the member words in file order
    std::vector<TTextValue> Items;  // List: the items in file order
};

struct TTextProperty {
    std::string Path; // "Opacity", "TitleFont.Height", "CustColors.Strings"
    TTextValue Value;
    int Line = 0; // where the path starts, counted from 1
};

struct TObjectText {
    std::string ObjectName; // empty unless the first line carries "Name:"
    std::string ClassName;
    std::vector<TTextProperty> Properties;
};

// Stage one: checks the whole text and turns it into `result` (a leading
// UTF-8 byte-order mark is skipped). Returns false, with the line and the
// reason in `error`, when the text is not well formed; `result` is then
// incomplete and must not be applied.
bool ParseObjectText(std::string_view text, TObjectText& result, std::string* error = nullptr);

// Letter case does not count in the format's words.
bool SameIdent(std::string_view a, std::string_view b);

// Named colours. The writer uses only the sixteen standard colours and the
// four extra ones; the reader also knows the system colours, clNone and clDefault.
const char* ColorToIdent(TColor color); // nullptr when the colour has no written name
bool IdentToColor(std::string_view ident, TColor& color);

const char* CharsetToIdent(int charset); // nullptr when the set has no name
bool IdentToCharset(std::string_view ident, int& charset);

bool IdentToFontStyle(std::string_view ident, unsigned& styleBit);
const char* FontPitchToIdent(TFontPitch pitch);
bool IdentToFontPitch(std::string_view ident, TFontPitch& pitch);

// Appends `text` as a literal: quoted runs for characters from code 32 on
// (other than the quote), "#n" for the rest. Texts longer than 64 characters
// start on a new line and are cut into lines of at most 64 characters joined
// by " +"; `indent` is the number of blanks before those lines. A list item
// already stands on its own line: `breakFirst` false keeps its first piece there.
void AppendStringLiteral(std::string& out, std::string_view text, int indent,
                         bool breakFirst = true);

// Lays out one object, line by line, with CR LF after every line.
class TObjectTextWriter {
public:
    explicit TObjectTextWriter(std::string_view className);
    void Integer(std::string_view path, std::int32_t value);
    void Ident(std::string_view path, std::string_view ident);
    void Boolean(std::string_view path, bool value);
    void Color(std::string_view path, TColor color);
    void Charset(std::string_view path, int charset);
    void FontStyle(std::string_view path, unsigned style);
    void String(std::string_view path, std::string_view text);
    void StringList(std::string_view path, const std::vector<std::string>& lines);
    // Writes "end" and hands over the text.
    std::string Finish();

private:
    void Start(std::string_view path);
    std::string FOut;
};

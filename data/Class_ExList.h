#pragma once

#include "data/FileIO.h"
#include "data/PackedText.h"

#include <cassert>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Base of every record a stored list holds.
struct TRecord {
    virtual ~TRecord() = default;
};

// Whether a list frees its records. The global lists own theirs; lists such as
// the current list only refer to records another list owns.
enum class TOwnership { Owns, Refers };

// Whether Load keeps a copy of the text it read (TakeLoadedText): the
// program's lists do, as the base of the autosave; a look at a list
// (--list, --export) does not.
enum class TLoadedText { Kept, Dropped };

// An ordered list of records with integer identifiers, stored one record per
// line as tagged values ("<prio>50</prio>").
class TExList {
public:
    TExList(std::string fileName, TOwnership ownership);
    virtual ~TExList();
    TExList(const TExList&) = delete;
    TExList& operator=(const TExList&) = delete;

    // Filled by each kind of list.
    virtual TRecord* ParseLine(std::string_view line) const = 0;
    virtual void FormatLine(const TRecord* record, std::string& out) const = 0; // appends
    virtual int IDAt(int position) const = 0;
    // Whether a line holds at least one field of a record: every line the
    // list writes does, so a file without one is no file of this format.
    virtual bool IsRecordLine(std::string_view line) const = 0;

    // Plain list operations: these never free a record.
    int Count() const { return static_cast<int>(FItems.size()); }
    TRecord* Get(int position) const {
        assert(position >= 0 && position < Count());
        return FItems[static_cast<size_t>(position)];
    }
    void Add(TRecord* record) { FItems.push_back(record); }
    void Insert(int position, TRecord* record);
    void Delete(int position); // drops the reference
    int IndexOf(const TRecord* record) const;
    void Clear() { FItems.clear(); }
    void Exchange(int a, int b);
    void Reserve(int count) { FItems.reserve(static_cast<size_t>(count)); }

    const std::string& FileName() const { return FFileName; }
    bool OwnsRecords() const { return FOwnership == TOwnership::Owns; }

    // Appends one record per line of FileName. Returns false when the file
    // exists but could not be read (see LoadStatus and LoadError).
    bool Load(TLoadedText loaded = TLoadedText::Kept);
    bool Save(std::string* error = nullptr) const { return SaveTo(FFileName, error); }
    bool SaveTo(const std::string& path, std::string* error = nullptr, bool sync = true) const;
    TReadStatus LoadStatus() const { return FLoadStatus; }
    const std::string& LoadError() const { return FLoadError; }
    // The file went on after a NUL, where reading stops: the rest was not read.
    bool LoadCutAtNul() const { return FLoadCutAtNul; }
    // The file held text, but not one line of this format.
    bool LoadFoundNoRecord() const { return FLoadFoundNoRecord; }
    // The text Load read, handed over once (the baseline of what is on the
    // disk, so the records need not be formatted again to know it).
    bool HasLoadedText() const { return FLoadedText.valid(); }
    std::string TakeLoadedText();
    TPackedText TakePackedText(); // the same, deflated

    // The whole file as Save writes it, and the reverse.
    std::string FormatText() const;
    void ParseText(std::string_view text);
    // Reads `text` as ParseText does, but hands each record to `visit` and
    // frees it instead of keeping it: a long file costs one record's memory.
    void ScanText(std::string_view text, const std::function<void(const TRecord&)>& visit) const;
    bool HasRecordLine(std::string_view text) const;

    // Free the records they remove when the list owns them.
    void ClearAll();
    void DeleteAt(int position);
    // Hands every record over to the caller (or another list) and empties the list.
    std::vector<TRecord*> ReleaseAll();

    TRecord* FindByID(int id) const;
    int IndexOfID(int id) const;
    int NextFreeID() const;
    bool SameItems(const TExList& other) const;

private:
    std::string FFileName;
    TOwnership FOwnership;
    std::vector<TRecord*> FItems;
    TReadStatus FLoadStatus = TReadStatus::Missing;
    std::string FLoadError;
    bool FLoadCutAtNul = false;
    bool FLoadFoundNoRecord = false;
    // Packed from the mapped file beside the start, on another thread.
    std::future<TPackedText> FLoadedText;
};

// Tag operations of the line format.
std::string TagText(std::string_view value, std::string_view tag);
std::string IntTag(int value, std::string_view tag);
std::string BoolTag(bool value, std::string_view tag);
std::string FloatTag(double value, std::string_view tag);
std::string ReadTag(std::string_view line, std::string_view tag);
int ReadIntTag(std::string_view line, std::string_view tag);
bool ReadBoolTag(std::string_view line, std::string_view tag);
double ReadFloatTag(std::string_view line, std::string_view tag);

// Appending forms, used on the hot path of saving.
void AppendTag(std::string& out, std::string_view tag, std::string_view value);
void AppendIntTag(std::string& out, std::string_view tag, int value);
void AppendBoolTag(std::string& out, std::string_view tag, bool value);
void AppendFloatTag(std::string& out, std::string_view tag, double value);

// Value encodings.
void AppendFloat(std::string& out, double value, char decimalSeparator);
// The same into `out` (room for 48 characters); returns the length.
size_t FormatFloat(char* out, double value, char decimalSeparator);
std::string FloatToText(double value); // with the current decimal separator
int TextToInt(std::string_view text);  // 0 when not a 32-bit decimal integer
double TextToFloat(std::string_view text);

// Finds every tag of a record in one pass over a line, with the first
// occurrence of each opening and closing marker, as ReadTag would.
class TTagScanner {
public:
    // `tags` must outlive the scanner; at most 16 tags.
    TTagScanner(const std::string_view* tags, int count);
    void Scan(std::string_view line);
    std::string_view Value(int tag) const; // empty when missing
    bool Has(int tag) const;
    // Where the last of the found fields ends (0 when none was found): the
    // fields of a newer version follow there.
    size_t FieldsEnd() const;
    // Where a found field starts and where its closing marker ends.
    size_t Start(int tag) const { return FOpen[tag]; }
    size_t End(int tag) const { return FClose[tag] + FTags[tag].size() + 3; }

private:
    const std::string_view* FTags;
    int FCount;
    std::string_view FLine;
    size_t FOpen[16];
    size_t FClose[16];
};

// The fields after a record's own (`tail`, from FieldsEnd): the values of
// `tags` (first occurrence; empty when missing) go to `values`, everything
// else stays as written in `rest`, so a newer version's fields survive;
// a rest that holds a marker of `tags` is dropped. The caller drops one that
// holds a marker of the record's own fields the same way.
void SplitExtraFields(std::string_view tail, const std::string_view* tags, int count,
                      std::string_view* values, std::string& rest);
// Appends an extra text field, percent-escaped like a title (an ordinary
// value is written as it is); ReadExtraText undoes it.
void AppendExtraText(std::string& out, std::string_view tag, std::string_view value);
std::string ReadExtraText(std::string_view value);

// Whether a line holds both markers of at least one of `tags`.
bool HoldsAnyTag(std::string_view line, const std::string_view* tags, int count);

// Whether any line of `text` (ended by CR, LF or both) passes `isLine`; stops
// at the first that does.
template <class TIsLine> bool AnyLine(std::string_view text, TIsLine isLine) {
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        if (isLine(text.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return false;
}

// Text values that hold a marker of their line's tags, or a line break, are
// written percent-escaped and the line gets <esc>1</esc>.
inline constexpr std::string_view EscapeTag = "esc";
bool NeedsEscape(std::string_view text, const std::string_view* tags, int count);
void AppendEscaped(std::string& out, std::string_view text);
std::string Unescape(std::string_view text);

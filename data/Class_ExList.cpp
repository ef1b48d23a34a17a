#include "data/Class_ExList.h"
#include "data/FormatSettings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

TExList::TExList(std::string fileName, TOwnership ownership)
    : FFileName(std::move(fileName)), FOwnership(ownership) {}

TExList::~TExList() {
    if (OwnsRecords())
        for (TRecord* record : FItems)
            delete record;
}

void TExList::Insert(int position, TRecord* record) {
    FItems.insert(FItems.begin() + position, record);
}

void TExList::Delete(int position) {
    FItems.erase(FItems.begin() + position);
}

int TExList::IndexOf(const TRecord* record) const {
    auto it = std::find(FItems.begin(), FItems.end(), record);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TExList::Exchange(int a, int b) {
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

bool TExList::Load(TLoadedText loaded) {
    if (FFileName.empty())
        return true;
    // Parsed straight from the mapped file. The copy kept as the baseline of
    // the disk's content (TakeLoadedText) is packed on another thread
    // meanwhile: a plain copy of a long file would cost as much as its items.
    auto file = std::make_shared<TTextFileView>(FFileName);
    FLoadStatus = file->Status();
    FLoadError = file->Error();
    FLoadCutAtNul = file->CutAtNul();
    if (file->Status() != TReadStatus::Read)
        return file->Status() == TReadStatus::Missing;
    if (loaded == TLoadedText::Kept) {
        // The mapping goes once both are done with it, not with the future.
        FLoadedText = PackBeside(file->Text().size(), [file]() mutable {
            const std::shared_ptr<TTextFileView> mapped = std::move(file);
            return TPackedText::Pack(mapped->Text());
        });
    }
    ParseText(file->Text());
    FLoadFoundNoRecord = !file->Text().empty() && !HasRecordLine(file->Text());
    return true;
}

std::string TExList::TakeLoadedText() {
    return FLoadedText.valid() ? FLoadedText.get().Unpack() : std::string();
}

TPackedText TExList::TakePackedText() {
    return FLoadedText.valid() ? FLoadedText.get() : TPackedText();
}

bool TExList::HasRecordLine(std::string_view text) const {
    // A list of this format answers on its first line.
    return AnyLine(text, [this](std::string_view line) { return IsRecordLine(line); });
}

bool HoldsAnyTag(std::string_view line, const std::string_view* tags, int count) {
    TTagScanner scan(tags, count);
    scan.Scan(line);
    for (int t = 0; t < count; ++t)
        if (scan.Has(t))
            return true;
    return false;
}

namespace {

// Calls `take` with each line of `text`. Lines end at CR LF, CR or LF; a last
// line without an end still counts.
template <class TTake> void ForEachLine(std::string_view text, TTake take) {
    const char* p = text.data();
    const char* end = p + text.size();
    auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p)
            cr = next(p, '\r');
        if (lf < p)
            lf = next(p, '\n');
        const char* q = cr < lf ? cr : lf;
        take(std::string_view(p, static_cast<size_t>(q - p)));
        if (q < end)
            q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
        p = q;
    }
}

} // namespace

void TExList::ParseText(std::string_view text) {
    // Lines end in CR LF as written; a line feed per line is close enough to
    // reserve for.
    size_t lines = 1;
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))); ++p)
        ++lines;
    FItems.reserve(FItems.size() + lines);
    ForEachLine(text, [this](std::string_view line) { Add(ParseLine(line)); });
}

void TExList::ScanText(std::string_view text,
                       const std::function<void(const TRecord&)>& visit) const {
    ForEachLine(text, [this, &visit](std::string_view line) {
        std::unique_ptr<TRecord> record(ParseLine(line));
        visit(*record);
    });
}

std::string TExList::FormatText() const {
    std::string out;
    // Room for the whole text at once, judged by its first lines: grown by
    // doubling, a long list's text is copied over and over, and its buffer
    // ends up to twice its size.
    constexpr int Sample = 64;
    for (int i = 0; i < Count(); ++i) {
        if (i == Sample)
            out.reserve(out.size() / Sample * static_cast<size_t>(Count()) / 8 * 9 + 4096);
        FormatLine(Get(i), out);
        out += "\r\n";
    }
    return out;
}

bool TExList::SaveTo(const std::string& path, std::string* error, bool sync) const {
    if (path.empty()) {
        if (error)
            *error = "no file name";
        return false;
    }
    // Written in pieces, so a long list never needs one buffer of its whole size.
    TAtomicFileWriter writer(path);
    std::string chunk;
    constexpr size_t ChunkSize = 1 << 18;
    chunk.reserve(ChunkSize + 4096);
    bool ok = true;
    for (int i = 0; i < Count() && ok; ++i) {
        FormatLine(Get(i), chunk);
        chunk += "\r\n";
        if (chunk.size() >= ChunkSize) {
            ok = writer.Write(chunk);
            chunk.clear();
        }
    }
    ok = ok && writer.Write(chunk) && writer.Commit(sync);
    if (!ok && error)
        *error = writer.Error().empty() ? "cannot write" : writer.Error();
    return ok;
}

void TExList::ClearAll() {
    if (OwnsRecords())
        for (TRecord* record : FItems)
            delete record;
    FItems.clear();
}

void TExList::DeleteAt(int position) {
    if (OwnsRecords())
        delete FItems[static_cast<size_t>(position)];
    Delete(position);
}

std::vector<TRecord*> TExList::ReleaseAll() {
    std::vector<TRecord*> records;
    records.swap(FItems);
    return records;
}

TRecord* TExList::FindByID(int id) const {
    int p = IndexOfID(id);
    return p < 0 ? nullptr : Get(p);
}

int TExList::IndexOfID(int id) const {
    for (int p = 0; p < Count(); ++p)
        if (IDAt(p) == id)
            return p;
    return -1;
}

int TExList::NextFreeID() const {
    // The answer is at most Count(), so only identifiers up to it matter.
    std::vector<bool> used(FItems.size() + 1, false);
    for (int p = 0; p < Count(); ++p) {
        int id = IDAt(p);
        if (id >= 0 && id <= Count())
            used[static_cast<size_t>(id)] = true;
    }
    return static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
}

bool TExList::SameItems(const TExList& other) const {
    return FItems == other.FItems;
}

// ---- tags ----

namespace {

// "<tag>value</tag>" in one append: the pieces are copied whole into room
// made once.
void AppendMarked(std::string& out, std::string_view tag, const char* value, size_t size) {
    const size_t at = out.size();
    out.resize(at + 2 * tag.size() + size + 5);
    char* d = &out[at];
    *d++ = '<';
    std::memcpy(d, tag.data(), tag.size());
    d += tag.size();
    *d++ = '>';
    std::memcpy(d, value, size);
    d += size;
    *d++ = '<';
    *d++ = '/';
    std::memcpy(d, tag.data(), tag.size());
    d += tag.size();
    *d = '>';
}

} // namespace

void AppendTag(std::string& out, std::string_view tag, std::string_view value) {
    AppendMarked(out, tag, value.data(), value.size());
}

void AppendIntTag(std::string& out, std::string_view tag, int value) {
    char buffer[16];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendMarked(out, tag, buffer, static_cast<size_t>(res.ptr - buffer));
}

void AppendBoolTag(std::string& out, std::string_view tag, bool value) {
    AppendMarked(out, tag, value ? "1" : "0", 1);
}

void AppendFloatTag(std::string& out, std::string_view tag, double value) {
    char buffer[48];
    const size_t size = FormatFloat(buffer, value, FormatSettings().DecimalSeparator);
    AppendMarked(out, tag, buffer, size);
}

std::string TagText(std::string_view value, std::string_view tag) {
    std::string out;
    AppendTag(out, tag, value);
    return out;
}

std::string IntTag(int value, std::string_view tag) {
    std::string out;
    AppendIntTag(out, tag, value);
    return out;
}

std::string BoolTag(bool value, std::string_view tag) {
    std::string out;
    AppendBoolTag(out, tag, value);
    return out;
}

std::string FloatTag(double value, std::string_view tag) {
    std::string out;
    AppendFloatTag(out, tag, value);
    return out;
}

std::string ReadTag(std::string_view line, std::string_view tag) {
    TTagScanner scanner(&tag, 1);
    scanner.Scan(line);
    return std::string(scanner.Value(0));
}

int ReadIntTag(std::string_view line, std::string_view tag) {
    return TextToInt(ReadTag(line, tag));
}

bool ReadBoolTag(std::string_view line, std::string_view tag) {
    return ReadTag(line, tag) == "1";
}

double ReadFloatTag(std::string_view line, std::string_view tag) {
    return TextToFloat(ReadTag(line, tag));
}

// ---- values ----

namespace {

// The significant digits of `value` (finite, above 0) correctly rounded to
// 15, without trailing zeros, and the power of ten of the first. Returns
// their count.
int Digits15(double value, char* digits, int& exponent) {
    // The shortest digits that read back as `value` are its 15-digit
    // rounding when there are at most 15 of them: they lie closer to it than
    // half a step of 15 digits. With 16 or 17, rounding them gives what
    // rounding the exact value gives, unless they end exactly halfway
    // ("...5" as the 16th): that one case takes the long way.
    char buffer[40];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char* e = std::find(buffer, res.ptr, 'e');
    int nd = 0;
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.')
            digits[nd++] = *p;
    exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exponent);
    if (nd == 16 && digits[15] == '5') {
        res =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
        e = std::find(buffer, res.ptr, 'e');
        nd = 0;
        for (const char* p = buffer; p < e; ++p)
            if (*p != '.')
                digits[nd++] = *p;
        std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exponent);
    } else if (nd > 15) {
        const bool up = digits[15] >= '5';
        nd = 15;
        if (up) {
            int i = 14;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits[0] = '1';
                ++exponent;
            } else {
                ++digits[i];
            }
        }
    }
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;
    return nd;
}

} // namespace

size_t FormatFloat(char* out, double value, char decimalSeparator) {
    char* d = out;
    auto put = [&d](const char* text, size_t size) {
        std::memcpy(d, text, size);
        d += size;
    };
    if (std::isnan(value)) {
        put("NAN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        value < 0 ? put("-INF", 4) : put("INF", 3);
        return static_cast<size_t>(d - out);
    }
    if (value == 0) { // -0 too
        *d++ = '0';
        return 1;
    }
    // 15 significant digits, correctly rounded.
    if (value < 0) {
        *d++ = '-';
        value = -value;
    }
    char digits[20];
    int exponent = 0;
    const int nd = Digits15(value, digits, exponent);
    if (exponent >= -5 && exponent <= 14) {
        if (exponent < 0) {
            *d++ = '0';
            *d++ = decimalSeparator;
            std::memset(d, '0', static_cast<size_t>(-exponent - 1));
            d += -exponent - 1;
            put(digits, static_cast<size_t>(nd));
        } else {
            const int whole = exponent + 1;
            for (int i = 0; i < whole; ++i)
                *d++ = i < nd ? digits[i] : '0';
            if (nd > whole) {
                *d++ = decimalSeparator;
                put(digits + whole, static_cast<size_t>(nd - whole));
            }
        }
        return static_cast<size_t>(d - out);
    }
    *d++ = digits[0];
    if (nd > 1) {
        *d++ = decimalSeparator;
        put(digits + 1, static_cast<size_t>(nd - 1));
    }
    *d++ = 'E';
    auto expRes = std::to_chars(d, d + 8, exponent);
    return static_cast<size_t>(expRes.ptr - out);
}

void AppendFloat(std::string& out, double value, char decimalSeparator) {
    char buffer[48];
    out.append(buffer, FormatFloat(buffer, value, decimalSeparator));
}

std::string FloatToText(double value) {
    std::string out;
    AppendFloat(out, value, FormatSettings().DecimalSeparator);
    return out;
}

int TextToInt(std::string_view text) {
    if (text.empty())
        return 0;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return 0;
    long long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > 2147483648LL)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

double TextToFloat(std::string_view text) {
    // Blanks around the number are allowed; either decimal separator is taken.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty() || text.size() > 400)
        return 0;
    // Checked in place; copied only when a sign or separator must change
    // for the conversion ("+1", "1,5").
    const size_t n = text.size();
    size_t i = 0;
    bool rewrite = false;
    if (text[i] == '+' || text[i] == '-') {
        rewrite = text[i] == '+';
        ++i;
    }
    auto digits = [&] {
        const size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    size_t mantissaDigits = digits();
    if (i < n && (text[i] == '.' || text[i] == ',')) {
        rewrite = rewrite || text[i] == ',';
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return 0;
    }
    if (i != n)
        return 0;
    const char* from = text.data();
    char buffer[408];
    if (rewrite) {
        size_t m = 0;
        for (char c : text)
            if (c != '+' || (m > 0 && (buffer[m - 1] == 'e' || buffer[m - 1] == 'E')))
                buffer[m++] = c == ',' ? '.' : c;
        from = buffer;
        text = std::string_view(buffer, m);
    }
    double value = 0;
    auto res = std::from_chars(from, from + text.size(), value);
    if (res.ec != std::errc() || res.ptr != from + text.size() || !std::isfinite(value))
        return 0;
    return value;
}

// ---- one-pass tag scan ----

TTagScanner::TTagScanner(const std::string_view* tags, int count) : FTags(tags), FCount(count) {}

void TTagScanner::Scan(std::string_view line) {
    FLine = line;
    for (int t = 0; t < FCount; ++t)
        FOpen[t] = FClose[t] = std::string_view::npos;
    int missing = 2 * FCount;
    const char* base = line.data();
    const char* end = base + line.size();
    const char* p = base;
    int guess = 0;
    while (missing > 0 && p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!p)
            break;
        bool closing = p + 1 < end && p[1] == '/';
        const char* name = p + (closing ? 2 : 1);
        const char* gt = name;
        while (gt < end && *gt != '>' && *gt != '<' && gt - name < 64)
            ++gt;
        if (gt < end && *gt == '>') {
            size_t length = static_cast<size_t>(gt - name);
            auto is = [this, name, length](int t) {
                return FTags[t].size() == length && std::memcmp(FTags[t].data(), name, length) == 0;
            };
            // Markers come in the order the writer puts them: the expected
            // one first, then any.
            int found = guess < FCount && is(guess) ? guess : -1;
            for (int t = 0; found < 0 && t < FCount; ++t)
                if (is(t))
                    found = t;
            if (found >= 0) {
                size_t& slot = closing ? FClose[found] : FOpen[found];
                if (slot == std::string_view::npos) {
                    slot = static_cast<size_t>(p - base);
                    --missing;
                }
                guess = closing ? found + 1 : found;
            }
            p = gt; // no marker can start inside this one
        }
        ++p;
    }
}

bool TTagScanner::Has(int tag) const {
    return FOpen[tag] != std::string_view::npos && FClose[tag] != std::string_view::npos;
}

size_t TTagScanner::FieldsEnd() const {
    size_t end = 0;
    for (int t = 0; t < FCount; ++t)
        if (Has(t) && FClose[t] > FOpen[t])
            end = std::max(end, End(t));
    return std::min(end, FLine.size());
}

void SplitExtraFields(std::string_view tail, const std::string_view* tags, int count,
                      std::string_view* values, std::string& rest) {
    rest.clear();
    TTagScanner scan(tags, count);
    scan.Scan(tail);
    // The spans of the known fields, in line order; the text between them is
    // the rest. A span that starts inside an earlier one is not a field.
    std::pair<size_t, size_t> spans[16];
    int found = 0;
    for (int t = 0; t < count; ++t) {
        values[t] = {};
        if (!scan.Has(t))
            continue;
        if (scan.End(t) < scan.Start(t) + 2 * tags[t].size() + 5)
            continue; // the closing marker comes first
        values[t] = scan.Value(t);
        spans[found++] = {scan.Start(t), scan.End(t)};
    }
    std::sort(spans, spans + found);
    size_t at = 0;
    for (int i = 0; i < found; ++i) {
        if (spans[i].first < at)
            continue;
        rest.append(tail.substr(at, spans[i].first - at));
        at = spans[i].second;
    }
    if (at < tail.size())
        rest.append(tail.substr(at));
    // A second marker of a known field is no newer version's field; kept, it
    // could take the first one's place at the next read.
    if (NeedsEscape(rest, tags, count))
        rest.clear();
}

void AppendExtraText(std::string& out, std::string_view tag, std::string_view value) {
    out += '<';
    out += tag;
    out += '>';
    AppendEscaped(out, value);
    out += "</";
    out += tag;
    out += '>';
}

std::string ReadExtraText(std::string_view value) {
    return Unescape(value);
}

std::string_view TTagScanner::Value(int tag) const {
    if (!Has(tag))
        return {};
    size_t start = FOpen[tag] + FTags[tag].size() + 2;
    if (FClose[tag] <= start)
        return {};
    return FLine.substr(start, FClose[tag] - start);
}

// ---- escaping ----

bool NeedsEscape(std::string_view text, const std::string_view* tags, int count) {
    // One pass over the text: most hold neither a marker nor a line break.
    bool marker = false;
    for (char c : text) {
        if (c == '\r' || c == '\n')
            return true;
        marker = marker || c == '<';
    }
    if (!marker)
        return false;
    auto markerAt = [&](std::string_view tag) {
        std::string open = "<" + std::string(tag) + ">";
        std::string close = "</" + std::string(tag) + ">";
        return text.find(open) != std::string_view::npos ||
               text.find(close) != std::string_view::npos;
    };
    for (int t = 0; t < count; ++t)
        if (markerAt(tags[t]))
            return true;
    return markerAt(EscapeTag);
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '%':
            out += "%25";
            break;
        case '<':
            out += "%3C";
            break;
        case '>':
            out += "%3E";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        default:
            out += c;
        }
    }
}

std::string Unescape(std::string_view text) {
    // Only the five codes the writer produces are decoded; anything else stays
    // as it is, so a hand-edited line cannot smuggle in arbitrary bytes.
    auto code = [](char hi, char lo) -> int {
        char l = static_cast<char>(lo >= 'a' && lo <= 'z' ? lo - 32 : lo);
        if (hi == '2' && l == '5')
            return '%';
        if (hi == '3' && l == 'C')
            return '<';
        if (hi == '3' && l == 'E')
            return '>';
        if (hi == '0' && l == 'D')
            return '\r';
        if (hi == '0' && l == 'A')
            return '\n';
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        int c = (text[i] == '%' && i + 2 < text.size()) ? code(text[i + 1], text[i + 2]) : -1;
        if (c >= 0) {
            out += static_cast<char>(c);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

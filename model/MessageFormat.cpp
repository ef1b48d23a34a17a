/*
 * Message texts are built in one pass over the format, with arguments spliced into the output and
 * never scanned again, and trimming narrows two indexes before a single copy.
 */
#include "model/MessageFormat.h"

std::string FormatMessage(const std::string& fmt, const TFormatArgs& args) {
    std::string out;
    out.reserve(fmt.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        const char c = fmt[i];
        // A `%` at the very end is copied as it is, which also keeps `fmt[i + 1]` in range.
        if (c != '%' || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        const char d = fmt[i + 1];
        if (d == '%') {
            out += '%';
            ++i;
        } else if ((d == 's' || d == 'd') && next < args.size()) {
            out += args[next++].Text;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string TrimText(const std::string& text) {
    // Without the cast, UTF-8 bytes would be negative where `char` is signed and would count as
    // blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

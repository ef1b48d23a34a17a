#pragma once

#include <string>
#include <utility>
#include <vector>

// One value for a message text: a string or a whole number.
struct TFormatArg {
    TFormatArg(std::string text) : Text(std::move(text)) {}
    TFormatArg(const char* text) : Text(text ? text : "") {}
    TFormatArg(int value) : Text(std::to_string(value)) {}
    TFormatArg(long long value) : Text(std::to_string(value)) {}
    std::string Text;
};
using TFormatArgs = std::vector<TFormatArg>;

// Fills the `%s` and `%d` directives of `fmt` with `args` in order; `%%` is a
// percent sign. It cannot fail: a directive without an argument left, or any
// other `%` sequence, stays as written, and an argument's own text is never
// read as a format.
std::string FormatMessage(const std::string& fmt, const TFormatArgs& args);

// `text` without the blanks and control characters (code points up to 32) at
// both ends.
std::string TrimText(const std::string& text);

#pragma once

// Text metrics that tests control, so that pixel positions come out exactly.

#include "model/ItemsLayout.h"

#include <map>
#include <string>
#include <string_view>

// Every character is CharWidth pixels wide, a title line TitleLine and a field
// line Line pixels high. Titles wrap greedily at spaces; a word wider than the
// width keeps a line of its own. A title listed in Heights takes that height.
struct TFakeTextMeasure : ITextMeasure {
    int CharWidth = 6;
    int TitleLine = 16;
    int Line = 13;
    std::map<std::string, int, std::less<>> Heights;
    int Measures = 0; // title measurements so far

    int TitleHeight(std::string_view title, int width) override {
        ++Measures;
        if (const auto it = Heights.find(title); it != Heights.end())
            return it->second;
        return TitleLine * WrappedLines(title, width);
    }
    int TitleLineHeight() override { return TitleLine; }
    int LineHeight() override { return Line; }

    int WrappedLines(std::string_view text, int width) const {
        int lines = 1;
        int used = 0; // characters on the current line
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find(' ', pos);
            if (end == std::string_view::npos)
                end = text.size();
            const int word = static_cast<int>(end - pos);
            if (used > 0 && (used + 1 + word) * CharWidth > width) {
                ++lines;
                used = word;
            } else {
                used += (used > 0 ? 1 : 0) + word;
            }
            pos = end + 1;
        }
        return lines;
    }
};

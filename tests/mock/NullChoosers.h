#pragma once

// Stand-ins for the desktop in tests: they record what they are asked and
// answer as the test tells them.

#include "platform/Choosers.h"

#include <QColor>
#include <QFont>
#include <array>
#include <optional>

// For tests: shows nothing; answers OK with `Answer` or cancels without one.
class TNullColorChooser : public IColorChooser {
public:
    bool ChooseColor(QWidget*, QColor& color, std::array<QColor, 16>& customColors) override {
        ++Calls;
        Started = color;
        if (SetCustom)
            customColors[0] = *SetCustom;
        if (!Answer)
            return false;
        color = *Answer;
        return true;
    }
    std::optional<QColor> Answer;
    std::optional<QColor> SetCustom; // what the user puts into the first custom colour
    QColor Started;
    int Calls = 0;
};

class TNullFontChooser : public IFontChooser {
public:
    bool ChooseFont(QWidget*, QFont& font, QColor& color) override {
        ++Calls;
        StartedFont = font;
        StartedColor = color;
        if (!AnswerFont)
            return false;
        font = *AnswerFont;
        color = AnswerColor;
        return true;
    }
    std::optional<QFont> AnswerFont;
    QColor AnswerColor;
    QFont StartedFont;
    QColor StartedColor;
    int Calls = 0;
};

#pragma once

#include <QColor>
#include <QFont>

#include <array>
#include <optional>
#include <utility>

class QWidget;

// The colour chooser. `customColors` are the 16 shared custom colours: shown,
// and given back as the user left them, whether the chooser ends with OK or not.
class IColorChooser {
public:
    virtual ~IColorChooser() = default;
    // On OK `color` takes the choice and the result is true; otherwise it is unchanged.
    virtual bool ChooseColor(QWidget* owner, QColor& color,
                             std::array<QColor, 16>& customColors) = 0;
};

// The font chooser: face, size, bold, italic, underline, strike-out and colour.
class IFontChooser {
public:
    virtual ~IFontChooser() = default;
    // On OK `font` and `color` take the choice and the result is true.
    virtual bool ChooseFont(QWidget* owner, QFont& font, QColor& color) = 0;
};

// Qt's colour dialog in its own (not the desktop's) form, which shows the
// custom colours.
class TQtColorChooser : public IColorChooser {
public:
    bool ChooseColor(QWidget* owner, QColor& color, std::array<QColor, 16>& customColors) override;
};

// Qt's font dialog with a colour list added to its effects.
class TQtFontChooser : public IFontChooser {
public:
    bool ChooseFont(QWidget* owner, QFont& font, QColor& color) override;
    // The colours of the list, as the usual sixteen.
    static const std::array<std::pair<const char*, QRgb>, 16>& ListColors();
};

// The choosers the program uses: Services().Colors and .Fonts, or Qt's.
IColorChooser& ColorChooser();
IFontChooser& FontChooser();

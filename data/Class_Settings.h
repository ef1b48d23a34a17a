#pragma once

#include "data/Class_ToDoList.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Colours are 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum class TFontPitch { fpDefault, fpVariable, fpFixed };

// The stored parts of a font. A negative height is the character height in pixels.
struct TFontData {
    int Charset = 1;
    TColor Color = 0;
    int Height = -11;
    std::string Name = "Tahoma";
    unsigned Style = 0; // TFontStyle bits
    TFontPitch Pitch = TFontPitch::fpDefault;

    bool operator==(const TFontData& o) const {
        return Charset == o.Charset && Color == o.Color && Height == o.Height && Name == o.Name &&
               Style == o.Style && Pitch == o.Pitch;
    }
    bool operator!=(const TFontData& o) const { return !(*this == o); }
};

enum TItemField {
    ifDeadline = 0,
    ifDueDays = 1,
    ifCategory = 2,
    ifCreation = 3,
    ifEdition = 4,
    ifRepeat = 5 // ours: not in settings.cfg
};
inline constexpr int ItemFieldCount = 6;

using TCustomColorTable = std::array<TColor, 16>;

// What StoreBounds and ApplyBounds need of the main window.
class IWindowBounds {
public:
    virtual ~IWindowBounds() = default;
    virtual int BoundsLeft() const = 0;
    virtual int BoundsTop() const = 0;
    virtual int BoundsWidth() const = 0;
    virtual int BoundsHeight() const = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
};

// How reading the settings file went.
enum class TSettingsLoad {
    Applied,       // every property of the file was applied
    Missing,       // no file: the defaults stand
    Unreadable,    // the file exists but could not be read: the defaults stand
    NotWellFormed, // the text is broken: nothing of it was applied
    Stopped,       // a property could not be applied: it and all after it were not
};

// Every user setting, with its default. Stored in "settings.cfg" in the
// object text form (see SettingsText.h).
class TSettings {
public:
    explicit TSettings(std::string fileName = {}); // sets the defaults, then Load()

    // The published properties, in file order.
    TColor BorderColor = 0xFF2222;
    TColor BackColor = 0xFFDFDF;
    TColor HighlightColor = 0xDF7000;
    int MarginSpacing = 15;
    int ItemSpacing = 8;
    int LineSpacing = 3;
    int Opacity = 95;
    TFontData TitleFont{0, 0x000000, -12, "Verdana", fsBold, TFontPitch::fpDefault};
    TFontData FieldsFont{0, 0x808080, -11, "Verdana", 0, TFontPitch::fpDefault};
    int Left = 450;
    int Top = 100;
    int Width = 250;
    int Height = 350;
    bool DeadlineShow = true;
    bool DueDaysShow = true;
    bool CategoryShow = true;
    bool CreationShow = false;
    bool EditionShow = false;
    int DeadlineOrder = 0;
    int DueDaysOrder = 1;
    int CategoryOrder = 2;
    int CreationOrder = 3;
    int EditionOrder = 4;
    bool AutoRun = true;
    bool AutoHighlight = true;
    int DueDays = 3;
    std::string DateTimeFormat = "mm/dd/yyyy (ddd)";
    std::string ListCaption = "My To-Do List";
    std::vector<std::string> CustColors;
    bool FirstTimeRun = true;
    bool RolledUp = false;
    bool ButtonsHidden = false;
    bool ShowUncateged = true;
    std::vector<std::string> CurListIDs;
    bool TopMost = true;
    bool AddToHiddenCategInfo = true;
    bool EditToHiddenCategInfo = true;

    // Ours, kept in options.ini, so that settings.cfg keeps the original
    // properties and their meaning: the five original fields keep their
    // orders 0..4 among themselves, and the repeat line sits at position
    // RepeatOrder (0..5) of the six.
    bool RepeatShow = false;
    int RepeatOrder = ItemFieldCount - 1;
    // Reminders: whether they are given, the lead of items that have none of
    // their own (minutes; -1 none) and how long "Snooze" puts one off.
    bool RemindersOn = true;
    int RemindLead = 0;
    int SnoozeMinutes = 10;

    const std::string& FileName() const { return FFileName; }

    // Reads the file; never reports a failure to the user. Returns false when
    // the file exists but could not be read or not be applied whole; LoadResult
    // and LoadError then say what happened.
    bool Load();
    TSettingsLoad LoadResult() const { return FLoadResult; }
    const std::string& LoadError() const { return FLoadError; }
    // Reads the text form: checks all of it first, then applies property by
    // property and stops at the first that cannot be applied. Returns Applied,
    // NotWellFormed or Stopped; `why` gets the line and the reason.
    TSettingsLoad ReadText(std::string_view text, std::string* why = nullptr);
    // Writes the text form atomically.
    bool Save(std::string* error = nullptr) const;
    // The file's content as Save writes it.
    std::string FormatText() const;
    // Every published property equal (the file name does not count).
    bool SameValues(const TSettings& other) const;

    static const char* FieldCaption(TItemField field);
    static TItemField FieldByCaption(const std::string& caption);
    TItemField FieldAtPosition(int position, bool& shown) const;
    std::vector<std::pair<std::string, bool>> ListFields() const;
    void ApplyFieldList(const std::vector<std::pair<std::string, bool>>& rows);
    bool& FieldShow(TItemField field);
    bool FieldShow(TItemField field) const;
    int& FieldOrder(TItemField field);

    void GetCustomColors(TCustomColorTable& table) const;
    void SetCustomColors(const TCustomColorTable& table);

    void LoadCurList(TToDoList& curList, const TToDoList& toDoList) const;
    void StoreCurList(const TToDoList& curList);

    void StoreBounds(const IWindowBounds& window);
    void ApplyBounds(IWindowBounds& window) const;

private:
    std::string FFileName;
    TSettingsLoad FLoadResult = TSettingsLoad::Missing;
    std::string FLoadError;
};

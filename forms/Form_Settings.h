#pragma once

#include "data/Class_Settings.h"
#include "data/DateTime.h"
#include "forms/Class_ActionModalForm.h"

#include <memory>

class QFrame;
class QLabel;
class TChooserLabel;

namespace Ui {
class TFrmSettings;
}

// The settings on three tabs. The controls are the working copy: Settings
// changes only when the dialog ends with OK.
class TFrmSettings : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmSettings(const TClock& clock = SystemClock(), QWidget* owner = ActiveForm());
    ~TFrmSettings() override;

    // The Designer controls (ui_Form_Settings.h), each named by its objectName.
    Ui::TFrmSettings& Controls() const;

    // The controls from `settings`, and back.
    void LoadSettings(const TSettings& settings);
    void StoreSettings(TSettings& settings) const;

    // Handlers with the names of the commands they serve.
    void ChooseColor(TChooserLabel* target);
    void ChooseFont(TChooserLabel* target);
    void ChkAutoRunClick();
    bool FormKeyDown(int key);
    void BitBtnHelpClick();
    void BtnShowAllClick();
    void BtnHideAllClick();
    void MoveUpDown(bool up);

    // The working copies the swatches and previews show.
    TColor SwatchColor(const QFrame* swatch) const;
    const TFontData& PreviewFont(const QLabel* preview) const;

public slots:
    // FormClose: every way of closing but OK asks whether to store.
    void done(int result) override;

protected:
    void UpdateControls() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetSwatchColor(QFrame* swatch, TColor color);
    void SetPreviewFont(TChooserLabel* preview, const TFontData& font);
    int SelectedField() const;

    std::unique_ptr<Ui::TFrmSettings> FUi;
    const TClock& FClock;
    TColor FBorderColor = 0;
    TColor FBackColor = 0;
    TColor FHighlightColor = 0;
    TFontData FTitleFont;
    TFontData FFieldsFont;
};

// Opens the dialog on Settings; true when it ended with OK and stored them.
bool ShowSettingsDialog(const TClock& clock = SystemClock());

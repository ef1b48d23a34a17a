#pragma once

#include "forms/Class_ModalForm.h"
#include "model/MessageFormat.h"

#include <QStringList>

#include <memory>
#include <string>

class QFontMetrics;

namespace Ui {
class TFrmMsg;
}

enum TMsgKind : unsigned char { mkError = 0, mkInformation = 1, mkConfirmation = 2 };

// The dialog results of the message box's buttons.
enum TMsgResult { mrNone = 0, mrOk = 1, mrYes = 6, mrNo = 7 };

// `text` broken into lines at its line breaks (CR LF, CR or LF), and each line
// that is wider than `limit` pixels broken again at blanks, greedily; a word
// wider than `limit` keeps a line of its own.
QStringList WrapMessageLines(const QString& text, const QFontMetrics& metrics, int limit);

// The program's own message box.
class TFrmMsg : public TModalForm {
    Q_OBJECT
public:
    explicit TFrmMsg(QWidget* owner = ActiveForm());
    ~TFrmMsg() override;

    // The Designer controls (ui_Form_Msg.h), each named by its objectName.
    Ui::TFrmMsg& Controls() const;

    void SetKind(TMsgKind kind);
    void SetMessageText(const QString& text);
    void SetCheckVisible(bool visible);
    void SetDefaultYes(bool value);

    TMsgKind Kind() const { return FKind; }
    bool DefaultYes() const { return FDefaultYes; }

    // The message is wrapped above this width.
    static constexpr int WrapWidth = 500;
    static constexpr int MinWidth = 200;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyKind(TMsgKind kind);
    void ApplyDefaultButton();
    void ArrangeButtons();
    void Arrange();
    std::unique_ptr<Ui::TFrmMsg> FUi;
    TMsgKind FKind = mkInformation;
    bool FDefaultYes = false;
    int FWidth = MinWidth;
};

// The message operations of the whole program. `fmt` takes `%s` and `%d`
// directives filled from `args`, safely (see FormatMessage).
void MsgInfo(const std::string& fmt, const TFormatArgs& args = {});
// Also shows a check box captioned `checkCaption` in the state `checked`; its
// state is written back however the box is closed.
void MsgInfoWithCheck(const std::string& fmt, const TFormatArgs& args,
                      const std::string& checkCaption, bool& checked);
void MsgError(const std::string& fmt, const TFormatArgs& args = {});
// Yes and No; `defaultYes` picks the default. True only for Yes: Esc does
// nothing, and the close box counts as No.
bool MsgConfirm(const std::string& fmt, const TFormatArgs& args, bool defaultYes);

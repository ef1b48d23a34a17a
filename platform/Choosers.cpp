/*
 * Lets the user pick a colour or a font with Qt's own dialogs, behind interfaces that Services()
 * can replace. ColorChooser and FontChooser hand out the installed chooser or a shared Qt one.
 * ChooseFont builds a QFontDialog, puts a colour list into its layout and keeps the sample text in
 * the selected colour. The caller's font and colour are written only after the dialog was
 * accepted.
 */
#include "platform/Choosers.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(24, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The colour list goes into the effects group beside underline and
// strike-out; should a Qt version lay the dialog out otherwise, below it all.
void AddColorList(QFontDialog& dialog, QComboBox* list, QLabel* label) {
    // The effects group is recognised by its check boxes and vertical layout, not by its title,
    // which may be translated.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        auto* box = qobject_cast<QVBoxLayout*>(group->layout());
        if (box && !group->findChildren<QCheckBox*>().isEmpty()) {
            box->addWidget(label);
            box->addWidget(list);
            return;
        }
    }
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // The row count is the first free row, so the label and the list land below what the grid
        // holds.
        int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(list, row + 1, 0);
    }
}

// The sample text shows the chosen colour too.
QLineEdit* SampleEdit(QFontDialog& dialog) {
    // The edits above the font lists sit directly in the dialog; the sample is the one inside a
    // group box.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (qobject_cast<QGroupBox*>(edit->parentWidget()))
            return edit;
    return nullptr;
}

} // namespace

bool TQtColorChooser::ChooseColor(QWidget* owner, QColor& color,
                                  std::array<QColor, 16>& customColors) {
    // Qt keeps the custom colours for the whole process, so they are loaded before the dialog is
    // built and copied back after it closes.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, customColors[static_cast<std::size_t>(i)]);
    QColorDialog dialog(color, owner);
    // The desktop's own dialog would not show our custom colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    bool ok = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < 16; ++i)
        customColors[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
    if (ok)
        color = dialog.selectedColor();
    return ok;
}

const std::array<std::pair<const char*, QRgb>, 16>& TQtFontChooser::ListColors() {
    static const std::array<std::pair<const char*, QRgb>, 16> colors = {{
        {"Black", 0x000000},
        {"Maroon", 0x800000},
        {"Green", 0x008000},
        {"Olive", 0x808000},
        {"Navy", 0x000080},
        {"Purple", 0x800080},
        {"Teal", 0x008080},
        {"Gray", 0x808080},
        {"Silver", 0xC0C0C0},
        {"Red", 0xFF0000},
        {"Lime", 0x00FF00},
        {"Yellow", 0xFFFF00},
        {"Blue", 0x0000FF},
        {"Fuchsia", 0xFF00FF},
        {"Aqua", 0x00FFFF},
        {"White", 0xFFFFFF},
    }};
    return colors;
}

bool TQtFontChooser::ChooseFont(QWidget* owner, QFont& font, QColor& color) {
    QFontDialog dialog(font, owner);
    // The colour list is added to Qt's own widgets, which a native dialog would not show.
    dialog.setOption(QFontDialog::DontUseNativeDialog);

    auto* list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("CmbColor"));
    auto* label = new QLabel(QStringLiteral("&Color:"), &dialog);
    label->setBuddy(list);
    // The top byte of a QRgb is alpha, which the table leaves out: opaque red 0xFFFF0000 becomes
    // 0xFF0000 here and matches "Red".
    const QRgb start = color.rgb() & 0xFFFFFF;
    bool listed = false;
    for (const auto& [name, rgb] : ListColors()) {
        list->addItem(Swatch(QColor(rgb)), QString::fromLatin1(name), QColor(rgb));
        if (rgb == start) {
            list->setCurrentIndex(list->count() - 1);
            listed = true;
        }
    }
    if (!listed) {
        // A colour from the full chooser stays choosable as it is.
        list->insertItem(0, Swatch(color), QStringLiteral("Custom"), color);
        // The first item added to an empty combo box becomes current, so the inserted entry has to
        // be selected explicitly.
        list->setCurrentIndex(0);
    }
    AddColorList(dialog, list, label);
    QLineEdit* sample = SampleEdit(dialog);
    auto showColor = [list, sample] {
        if (!sample)
            return;
        QPalette palette = sample->palette();
        palette.setColor(QPalette::Text, list->currentData().value<QColor>());
        sample->setPalette(palette);
    };
    QObject::connect(list, &QComboBox::currentIndexChanged, &dialog, showColor);
    // The selection was made before the signal was connected, so the sample gets its first colour
    // by this call.
    showColor();

    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.selectedFont();
    color = list->currentData().value<QColor>();
    return true;
}

IColorChooser& ColorChooser() {
    static TQtColorChooser qt;
    // Looked up on each call, so a chooser installed later is used from the next call on.
    return Services().Colors ? *Services().Colors : qt;
}

IFontChooser& FontChooser() {
    static TQtFontChooser qt;
    return Services().Fonts ? *Services().Fonts : qt;
}

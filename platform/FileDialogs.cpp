/*
 * Runs a QFileDialog for opening or saving one file and reports the path and the file type chosen.
 * Both public methods go through RunFileDialog, which differs between them in the accept mode, the
 * file mode and the suffix that follows the selected type. FilterExtension supplies that suffix
 * from the filter's text.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

bool RunFileDialog(const TFileDialogRequest& request, bool save, TFileNames& fileNames,
                   int* chosenFilter) {
    fileNames.clear();
    QFileDialog dialog(request.Owner, request.Title, request.InitialFolder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.Filters);
    // FilterIndex counts from 1; a value outside the list leaves the dialog's own first choice.
    const int index = request.FilterIndex - 1;
    if (index >= 0 && index < request.Filters.size())
        dialog.selectNameFilter(request.Filters[index]);
    dialog.setDefaultSuffix(request.DefaultExtension);
    if (save && request.Filters.size() > 1)
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &request](const QString& filter) {
                             const QString extension = FilterExtension(filter);
                             // "Text (*.txt)" makes the suffix txt, while "All files (*)" has no
                             // extension and brings back the request's default.
                             dialog.setDefaultSuffix(extension.isEmpty() ? request.DefaultExtension
                                                                         : extension);
                         });
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileNames << dialog.selectedFiles().first();
    if (chosenFilter)
        *chosenFilter = static_cast<int>(request.Filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

} // namespace

QString FilterExtension(const QString& filter) {
    // The bracket must close right after one extension and end the text, so "Images (*.png *.jpg)"
    // and "Archives (*.tar.gz)" give nothing.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
    const QRegularExpressionMatch match = pattern.match(filter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

bool TQtFileDialogs::OpenFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                                    int* chosenFilter) {
    return RunFileDialog(request, false, fileNames, chosenFilter);
}

bool TQtFileDialogs::SaveFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                                    int* chosenFilter) {
    return RunFileDialog(request, true, fileNames, chosenFilter);
}

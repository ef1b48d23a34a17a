#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// The full paths a file dialog returns; with the single selection the program
// always asks for, exactly one once the user has chosen a file.
using TFileNames = QStringList;

// What a file dialog is opened with.
struct TFileDialogRequest {
    QWidget* Owner = nullptr;
    QString Title;
    // One entry per file type, "Description (*.ext)".
    QStringList Filters;
    QString FileName;         // the name field's first content; may be empty
    QString InitialFolder;    // empty: the desktop chooses
    QString DefaultExtension; // ".sav": added to a name typed without one
    int FilterIndex = 1;      // the file type selected at first, from 1
};

// The desktop's file choosers. The save dialog asks before it replaces a
// file; the open dialog takes only a file that exists.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // True when the user chose a file and confirmed; `fileNames` is emptied
    // first and then holds the chosen path. `chosenFilter`, when given, gets
    // the file type selected at the end (from 1).
    virtual bool OpenFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                                int* chosenFilter = nullptr) = 0;
    virtual bool SaveFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                                int* chosenFilter = nullptr) = 0;
};

// QFileDialog: the desktop's own dialog where the platform theme offers one,
// Qt's otherwise. While the user switches file types in a save dialog, the
// extension added follows the type.
class TQtFileDialogs : public IFileDialogs {
public:
    bool OpenFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                        int* chosenFilter = nullptr) override;
    bool SaveFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                        int* chosenFilter = nullptr) override;
};

// The extension of a file type entry, "md" for "Markdown files (*.md)"; empty
// when it names no single plain extension.
QString FilterExtension(const QString& filter);

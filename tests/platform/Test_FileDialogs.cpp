/*
 * Drives the real save and open dialogs as a user would and checks the names they hand back. A
 * dialog call blocks until the dialog closes, so each test first registers with OnModal what to do
 * in it and then makes the call. What the handler sees is copied into local variables and compared
 * afterwards. The tests reach the fields by the object names in Qt's own file dialog, so they
 * depend on that dialog and not a native one.
 */
#include "platform/FileDialogs.h"
#include "tests/support/DialogTestKit.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The common request: one file type, a suggested name and an extension for names typed without
// one.
TFileDialogRequest ListRequest(const QString& folder) {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Save all items as ...");
    request.Filters << QStringLiteral("To-do list files (*.sav)");
    request.FileName = QStringLiteral("my list.sav");
    request.InitialFolder = folder;
    request.DefaultExtension = QStringLiteral(".sav");
    return request;
}

// Types `name` into the dialog's name field and confirms it as a user would.
void TypeAndConfirm(QWidget* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A failure here only leaves this helper, not the test that called it.
    QVERIFY(edit);
    // The suggested name is selected first, so typing replaces it.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    // accept is protected in QFileDialog but public in QDialog. The call through the base is
    // virtual and still runs the file dialog's own checks, such as the question before replacing a
    // file.
    static_cast<QDialog*>(dialog)->accept();
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT

private slots:
    void init() { ForcedCloses = 0; }
    // Checked after each test, so a test in which ForcedCloses went up fails even if its own
    // comparisons hold.
    void cleanup() { QCOMPARE(ForcedCloses, 0); }

    void filterExtensions() {
        QCOMPARE(FilterExtension(QStringLiteral("To-do list files (*.sav)")),
                 QStringLiteral("sav"));
        QCOMPARE(FilterExtension(QStringLiteral("Markdown files (*.md)")), QStringLiteral("md"));
        // Neither a filter for all files nor one with several patterns names a single extension to
        // add, so both give an empty text.
        QCOMPARE(FilterExtension(QStringLiteral("All files (*)")), QString());
        QCOMPARE(FilterExtension(QStringLiteral("Images (*.png *.jpg)")), QString());
    }

    void theSaveDialogOffersTheNameAndAddsTheExtension() {
        QTemporaryDir dir;
        TQtFileDialogs dialogs;
        QString title, shownName, shownFilter;
        OnModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            auto* file = qobject_cast<QFileDialog*>(dialog);
            shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            shownFilter = file->selectedNameFilter();
            TypeAndConfirm(dialog, QStringLiteral("week"));
        });
        // The old entry shows that the result replaces the list and is not appended to it.
        TFileNames names{QStringLiteral("stale")};
        QVERIFY(dialogs.SaveFileDialog(ListRequest(dir.path()), names));
        QCOMPARE(title, QStringLiteral("Save all items as ..."));
        QCOMPARE(shownName, QStringLiteral("my list.sav"));
        QCOMPARE(shownFilter, QStringLiteral("To-do list files (*.sav)"));
        QCOMPARE(names, QStringList{dir.filePath(QStringLiteral("week.sav"))});
    }

    void replacingAFileIsAskedFirst() {
        QTemporaryDir dir;
        // The file must exist under the name with its extension: "old" is typed, and the question
        // comes only if .sav is added before the check.
        QFile old(dir.filePath(QStringLiteral("old.sav")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        TQtFileDialogs dialogs;
        QString question;
        OnModal([&](QWidget* dialog) {
            // Registered before the name is confirmed, because accept does not return until the
            // question is answered.
            OnModal(
                [&](QWidget* box) {
                    question = qobject_cast<QMessageBox*>(box) ? box->windowTitle() : QString();
                    auto* message = qobject_cast<QMessageBox*>(box);
                    if (message)
                        message->button(QMessageBox::Yes)->click();
                },
                dialog);
            TypeAndConfirm(dialog, QStringLiteral("old"));
        });
        TFileNames names;
        QVERIFY(dialogs.SaveFileDialog(ListRequest(dir.path()), names));
        // The text stays null if no message box appeared, so this proves that the question was
        // asked.
        QVERIFY(!question.isNull());
        QCOMPARE(names, QStringList{dir.filePath(QStringLiteral("old.sav"))});
    }

    void theChosenFileTypeGivesTheExtension() {
        QTemporaryDir dir;
        TFileDialogRequest request;
        request.Filters << QStringLiteral("Text files (*.txt)")
                        << QStringLiteral("Markdown files (*.md)");
        request.InitialFolder = dir.path();
        // Set to .txt on purpose: the result ends in .md, so the chosen type wins over the
        // default.
        request.DefaultExtension = QStringLiteral(".txt");
        TQtFileDialogs dialogs;
        OnModal([&](QWidget* dialog) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            // Chosen by key, as a user would; setting the index from code would not send the same
            // signals.
            QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(types->currentIndex(), 1);
            TypeAndConfirm(dialog, QStringLiteral("notes"));
        });
        TFileNames names;
        int chosen = 0;
        QVERIFY(dialogs.SaveFileDialog(request, names, &chosen));
        // The chosen type is counted from 1, while the combo box counts from 0.
        QCOMPARE(chosen, 2);
        QCOMPARE(names, QStringList{dir.filePath(QStringLiteral("notes.md"))});
    }

    void aCancelledOpenDialogChoosesNothing() {
        QTemporaryDir dir;
        TFileDialogRequest request = ListRequest(dir.path());
        request.Title = QStringLiteral("Load list from ...");
        request.FileName.clear();
        TQtFileDialogs dialogs;
        OnModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        // Cancelling must also clear what was in the list, or the caller could take the old name
        // for a choice.
        TFileNames names{QStringLiteral("stale")};
        QVERIFY(!dialogs.OpenFileDialog(request, names));
        QVERIFY(names.isEmpty());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "Test_FileDialogs.moc"

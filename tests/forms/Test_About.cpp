/*
 * Opens the About box and checks its texts, its links, the ways to close it and its layout.
 * ShowAboutBox returns only once the box is closed, so a test first gives OnModal a callback,
 * which runs while the box is open and has to close it. What the callback sees is kept in locals
 * and compared after the return. ForcedCloses is set to 0 before each test and must still be 0
 * after it.
 */
#include "forms/Form_About.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/LinkRecorder.h"
#include "ui_Form_About.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

TFrmAbout* About(QWidget* dialog) {
    return qobject_cast<TFrmAbout*>(dialog);
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void init() { ForcedCloses = 0; }
    void cleanup() { QCOMPARE(ForcedCloses, 0); }

    void showsTheVersionAndOpensTheLinks() {
        // Has to exist before the links are activated, as it collects the opened addresses.
        TLinkRecorder links;
        QString version, url, email;
        OnModal([&](QWidget* dialog) {
            TFrmAbout* box = About(dialog);
            version = box->Controls().LblVer->text();
            url = box->Controls().LblUrl->text();
            email = box->Controls().LblEmail->text();
            // The argument is not the address, so the test passes only if the box opens its own
            // address whatever the label sends.
            emit box->Controls().LblUrl->linkActivated(QStringLiteral("x"));
            emit box->Controls().LblEmail->linkActivated(QStringLiteral("x"));
            dialog->close();
        });
        ShowAboutBox();
        QCOMPARE(version, QStringLiteral("Version 2.00, Released on 01/01/2006."));
        QVERIFY(url.contains(QStringLiteral(">https://tickwell.example.org/<")));
        QVERIFY(email.contains(QStringLiteral(">support@tickwell.example.org<")));
        QCOMPARE(links.Opened, QStringList({"https://tickwell.example.org/",
                                            "mailto:support@tickwell.example.org"}));
    }

    void closesWithEnterEscOkAndTheCloseBox_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Enter") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("OK") << 2;
        QTest::newRow("close box") << 3;
    }

    void closesWithEnterEscOkAndTheCloseBox() {
        QFETCH(int, way);
        bool closed = false;
        OnModal([&](QWidget* dialog) {
            switch (way) {
            case 0:
                PressKey(dialog, Qt::Key_Return);
                break;
            case 1:
                PressKey(dialog, Qt::Key_Escape);
                break;
            case 2:
                QTest::mouseClick(About(dialog)->Controls().BitBtnOk, Qt::LeftButton);
                break;
            default:
                dialog->close();
            }
            // Read inside the callback, while the dialog is sure to exist.
            closed = !dialog->isVisible();
        });
        ShowAboutBox();
        QVERIFY(closed);
    }

    void aSecondRequestOpensNoSecondBox() {
        int boxes = 0;
        OnModal([&](QWidget* dialog) {
            ShowAboutBox(); // returns at once: this one is brought forward
            // Counted while the first box is still open; each comparison adds 1 or 0.
            for (QWidget* w : QApplication::topLevelWidgets())
                boxes += qobject_cast<TFrmAbout*>(w) != nullptr;
            dialog->close();
        });
        ShowAboutBox();
        QCOMPARE(boxes, 1);
    }

    void noTextIsClipped() {
        ForEachFontScale([&] {
            TFrmAbout box;
            box.show();
            const QStringList clipped = ClippedControls(&box);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
            // Equal limits mean that the user can't resize the box, so its size has to fit the
            // texts at each font scale.
            QCOMPARE(box.minimumSize(), box.maximumSize());
        });
    }
};

QTEST_MAIN(TestAbout)
#include "Test_About.moc"

// Another computer's settings.cfg brought in by a sync tool: taken when
// nothing changed here, the window's place staying this computer's, with
// nothing written back; kept aside when both changed.

#include "common/Common.h"
#include "tests/support/GlobalData.h"

#include <QFile>
#include <QTest>

#include <cstdio>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// What a sync tool does: the other version written beside and renamed over.
void BringIn(const QString& path, const QByteArray& text) {
    QFile file(path + ".sync");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QVERIFY(std::rename((path + ".sync").toLocal8Bit().constData(),
                        path.toLocal8Bit().constData()) == 0);
}

const QByteArray OneItem = "<id>0</id><Ttl>Here</Ttl><categ>-1</categ><prio>50</prio>"
                           "<prog>0</prog><crt>46000</crt><edt>46000</edt><hl>0</hl>"
                           "<deadl>0</deadl><hasdead>0</hasdead><expa>1</expa>\r\n";

// A start with `list` in the item file, as read.
void StartWith(TGlobalData& data, const QString& path, const QByteArray& list) {
    SaveAndFreeGlobals(false);
    BringIn(path, list);
    data.Reopen();
    TakeDataBaselines();
}

} // namespace

class TestCommonOutside : public QObject {
    Q_OBJECT
private slots:
    void anotherComputersSettingsAreTakenWithoutItsPlaceAndNotWrittenBack() {
        TGlobalData data;
        const QString path = QString::fromStdString(DataDir + "settings.cfg");
        Settings->Left = 10;
        data.Restart(); // the file on the disk, as read at a start
        QCOMPARE(Settings->Left, 10);

        // The other computer: its own place, and another item spacing.
        QByteArray theirs = Bytes(path);
        theirs.replace("Left = 10", "Left = 700");
        theirs.replace("ItemSpacing = 8", "ItemSpacing = 12");
        QVERIFY(theirs.contains("ItemSpacing = 12"));
        BringIn(path, theirs);
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Taken);
        QCOMPARE(Settings->ItemSpacing, 12);
        QCOMPARE(Settings->Left, 10);
        // Writing this computer's place back would bring the other's back in
        // turn, without end: the file stays as it came.
        QVERIFY(SaveChangedDataFiles());
        QCOMPARE(Bytes(path), theirs);
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::None);

        // Changed here and there: this computer's stay, theirs is kept aside.
        Settings->LineSpacing = 5;
        QByteArray again = theirs;
        again.replace("ItemSpacing = 12", "ItemSpacing = 14");
        BringIn(path, again);
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Taken);
        QCOMPARE(Settings->ItemSpacing, 12);
        QCOMPARE(Settings->LineSpacing, 5);
        QCOMPARE(Bytes(path + ".bak"), again);
        QVERIFY(SaveChangedDataFiles());
        QVERIFY(Bytes(path).contains("LineSpacing = 5"));
        QVERIFY(Bytes(path).contains("Left = 10"));
    }

    void anItemBroughtInWithNothingChangedHereIsTakenAndCounted() {
        TGlobalData data;
        const QString path = QString::fromStdString(DataDir + "list.cfg");
        StartWith(data, path, OneItem);
        QCOMPARE(ToDoList->Count(), 1);
        TOutsideSummary told;
        SetOutsideHooks({{}, [&told](const TOutsideSummary& summary) { told = summary; }});
        BringIn(path,
                OneItem + QByteArray(OneItem).replace("<id>0", "<id>1").replace("Here", "There"));
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Taken);
        SetOutsideHooks({});
        QCOMPARE(ToDoList->Count(), 2);
        QCOMPARE(told.Added, 1);
        QCOMPARE(told.Removed, 0);
    }

    // The other computer took a save of ours made moments ago (too young to
    // be the merge's base) and added an item; here the progress went back
    // meanwhile. That change stays, and nothing is taken for a conflict.
    void aChangeMadeHereAfterTheOtherSideTookOurLastSaveIsKept() {
        TGlobalData data;
        const QString path = QString::fromStdString(DataDir + "list.cfg");
        const QByteArray mine =
            QByteArray(OneItem)
                .replace("<prog>0", "<prog>50")
                .replace("\r\n", "<uid>00000000-0000-4000-8000-000000000001</uid>\r\n");
        auto theirs = [](const QByteArray& text, int n) {
            return text + QByteArray(OneItem)
                              .replace("<id>0", "<id>" + QByteArray::number(n + 4))
                              .replace("Here", "There " + QByteArray::number(n))
                              .replace("\r\n", "<uid>00000000-0000-4000-8000-00000000010" +
                                                   QByteArray::number(n) + "</uid>\r\n");
        };
        StartWith(data, path, mine);
        ToDoList->ItemAt(0)->Progress = 40;
        BringIn(path, theirs(mine, 1)); // started before the change here
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Taken);
        QVERIFY(SaveChangedDataFiles());
        QVERIFY(Bytes(path).contains("<prog>40</prog>"));

        ToDoList->ItemAt(0)->Progress = 50;
        BringIn(path, theirs(Bytes(path), 2));
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Taken);
        QCOMPARE(ToDoList->Count(), 3);
        QCOMPARE(ToDoList->ItemAt(0)->Progress, 50);
        QVERIFY(!QFile::exists(QString::fromStdString(DataDir + "list.conflicts.cfg")));
    }

    void anItemDeletedElsewhereWhileEditedHereIsKeptAndTold() {
        TGlobalData data;
        const QString path = QString::fromStdString(DataDir + "list.cfg");
        StartWith(data, path, OneItem);
        // The other computer deletes it while the editor is open here: the
        // change waits for the dialog, whose OK then edits the item.
        bool dialogOpen = true;
        TOutsideSummary told;
        SetOutsideHooks({[&dialogOpen] { return !dialogOpen; },
                         [&told](const TOutsideSummary& summary) { told = summary; }});
        BringIn(path, QByteArray());
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Deferred);
        QCOMPARE(ToDoList->Count(), 1);
        ToDoList->ItemAt(0)->Title = "Here, edited";
        ToDoList->ItemAt(0)->Edited = 46001;
        dialogOpen = false;
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Taken);
        SetOutsideHooks({});
        QCOMPARE(ToDoList->Count(), 1);
        QCOMPARE(told.KeptTitles, std::vector<std::string>{"Here, edited"});
        QCOMPARE(told.Removed, 0);
    }
};

QTEST_GUILESS_MAIN(TestCommonOutside)
#include "Test_Common_Outside.moc"

/*
 * Checks that saving writes a data file only when its content changed, that the hook runs once per
 * save, and that a scheduled save comes later and not at once. Each test gets fresh global data
 * and baselines from init, and cleanup drops them again. Writes are detected from outside, by
 * comparing the inode of a file before and after a save.
 */
#include "app/AutoSaver.h"
#include "common/Common.h"
#include "tests/support/GlobalData.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

namespace {

struct FileStamp {
    ino_t Inode = 0;
    bool Exists = false;
};

// Each save renames a new file into place, so a new inode means "written".
FileStamp Stamp(const std::string& path) {
    struct stat st {};
    FileStamp s;
    if (stat(path.c_str(), &st) == 0) {
        s.Inode = st.st_ino;
        s.Exists = true;
    }
    return s;
}

} // namespace

class TestAutoSaver : public QObject {
    Q_OBJECT

private slots:
    void init() {
        FData = std::make_unique<TGlobalData>("data");
        QVERIFY(FData->IsValid());
        // The tests measure change from this point, so it has to follow the loading of the data.
        TakeDataBaselines();
    }

    void cleanup() { FData.reset(); }

    void writesOnlyFilesWhoseContentChanged() {
        std::string list = DataDir + "list.cfg";
        std::string categories = DataDir + "categories.cfg";
        QVERIFY(SaveChangedDataFiles());
        QVERIFY(!Stamp(list).Exists); // nothing changed since the start
        QVERIFY(!Stamp(categories).Exists);

        auto* item = new TToDoItem;
        item->ID = ToDoList->NextFreeID();
        item->Title = "Water the plants";
        ToDoList->Add(item);
        QVERIFY(SaveChangedDataFiles());
        QVERIFY(Stamp(list).Exists);
        QVERIFY(!Stamp(categories).Exists);
        // Reading the file back through a second list shows what was really stored, not just that
        // a file appeared.
        TToDoList onDisk(list);
        QCOMPARE(onDisk.Count(), 1);
        QCOMPARE(onDisk.ItemAt(0)->Title, std::string("Water the plants"));

        FileStamp before = Stamp(list);
        QVERIFY(SaveChangedDataFiles());
        QCOMPARE(Stamp(list).Inode, before.Inode); // unchanged: not written again

        // The item is edited directly and nothing is told about it, so the save must notice the
        // new content by itself.
        item->Progress = 40;
        QVERIFY(SaveChangedDataFiles());
        QVERIFY(Stamp(list).Inode != before.Inode);
    }

    void hookRunsBeforeTheContentIsTaken() {
        int calls = 0;
        SetBeforeDataSave([&calls] { ++calls; });
        SaveChangedDataFiles();
        // The hook holds a reference to the local counter, so it is cleared before QCOMPARE, which
        // returns from the test on failure.
        SetBeforeDataSave(nullptr);
        QCOMPARE(calls, 1);
    }

    void scheduledSaveHappensAfterTheDelay() {
        TAutoSaver saver(50);
        auto* item = new TToDoItem;
        item->Title = "Call the plumber";
        ToDoList->Add(item);
        saver.Schedule();
        QVERIFY(saver.Pending());
        QVERIFY(!Stamp(DataDir + "list.cfg").Exists);
        // This keeps the event loop running while it waits, and stops as soon as the file exists.
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(DataDir + "list.cfg").Exists, 2000);
        QVERIFY(!saver.Pending());
    }

private:
    std::unique_ptr<TGlobalData> FData;
};

QTEST_MAIN(TestAutoSaver)
#include "Test_AutoSaver.moc"

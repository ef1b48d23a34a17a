#pragma once

// The program's global data objects (Settings, the custom colours, ToDoList,
// CategoryList and the options) over a fresh temporary data folder, as the
// program has them after start-up with no data files. They go without being
// written, so each test starts from the defaults and leaves nothing behind.
//
//   std::unique_ptr<TGlobalData> FData;
//   void init() { FData = std::make_unique<TGlobalData>(); QVERIFY(FData->IsValid()); }
//   void cleanup() { FData.reset(); }

#include "common/Common.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <string>

class TGlobalData {
public:
    // The data folder is `subfolder` of the temporary folder, or the folder itself.
    explicit TGlobalData(const QString& subfolder = {})
        : FDataDir(subfolder.isEmpty() ? FDir.path() : FDir.filePath(subfolder)) {
        QDir().mkpath(FDataDir);
        Reopen();
    }
    ~TGlobalData() { SaveAndFreeGlobals(false); }
    TGlobalData(const TGlobalData&) = delete;
    TGlobalData& operator=(const TGlobalData&) = delete;

    bool IsValid() const { return FDir.isValid() && QDir(FDataDir).exists(); }
    // A path in the temporary folder (not necessarily the data folder).
    QString Path(const QString& name = {}) const {
        return name.isEmpty() ? FDir.path() : FDir.filePath(name);
    }

    // Creates the objects again from the data folder, as a new start does;
    // the test has freed them first (SaveAndFreeGlobals(true) for a restart).
    void Reopen() {
        ResolveFolders(FDataDir.toStdString());
        CreateGlobals();
    }
    // Writes the files as the end of the program does and starts again.
    void Restart() {
        SaveAndFreeGlobals(true);
        Reopen();
    }

private:
    QTemporaryDir FDir;
    QString FDataDir;
};

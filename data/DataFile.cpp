#include "data/DataFile.h"
#include "data/Class_ExList.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

std::size_t Hash(std::string_view content) {
    return std::hash<std::string_view>{}(content);
}

} // namespace

TDataFile::TDataFile(std::string path, TReport report)
    : FPath(std::move(path)), FReport(std::move(report)) {}

void TDataFile::Report(const std::string& message) const {
    if (FReport)
        FReport(message);
    else
        std::fprintf(stderr, "Tickwell: %s\n", message.c_str());
}

void TDataFile::MarkUnreadable(const std::string& why) {
    FProtected = true;
    Report("cannot read " + FPath + ": " + why + "; the file is kept and will not be overwritten");
}

void TDataFile::KeepBeforeOverwrite(const std::string& reason) {
    FKeepReason = reason;
}

void TDataFile::TakeBaseline(std::string_view content) {
    FHaveBaseline = true;
    FBaseline = Hash(content);
}

bool TDataFile::Unchanged(std::string_view content) const {
    return FHaveBaseline && Hash(content) == FBaseline;
}

bool TDataFile::KeepPartlyReadFile() {
    const std::string keepAs = FPath + ".bak";
    struct stat st {};
    if (::stat(FPath.c_str(), &st) != 0 && errno == ENOENT) {
        FKeepReason.clear(); // gone meanwhile: nothing left to keep
        return true;
    }
    std::string error;
    if (!CopyFileAtomic(FPath, keepAs, &error)) {
        if (error != FLastError)
            Report("cannot copy " + FPath + " to " + keepAs + ": " + error +
                   "; the file is not overwritten");
        FLastError = error;
        return false;
    }
    Report(FPath + " " + FKeepReason + "; it was copied to " + keepAs +
           " before being overwritten");
    FKeepReason.clear();
    return true;
}

bool TDataFile::Save(std::string_view content, TSaveWhen when, const TRemake& remake) {
    if (FProtected)
        return true;
    const bool atEnd = when == TSaveWhen::ChangedOrMissing;
    struct stat st {};
    if (Unchanged(content) && !(atEnd && ::stat(FPath.c_str(), &st) != 0))
        return true;
    TReadResult onDisk;
    const bool readOnly = HasNoWritePermission(FPath);
    if (!FHaveBaseline || readOnly)
        onDisk = ReadTextFile(FPath);
    if (onDisk.Status == TReadStatus::Read && !onDisk.CutAtNul && onDisk.Text == content) {
        // A read-only file the user protected stays as it is; holding this
        // content already, nothing is lost by that.
        if (readOnly && !FReadOnlyReported) {
            Report(FPath + " has no write permission; it is kept as it is");
            FReadOnlyReported = true;
        }
        TakeBaseline(content);
        return true;
    }
    if (WillKeep() && !KeepPartlyReadFile())
        return false;
    std::string remade;
    if (remake && remake(remade))
        content = remade;
    std::string error;
    if (!WriteFileAtomic(FPath, content, &error)) {
        if (atEnd || error != FLastError)
            Report("cannot write " + FPath + ": " + error);
        FLastError = error;
        return false;
    }
    FLastError.clear();
    ++FWrites;
    TakeBaseline(content);
    return true;
}

void GuardListFile(const TExList& list, TDataFile& file) {
    if (list.LoadStatus() == TReadStatus::Unreadable)
        file.MarkUnreadable(list.LoadError());
    else if (list.LoadCutAtNul())
        file.KeepBeforeOverwrite("holds a NUL byte, where reading stopped");
    else if (list.LoadFoundNoRecord())
        file.KeepBeforeOverwrite("holds no line of this program's format");
}

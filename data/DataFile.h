#pragma once

#include "data/FileIO.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The safety rules of one data file between its reading and its writing:
// - a file that exists but could not be read is never overwritten;
// - a file read only in part (a NUL byte, nothing that looks like a record,
//   settings that could not be applied whole) is copied aside before its
//   first overwrite, and left alone if that copy fails;
// - a read-only file is never replaced; holding our content already, it is
//   no failure;
// - a write happens only when the content differs from what is on the disk:
//   what was last read or written, so a start and an end without a change
//   touch nothing (a sync tool would see churn, a full disk a failure).
// Each problem is told once on the report sink (stderr by default).
enum class TSaveWhen {
    Changed,
    // The end of the program: also makes a file that is missing, and tells a
    // failure even when it is the last one told again.
    ChangedOrMissing
};

class TDataFile {
public:
    using TReport = std::function<void(const std::string& message)>;
    explicit TDataFile(std::string path, TReport report = {});

    const std::string& Path() const { return FPath; }

    // What reading found.
    void MarkUnreadable(const std::string& why);
    void KeepBeforeOverwrite(const std::string& reason); // as Path() + ".bak"
    bool Protected() const { return FProtected; }
    bool WillKeep() const { return !FKeepReason.empty(); }

    // `content` is what the disk holds now (as the program would write it).
    void TakeBaseline(std::string_view content);
    bool HasBaseline() const { return FHaveBaseline; }
    // The hash of what was last read or written (with HasBaseline).
    std::size_t Baseline() const { return FBaseline; }
    // How many times the file was written.
    unsigned Writes() const { return FWrites; }
    bool Unchanged(std::string_view content) const;

    // Writes `content` unless the disk holds it already. Without a baseline
    // the disk is read to compare. False when it could not be written.
    // `remake`, once a write is certain, may put other content in its
    // argument and return true to have that written instead (records read
    // without a uid get theirs then, so an unchanged file is never rewritten
    // for them).
    using TRemake = std::function<bool(std::string& content)>;
    bool Save(std::string_view content, TSaveWhen when = TSaveWhen::Changed,
              const TRemake& remake = {});

private:
    bool KeepPartlyReadFile();
    void Report(const std::string& message) const;

    std::string FPath;
    TReport FReport;
    bool FProtected = false;
    bool FHaveBaseline = false;
    std::size_t FBaseline = 0;
    unsigned FWrites = 0;
    std::string FLastError;
    bool FReadOnlyReported = false;
    std::string FKeepReason;
};

// The rules for a list file as TExList::Load found it.
class TExList;
void GuardListFile(const TExList& list, TDataFile& file);

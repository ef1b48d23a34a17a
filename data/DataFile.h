#pragma once

#include "data/FileIO.h"
#include "data/PackedText.h"

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // The same from the bytes as they were read, kept without formatting the
    // records again. A file the program would write otherwise (written by an
    // older version, or by hand) gets its form as the program writes it from
    // `canonical`, at the first save that finds content unlike the bytes.
    using TCanonical = std::function<std::string(std::string_view read)>;
    void TakeReadText(std::string text, TCanonical canonical);
    void TakeReadText(TPackedText text, TCanonical canonical);
    // That content, the base of a merge with another writer's version. The
    // texts these three give are unpacked for the merge and stay until the
    // next baseline or save.
    const std::string& BaseText() const { return FHistory.back().Text(); }
    // The base for another writer's version last changed at `mtimeNs`: the
    // newest of our recent versions written at least ConcurrentNs before
    // it, else the oldest kept. A version of ours made after, or shortly
    // before, cannot be taken for seen there (a sync tool needs its moment
    // to carry it): what it added is kept, not taken for deleted there.
    const std::string& BaseTextFor(long long mtimeNs) const;
    static constexpr long long ConcurrentNs = 30'000'000'000LL;
    // Our versions newer than `base` (what BaseTextFor gave), each once:
    // too young to be taken for seen there, but it may have seen them.
    std::vector<std::string_view> NewerVersions(const std::string& base) const;
    // When the version CheckDisk last found changed was written.
    long long OutsideMTime() const { return FPendingStamp.MTimeNs; }

    // Another writer (a sync tool bringing another computer's copy) may
    // replace the file at any moment. NoteDisk records the file as it is now,
    // right after it was read; every write records it too. CheckDisk tells
    // whether the disk still holds what was last read or written: when it
    // holds something else, `text` gets it, and the caller merges it and
    // takes it as the new baseline before writing.
    enum class TDisk { Same, Changed, Missing };
    void NoteDisk();
    TDisk CheckDisk(std::string* text);
    // The changed text CheckDisk gave is merged: it is the new baseline. Until
    // this is called, CheckDisk finds the change again.
    // `held`, when given, is what the program holds after taking it (the
    // settings keep this computer's window place): no change to write back.
    void TakeOutside(std::string_view text, std::string_view held = {});
    // Save found the disk changed by another writer just before writing.
    bool ChangedOutside() const { return FChangedOutside; }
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
    bool Save(std::string content, TSaveWhen when = TSaveWhen::Changed, const TRemake& remake = {});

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
    struct TVersion {
        long long MTimeNs;
        std::size_t Hash;
        // Deflated (a long text on another thread): a merge is rare, and a
        // long list's versions would cost more than the list.
        std::shared_future<TPackedText> Packed;
        mutable std::unique_ptr<std::string> Unpacked;
        const std::string& Text() const;
    };
    static TVersion MakeVersion(long long mtimeNs, std::size_t hash, std::string content);
    void DropUnpacked();
    // What was read, then what the program wrote since (a few, newest last).
    std::vector<TVersion> FHistory;
    void SetBase(std::size_t hash);
    // Whether content of this hash is what the disk holds (with a baseline).
    bool HoldsBaseline(std::size_t hash) const;
    // Only while the baseline is the bytes as read (TakeReadText).
    TCanonical FCanonical;
    mutable bool FCanonicalTaken = false;
    mutable std::size_t FCanonicalHash = 0;
    struct TStamp {
        bool Exists = false;
        long long Size = 0, MTimeNs = 0, Inode = 0;
        bool operator==(const TStamp& o) const {
            return Exists == o.Exists && Size == o.Size && MTimeNs == o.MTimeNs && Inode == o.Inode;
        }
    };
    TStamp StampNow() const;
    static TStamp StampOf(const std::string& path);
    // Whether the file at `path` is the one last read or written here (by
    // its stamp, else by its content).
    bool HoldsKnown(const std::string& path) const;
    TStamp FStamp, FPendingStamp;
    bool FStampTaken = false;
    bool FChangedOutside = false;
};

// The rules for a list file as TExList::Load found it.
class TExList;
void GuardListFile(const TExList& list, TDataFile& file);

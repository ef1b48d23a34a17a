/*
 * Keeps one data file from losing text between reading and writing, by comparing hashes and file
 * stamps. Text that was read becomes the baseline and the sole entry of the version history; a
 * save whose hash matches the baseline ends early, and any other is checked against the disk,
 * written atomically and made the new baseline. NoteDisk has to follow the reading, because
 * without a stamp an outside change goes unnoticed. A change that CheckDisk finds stays pending,
 * and Save refuses to write over it, until TakeOutside accepts the merged text.
 */
#include "data/DataFile.h"
#include "data/Class_ExList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace {

std::shared_future<TPackedText> Ready(TPackedText packed) {
    std::promise<TPackedText> promise;
    promise.set_value(std::move(packed));
    return promise.get_future().share();
}

} // namespace

// Waits for the packing if it still runs on another thread, then keeps the unpacked string so that
// later calls return the same object. NewerVersions relies on that address.
const std::string& TDataFile::TVersion::Text() const {
    if (!Unpacked)
        Unpacked = std::make_unique<std::string>(Packed.get().Unpack());
    return *Unpacked;
}

TDataFile::TVersion TDataFile::MakeVersion(long long mtimeNs, std::size_t hash,
                                           std::string content) {
    // Taken before the move into the lambda empties `content`.
    const std::size_t size = content.size();
    // The text goes as soon as it is packed, not with the future.
    auto pack = [text = std::make_shared<const std::string>(std::move(content))]() mutable {
        const std::shared_ptr<const std::string> packing = std::move(text);
        return TPackedText::Pack(*packing);
    };
    return TVersion{mtimeNs, hash, PackBeside(size, pack).share(), nullptr};
}

// Ends every reference from BaseText and BaseTextFor and every view from NewerVersions, so none
// may be used after a successful write.
void TDataFile::DropUnpacked() {
    for (const TVersion& version : FHistory)
        version.Unpacked.reset();
}

TDataFile::TDataFile(std::string path, TReport report)
    : FPath(std::move(path)), FReport(std::move(report)) {
    // One empty version makes the history non-empty from the start, which back() and front() rely
    // on. No baseline is set by it, so the first save still compares with the disk.
    FHistory.push_back(MakeVersion(0, ContentHash({}), std::string()));
}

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

// Dropping FCanonical here ties it to the bytes it was given with; TakeReadText therefore sets its
// own only after this call.
void TDataFile::SetBase(std::size_t hash) {
    FHaveBaseline = true;
    FBaseline = hash;
    FCanonical = nullptr;
}

void TDataFile::TakeReadText(std::string text, TCanonical canonical) {
    TakeReadText(TPackedText::Pack(text), std::move(canonical));
}

void TDataFile::TakeReadText(TPackedText text, TCanonical canonical) {
    SetBase(text.Hash());
    // The braces evaluate left to right, so the hash is read before `text` is moved away. The
    // lowest possible time makes this version old enough to be a base for any other.
    FHistory.clear();
    FHistory.push_back(TVersion{std::numeric_limits<long long>::min(), text.Hash(),
                                Ready(std::move(text)), nullptr});
    FCanonical = std::move(canonical);
    FCanonicalTaken = false;
}

// `content` must not point into a kept version's text: the history is cleared before the copy is
// made.
void TDataFile::TakeBaseline(std::string_view content) {
    SetBase(ContentHash(content));
    // Read, not written here: as old as anything another writer may bring.
    FHistory.clear();
    FHistory.push_back(
        MakeVersion(std::numeric_limits<long long>::min(), FBaseline, std::string(content)));
}

// With our versions written at 100, 150 and 170 s and the other one at 185 s, the limit is 155 s
// and the version of 150 s is the base.
const std::string& TDataFile::BaseTextFor(long long mtimeNs) const {
    for (auto it = FHistory.rbegin(); it != FHistory.rend(); ++it)
        if (it->MTimeNs <= mtimeNs - ConcurrentNs)
            return it->Text();
    return FHistory.front().Text();
}

// Finds `base` by its address, not by its text, so a copy of the string gives an empty list. With
// the history A, B, A, B and the first A as base, only B is returned.
std::vector<std::string_view> TDataFile::NewerVersions(const std::string& base) const {
    auto it = FHistory.begin();
    while (it != FHistory.end() && it->Unpacked.get() != &base)
        ++it;
    std::vector<std::string_view> versions;
    if (it == FHistory.end())
        return versions;
    // Known apart by their hashes, as the baseline is.
    std::vector<std::size_t> seen{it->Hash};
    for (++it; it != FHistory.end(); ++it)
        if (std::find(seen.begin(), seen.end(), it->Hash) == seen.end()) {
            seen.push_back(it->Hash);
            versions.push_back(it->Text());
        }
    return versions;
}

TDataFile::TStamp TDataFile::StampNow() const {
    return StampOf(FPath);
}

// Any failure of stat gives the empty stamp, so two missing files compare equal. The inode tells a
// swapped-in file from the old one even at the same size and time.
TDataFile::TStamp TDataFile::StampOf(const std::string& path) {
    TStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Size = static_cast<long long>(st.st_size);
    stamp.MTimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.Inode = static_cast<long long>(st.st_ino);
    return stamp;
}

// Without a stamp or baseline there is nothing to compare, so the answer is yes. A file with
// another stamp that cannot be read counts as unknown, which holds the write back.
bool TDataFile::HoldsKnown(const std::string& path) const {
    if (!FStampTaken || !FHaveBaseline || StampOf(path) == FStamp)
        return true;
    TReadResult read = ReadTextFile(path);
    return read.Status == TReadStatus::Read && ContentHash(read.Text) == FBaseline;
}

void TDataFile::NoteDisk() {
    FStamp = StampNow();
    FStampTaken = true;
}

TDataFile::TDisk TDataFile::CheckDisk(std::string* text) {
    if (!FStampTaken || !FHaveBaseline || FProtected)
        return TDisk::Same;
    const TStamp now = StampNow();
    if (now == FStamp)
        return TDisk::Same;
    if (!now.Exists)
        return TDisk::Missing;
    TReadResult read = ReadTextFile(FPath);
    // A file that cannot be read just now counts as the same: there is no text to merge, and the
    // stamp stays old, so the next check tries again.
    if (read.Status != TReadStatus::Read)
        return read.Status == TReadStatus::Missing ? TDisk::Missing : TDisk::Same;
    // Touched, or written again with what we hold: nothing to merge.
    if (ContentHash(read.Text) == FBaseline) {
        FStamp = now;
        return TDisk::Same;
    }
    if (text)
        *text = std::move(read.Text);
    // This stamp was taken before the read, so a file swapped in meanwhile differs from it and is
    // found by a later check. FStamp itself stays old until TakeOutside.
    FPendingStamp = now;
    return TDisk::Changed;
}

// Valid only after CheckDisk returned Changed, which set the pending stamp. `held` moves just the
// baseline hash; the history keeps `text` as the merge base.
void TDataFile::TakeOutside(std::string_view text, std::string_view held) {
    TakeBaseline(text);
    if (!held.empty())
        SetBase(ContentHash(held));
    FStamp = FPendingStamp;
}

bool TDataFile::Unchanged(std::string_view content) const {
    return FHaveBaseline && HoldsBaseline(ContentHash(content));
}

bool TDataFile::HoldsBaseline(std::size_t hash) const {
    if (hash == FBaseline)
        return true;
    if (!FCanonical)
        return false;
    // Formatting the read bytes anew is costly, so it waits for the first hash that differs and is
    // done once. The front version is still those bytes, since SetBase drops FCanonical before a
    // write adds another.
    if (!FCanonicalTaken) {
        FCanonicalHash = ContentHash(FCanonical(FHistory.front().Packed.get().Unpack()));
        FCanonicalTaken = true;
    }
    return hash == FCanonicalHash;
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
        // A save tried again and again with the same error reports it once.
        if (error != FLastError)
            Report("cannot copy " + FPath + " to " + keepAs + ": " + error +
                   "; the file is not overwritten");
        FLastError = error;
        return false;
    }
    Report(FPath + " " + FKeepReason + "; it was copied to " + keepAs +
           " before being overwritten");
    // Cleared after the copy, so a later save does not replace the copy with text the program
    // wrote itself.
    FKeepReason.clear();
    return true;
}

bool TDataFile::Save(std::string content, TSaveWhen when, const TRemake& remake) {
    // Counts as success: the caller has nothing to try again.
    if (FProtected)
        return true;
    const bool atEnd = when == TSaveWhen::ChangedOrMissing;
    std::size_t hash = ContentHash(content);
    struct stat st {};
    if (FHaveBaseline && HoldsBaseline(hash) && !(atEnd && ::stat(FPath.c_str(), &st) != 0))
        return true;
    TReadResult onDisk;
    const bool readOnly = HasNoWritePermission(FPath);
    if (!FHaveBaseline || readOnly)
        onDisk = ReadTextFile(FPath);
    // Text cut at a NUL byte may equal `content` while the file holds more, so it is no match.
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
    // What another writer put there since must be merged first, not lost:
    // looked at before the work of writing, and at the swap itself.
    FChangedOutside = false;
    // A missing file is no outside change; it is simply written again.
    if (StampNow().Exists && !HoldsKnown(FPath)) {
        FChangedOutside = true;
        return false;
    }
    std::string remade;
    if (remake && remake(remade)) {
        content = std::move(remade);
        // The baseline must describe what is really written, so the hash follows the replaced
        // content.
        hash = ContentHash(content);
    }
    std::string error;
    auto stillOurs = [this](const std::string& replaced) { return HoldsKnown(replaced); };
    bool outside = false;
    if (!WriteFileAtomic(FPath, content, stillOurs, &outside, &error)) {
        if (outside) {
            FChangedOutside = true;
            return false;
        }
        if (atEnd || error != FLastError)
            Report("cannot write " + FPath + ": " + error);
        FLastError = error;
        return false;
    }
    FLastError.clear();
    ++FWrites;
    SetBase(hash);
    // Has to come before MakeVersion, which takes the new file's time from FStamp.
    NoteDisk();
    DropUnpacked();
    FHistory.push_back(MakeVersion(FStamp.MTimeNs, hash, std::move(content)));
    // A few versions: the oldest stays while the next is too young to be a
    // base, so saves in quick succession do not push every base out.
    constexpr size_t KeptVersions = 4;
    while (FHistory.size() > KeptVersions) {
        // With a write at 100 s the limit is 70 s. Older versions at 10, 60, 95 and 98 s lose the
        // one of 10 s, as 60 can serve as base; at 10, 80, 90 and 95 s the one of 80 goes and 10
        // stays.
        if (FHistory[1].MTimeNs <= FStamp.MTimeNs - ConcurrentNs)
            FHistory.erase(FHistory.begin());
        else
            FHistory.erase(FHistory.begin() + 1);
    }
    return true;
}

// Call it after the list was loaded and before the first save. The unreadable case comes first
// because it forbids writing altogether, while the other two only ask for a copy.
void GuardListFile(const TExList& list, TDataFile& file) {
    if (list.LoadStatus() == TReadStatus::Unreadable)
        file.MarkUnreadable(list.LoadError());
    else if (list.LoadCutAtNul())
        file.KeepBeforeOverwrite("holds a NUL byte, where reading stopped");
    else if (list.LoadFoundNoRecord())
        file.KeepBeforeOverwrite("holds no line of this program's format");
}

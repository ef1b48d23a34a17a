#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Outcome of reading a data file. A file that exists but cannot be read must
// not be overwritten later, so "missing" and "unreadable" are kept apart.
enum class TReadStatus { Read, Missing, Unreadable };

struct TReadResult {
    TReadStatus Status = TReadStatus::Missing;
    std::string Text;      // UTF-8, cut at the first NUL
    std::string Error;     // why the file could not be read
    bool CutAtNul = false; // the file goes on after a NUL that ended the text
};

// Reads a whole text file. Only regular files are read: anything else (a
// folder, a FIFO, a device) is unreadable, and opening it never blocks. A line
// that is not valid UTF-8 is taken as Windows-1252 and converted, and a file
// with a UTF-16 byte-order mark as UTF-16, so files brought from Windows keep
// their letters.
TReadResult ReadTextFile(const std::string& path);

// The same text, read in place: a regular file in valid UTF-8 is mapped, not
// copied, so a long list costs no fresh memory to read. The file must not be
// cut short while the view lives; the program replaces its files by renaming.
class TTextFileView {
public:
    explicit TTextFileView(const std::string& path);
    ~TTextFileView();
    TTextFileView(const TTextFileView&) = delete;
    TTextFileView& operator=(const TTextFileView&) = delete;
    TReadStatus Status() const { return FStatus; }
    const std::string& Error() const { return FError; }
    std::string_view Text() const { return FText; }
    bool CutAtNul() const { return FCutAtNul; }

private:
    TReadStatus FStatus = TReadStatus::Missing;
    std::string FError;
    bool FCutAtNul = false;
    void* FMap = nullptr;
    size_t FMapSize = 0;
    std::string FOwned;
    std::string_view FText;
};

// Writes `data` to a temporary file in the target's folder and renames it over
// the target, so a crash leaves the old file or the new one, never a torn one.
// `sync` flushes the data to the disk before the rename, and the folder after
// it, so that a power cut cannot bring the old file back. A target without any
// write permission, or one that is not a regular file, is never replaced (the
// rename would get past a protection that root and the folder's owner ignore).
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr,
                     bool sync = true);

// The same for a file another program may replace at any moment (a sync
// tool): the new file is swapped in atomically and `stillOurs` is asked
// about the file it replaced (at the path given); when that is not the one
// the caller knew, it is swapped back, nothing is replaced, and `replaced`
// is set. Where the file system cannot swap, it is asked just before the rename.
using TReplaceCheck = std::function<bool(const std::string& replacedPath)>;
bool WriteFileAtomic(const std::string& path, std::string_view data, const TReplaceCheck& stillOurs,
                     bool* replaced, std::string* error = nullptr);

// The same, for content produced in pieces: write the pieces, then Commit().
// Until Commit() succeeds the target is untouched; a writer dropped without
// Commit() removes its temporary file.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const std::string& path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
    bool Write(std::string_view data);
    bool Commit(bool sync = true);
    // Commit with the check of WriteFileAtomic above; Outside() tells a refusal.
    bool Commit(const TReplaceCheck& stillOurs);
    bool Outside() const { return FOutside; }
    const std::string& Error() const { return FError; }

private:
    bool Fail(int err);
    bool Swap(const TReplaceCheck& stillOurs);
    bool SyncFolder();
    bool FOutside = false;
    std::string FPath;
    std::string FTemp;
    int FFd = -1;
    std::string FError;
};

// Copies `from` to `to` atomically (used to keep a file the program could not parse).
bool CopyFileAtomic(const std::string& from, const std::string& to, std::string* error = nullptr);

// True when `path` is a regular file that nobody may write to by its mode bits.
bool HasNoWritePermission(const std::string& path);

// Removes the temporary files that a save cut short left in `folder` (only
// names of the writer's own pattern); returns how many. Only the one process
// that may save into the folder may call this.
int RemoveLeftoverTempFiles(const std::string& folder);
// Whether a file name is one of the writer's temporary names.
bool IsTempFileName(std::string_view name);

// What reading does to a file's bytes: UTF-16 when it starts with a UTF-16
// byte-order mark; cut at the first NUL; each line that is not valid UTF-8
// taken as Windows-1252. `cutAtNul` is set when a NUL cut something off.
std::string DecodeFileText(std::string bytes, bool* cutAtNul = nullptr);

bool IsValidUtf8(std::string_view s);
// Appends the UTF-8 form of code point `cp`.
void AppendUtf8(std::string& out, std::uint32_t cp);
std::string Cp1252ToUtf8(std::string_view s);

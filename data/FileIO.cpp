/*
 * Reads text files into UTF-8, replaces files by way of a temporary one, and clears up temporary
 * files left behind. Reading goes from OpenRegular to the raw bytes and on to DecodeFileText,
 * while TTextFileView maps the file and copies only when the bytes need converting or cannot be
 * mapped. A TAtomicFileWriter creates its temporary file in the constructor, takes data through
 * Write and puts it in place with Commit. FFd below zero marks a writer that has failed or
 * finished, and a non-empty FTemp is what the destructor still has to remove.
 */
#include "data/FileIO.h"
#include "data/FormatSettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// One object, built on the first call and handed out by reference, so a change made through it is
// seen by later callers.
TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

constexpr std::string_view TempPrefix = ".tickwell-";
constexpr size_t TempRandomLength = 6; // mkostemp's XXXXXX

// Serves both the temporary name and the folder sync: "a" gives ".", "/a" gives "/" and "/x/a"
// gives "/x".
std::string DirName(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// umask() tells the old mask only while setting a new one, so the second call puts it back.
mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        // Fast path over plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            // memcpy is used because p need not be aligned for a 64-bit read. A top bit set in one
            // of the eight bytes means non-ASCII, and the code below then steps one character at a
            // time.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // `len` counts the bytes after the lead byte, and `min` is the smallest code point that
        // needs that many. Bytes 0x80 to 0xC1 and those above 0xF4 cannot start a character.
        int len;
        unsigned min;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; this test also keeps p[i] below
        // inside the buffer.
        if (end - p <= len)
            return false;
        // The mask leaves the lead byte's payload: for E2 82 AC, 0xE2 & 0x0F is 2, and the two
        // following bytes bring it to 0x20AC.
        unsigned cp = c & (0x3F >> len);
        for (int i = 1; i <= len; ++i) {
            unsigned cc = p[i];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms (E0 80 80 would give 0, below 0x800), surrogates and values past
        // the end of Unicode.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += len + 1;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view s) {
    // 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes, kept as C1 controls.
    static const unsigned short high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        unsigned c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
            continue;
        }
        unsigned cp = c;
        // Codes from 0xA0 up equal their Unicode values, so only the 32 below use the table: 0x80
        // becomes U+20AC, written E2 82 AC, while 0xE9 stays U+00E9, written C3 A9.
        if (c < 0xA0 && high[c - 0x80] != 0)
            cp = high[c - 0x80];
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// `cp` is not checked, so the caller must keep out surrogates and values above 0x10FFFF;
// Utf16ToUtf8 passes U+FFFD for a lone surrogate. U+1F600 gives F0 9F 98 80.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {

bool HasUtf16Mark(std::string_view bytes) {
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                 (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

// UTF-16 after its byte-order mark, up to the first U+0000. A lone surrogate
// or an odd last byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool* cutAtNul) {
    const bool little = bytes[0] == '\xFF';
    auto unit = [&](size_t i) {
        unsigned a = static_cast<unsigned char>(bytes[i]);
        unsigned b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? (a | (b << 8)) : ((a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size());
    size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        unsigned u = unit(i);
        if (u == 0) {
            if (cutAtNul)
                *cutAtNul = true;
            return out;
        }
        // The i + 3 test makes sure that the low half is there in full. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            unsigned low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    if (i < bytes.size())
        AppendUtf8(out, 0xFFFD);
    return out;
}

// Each line on its own: one that is valid UTF-8 stays, any other is Windows-1252.
std::string DecodeLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t start = 0;
    while (start < text.size()) {
        // The break stays with its line, so the joined result keeps the line endings. In a CR LF
        // pair the LF becomes a line of its own, which is copied unchanged.
        size_t end = text.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, end - start);
        if (IsValidUtf8(line))
            out += line;
        else
            out += Cp1252ToUtf8(line);
        start = end;
    }
    return out;
}

} // namespace

std::string DecodeFileText(std::string bytes, bool* cutAtNul) {
    // This must come before the search for a NUL: plain letters in UTF-16 each have a zero byte,
    // so the text would be cut at its first letter.
    if (HasUtf16Mark(bytes))
        return Utf16ToUtf8(bytes, cutAtNul);
    auto nul = bytes.find('\0');
    if (nul != std::string::npos) {
        bytes.resize(nul);
        if (cutAtNul)
            *cutAtNul = true;
    }
    if (!IsValidUtf8(bytes))
        return DecodeLines(bytes);
    return bytes;
}

namespace {

// Set by OpenRegular for a path that exists but is not a regular file.
constexpr int NotRegularFile = -1;

// Opens a regular file for reading without ever blocking on a FIFO or a
// device. Returns the errno of the failure, NotRegularFile, or 0.
int OpenRegular(const std::string& path, int& fd, struct stat& st) {
    // A folder can be opened for reading too, so the kind of file is settled by fstat on the open
    // descriptor. On success the caller has to close fd; on failure fd is -1.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (::fstat(fd, &st) != 0) {
        // close() may change errno, so it is saved first.
        int err = errno;
        ::close(fd);
        fd = -1;
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return NotRegularFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
}

std::string OpenErrorText(int err) {
    return err == NotRegularFile ? "not a regular file" : ErrnoText(err);
}

// The file's bytes as they are. Returns what OpenRegular or read failed with, or 0.
int ReadRawFile(const std::string& path, std::string& bytes) {
    int fd = -1;
    struct stat st {};
    if (int err = OpenRegular(path, fd, st))
        return err;
    // The extra byte leaves room for the read that finds the end: a file of 100 bytes gets 101,
    // and no doubling is needed. Some files, such as those in /proc, report size 0 and still have
    // content, so they start with a fixed buffer.
    size_t capacity = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
    size_t used = 0;
    bytes.resize(capacity);
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            bytes.clear();
            ::close(fd);
            return err;
        }
        used += static_cast<size_t>(n);
    }
    bytes.resize(used);
    ::close(fd);
    return 0;
}

} // namespace

TReadResult ReadTextFile(const std::string& path) {
    TReadResult result;
    if (int err = ReadRawFile(path, result.Text)) {
        // Nothing there (or a path through a non-folder): nothing to protect.
        result.Status =
            (err == ENOENT || err == ENOTDIR) ? TReadStatus::Missing : TReadStatus::Unreadable;
        result.Error = OpenErrorText(err);
        return result;
    }
    result.Text = DecodeFileText(std::move(result.Text), &result.CutAtNul);
    result.Status = TReadStatus::Read;
    return result;
}

TTextFileView::TTextFileView(const std::string& path) {
    int fd = -1;
    struct stat st {};
    if (OpenRegular(path, fd, st) == 0) {
        // mmap refuses a length of zero, so an empty file takes the ordinary path below.
        if (st.st_size > 0) {
            FMapSize = static_cast<size_t>(st.st_size);
            void* map = ::mmap(nullptr, FMapSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            // The mapping outlives the descriptor closed below. From here on FMap alone tells
            // whether there is one, as FMapSize is set even when mapping fails.
            FMap = map == MAP_FAILED ? nullptr : map;
        }
        ::close(fd);
    }
    if (!FMap) {
        // Empty, missing, special or not mappable: read it the ordinary way.
        TReadResult file = ReadTextFile(path);
        FStatus = file.Status;
        FError = std::move(file.Error);
        FCutAtNul = file.CutAtNul;
        FOwned = std::move(file.Text);
        // FText points into FOwned, so FOwned must not change after this.
        FText = FOwned;
        return;
    }
    FStatus = TReadStatus::Read;
    std::string_view bytes(static_cast<const char*>(FMap), FMapSize);
    if (!HasUtf16Mark(bytes)) {
        size_t nul = bytes.find('\0');
        FCutAtNul = nul != std::string_view::npos;
        bytes = bytes.substr(0, nul);
        if (IsValidUtf8(bytes)) {
            FText = bytes;
            return;
        }
    }
    // The bytes are copied out before the map goes away. They may already be cut at a NUL;
    // DecodeFileText never sets the flag back to false, so that finding is kept.
    FOwned = DecodeFileText(std::string(bytes), &FCutAtNul);
    FText = FOwned;
    ::munmap(FMap, FMapSize);
    // Keeps the destructor from unmapping a second time.
    FMap = nullptr;
}

TTextFileView::~TTextFileView() {
    if (FMap)
        ::munmap(FMap, FMapSize);
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : FPath(path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (!S_ISREG(target.st_mode)) {
            FError = "it is not a regular file, so it is not replaced";
            return;
        }
        if ((target.st_mode & 0222) == 0) {
            FError = "it has no write permission, so it is not replaced";
            return;
        }
    }
    // A rename works only within one file system, so the temporary file goes beside the target.
    FTemp = DirName(path) + "/" + std::string(TempPrefix) + "XXXXXX";
    FFd = ::mkostemp(FTemp.data(), O_CLOEXEC);
    if (FFd < 0) {
        FError = ErrnoText(errno);
        // No file was created, so the destructor must find no name to remove.
        FTemp.clear();
        return;
    }
    // Keep the mode of the file we replace; a new file gets the usual mode.
    struct stat st {};
    // mkostemp creates the file for its owner only, so the mode has to be set. With a umask of 022
    // a new file gets 0666 & ~022 = 0644.
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(FFd, mode);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (FFd >= 0)
        ::close(FFd);
    if (!FTemp.empty())
        ::unlink(FTemp.c_str());
}

// Keeps the first error and closes the descriptor, so that later calls to Write and Commit return
// false. FTemp stays set for the destructor. The result is false so that callers can return it
// directly.
bool TAtomicFileWriter::Fail(int err) {
    if (FError.empty())
        FError = ErrnoText(err);
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    return false;
}

bool TAtomicFileWriter::Write(std::string_view data) {
    if (FFd < 0)
        return false;
    const char* p = data.data();
    size_t left = data.size();
    // One call may write only part of the data or be interrupted by a signal, so the loop goes on
    // with what is left.
    while (left > 0) {
        ssize_t n = ::write(FFd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool TAtomicFileWriter::Commit(bool sync) {
    if (FFd < 0)
        return false;
    if (sync && ::fsync(FFd) != 0)
        return Fail(errno);
    int fd = FFd;
    // The descriptor is given up before close() is tried, so neither Fail nor the destructor
    // closes it again.
    FFd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (::rename(FTemp.c_str(), FPath.c_str()) != 0)
        return Fail(errno);
    FTemp.clear();
    return !sync || SyncFolder();
}

bool TAtomicFileWriter::SyncFolder() {
    // The rename itself is only safe on the disk once the folder is.
    int dir = ::open(DirName(FPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Fail(errno);
    int result = ::fsync(dir);
    int err = errno;
    ::close(dir);
    // Some file systems cannot sync a folder at all; that is no failure of ours.
    if (result != 0 && err != EINVAL && err != ENOTSUP)
        return Fail(err);
    return true;
}

bool TAtomicFileWriter::Commit(const TReplaceCheck& stillOurs) {
    if (FFd < 0)
        return false;
    if (::fsync(FFd) != 0)
        return Fail(errno);
    int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (!Swap(stillOurs))
        return false;
    return SyncFolder();
}

bool TAtomicFileWriter::Swap(const TReplaceCheck& stillOurs) {
    // An exchange needs both names to exist, so a missing target gives ENOENT and ends in the
    // plain rename below.
    if (::renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FPath.c_str(), RENAME_EXCHANGE) == 0) {
        // The file that was there is now at the temporary name.
        if (!stillOurs(FTemp)) {
            ::renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FPath.c_str(), RENAME_EXCHANGE);
            FOutside = true;
            FError = "it was changed by another program";
            return false; // the destructor removes our version
        }
        ::unlink(FTemp.c_str());
        FTemp.clear();
        return true;
    }
    const int err = errno;
    if (err != ENOENT && err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP)
        return Fail(err);
    // No file to swap with, or a file system that cannot swap: look, then rename.
    struct stat st {};
    // After ENOENT there is no old file to ask about. Otherwise the target still has its own name,
    // so the check is given FPath and not FTemp.
    if (err != ENOENT && ::stat(FPath.c_str(), &st) == 0 && !stillOurs(FPath)) {
        FOutside = true;
        FError = "it was changed by another program";
        return false;
    }
    if (::rename(FTemp.c_str(), FPath.c_str()) != 0)
        return Fail(errno);
    FTemp.clear();
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, const TReplaceCheck& stillOurs,
                     bool* replaced, std::string* error) {
    TAtomicFileWriter writer(path);
    // When the constructor refused the target, Write returns false and the constructor's message
    // is the one reported. Empty data passes Write and gives an empty file.
    const bool written = writer.Write(data) && writer.Commit(stillOurs);
    if (replaced)
        *replaced = writer.Outside();
    if (!written && error)
        *error = writer.Error();
    return written;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error,
                     bool sync) {
    TAtomicFileWriter writer(path);
    if (writer.Write(data) && writer.Commit(sync))
        return true;
    if (error)
        *error = writer.Error();
    return false;
}

bool CopyFileAtomic(const std::string& from, const std::string& to, std::string* error) {
    std::string data;
    // The bytes are taken without decoding, so the copy is exact whatever the encoding, NULs
    // included.
    if (int err = ReadRawFile(from, data)) {
        if (error)
            *error = OpenErrorText(err);
        return false;
    }
    return WriteFileAtomic(to, data, error);
}

bool HasNoWritePermission(const std::string& path) {
    struct stat st {};
    // Mode 0444 has none of the 0222 bits, while 0644 still has 0200. A missing file gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

bool IsTempFileName(std::string_view name) {
    if (name.size() != TempPrefix.size() + TempRandomLength ||
        name.substr(0, TempPrefix.size()) != TempPrefix)
        return false;
    for (char c : name.substr(TempPrefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Returns 0 when the folder cannot be opened. A file that cannot be removed is left out of the
// count and does not stop the loop.
int RemoveLeftoverTempFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempFileName(entry->d_name))
            continue;
        struct stat st {};
        // Links are not followed, so a symbolic link with a matching name is no regular file and
        // stays. Going through dirfd keeps the removal in the folder that was opened, even if its
        // path changes meanwhile.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

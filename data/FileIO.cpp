#include "data/FileIO.h"
#include "data/FormatSettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

std::string DirName(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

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
        if (end - p <= len)
            return false;
        unsigned cp = c & (0x3F >> len);
        for (int i = 1; i <= len; ++i) {
            unsigned cc = p[i];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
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

std::string DecodeFileText(std::string bytes) {
    auto nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    if (!IsValidUtf8(bytes))
        return Cp1252ToUtf8(bytes);
    return bytes;
}

namespace {

// The file's bytes as they are. Returns the errno of the failure, or 0.
int ReadRawFile(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    size_t capacity =
        (::fstat(fd, &st) == 0 && st.st_size > 0) ? static_cast<size_t>(st.st_size) + 1 : 65536;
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
        result.Error = ErrnoText(err);
        return result;
    }
    result.Text = DecodeFileText(std::move(result.Text));
    result.Status = TReadStatus::Read;
    return result;
}

TTextFileView::TTextFileView(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        FMapSize = static_cast<size_t>(st.st_size);
        void* map = ::mmap(nullptr, FMapSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        FMap = map == MAP_FAILED ? nullptr : map;
    }
    if (fd >= 0)
        ::close(fd);
    if (!FMap) {
        // Empty, special or not mappable: read it the ordinary way.
        TReadResult file = ReadTextFile(path);
        FStatus = file.Status;
        FError = std::move(file.Error);
        FOwned = std::move(file.Text);
        FText = FOwned;
        return;
    }
    FStatus = TReadStatus::Read;
    std::string_view bytes(static_cast<const char*>(FMap), FMapSize);
    bytes = bytes.substr(0, bytes.find('\0'));
    if (IsValidUtf8(bytes)) {
        FText = bytes;
        return;
    }
    FOwned = Cp1252ToUtf8(bytes);
    FText = FOwned;
    ::munmap(FMap, FMapSize);
    FMap = nullptr;
}

TTextFileView::~TTextFileView() {
    if (FMap)
        ::munmap(FMap, FMapSize);
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : FPath(path) {
    FTemp = DirName(path) + "/.tickwell-XXXXXX";
    FFd = ::mkostemp(FTemp.data(), O_CLOEXEC);
    if (FFd < 0) {
        FError = ErrnoText(errno);
        FTemp.clear();
        return;
    }
    // Keep the mode of the file we replace; a new file gets the usual mode.
    struct stat st {};
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(FFd, mode);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (FFd >= 0)
        ::close(FFd);
    if (!FTemp.empty())
        ::unlink(FTemp.c_str());
}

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
    FFd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (::rename(FTemp.c_str(), FPath.c_str()) != 0)
        return Fail(errno);
    FTemp.clear();
    return true;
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
    if (int err = ReadRawFile(from, data)) {
        if (error)
            *error = ErrnoText(err);
        return false;
    }
    return WriteFileAtomic(to, data, error);
}

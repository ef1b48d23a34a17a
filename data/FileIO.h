#pragma once

#include <string>
#include <string_view>

// Outcome of reading a data file. A file that exists but cannot be read must
// not be overwritten later, so "missing" and "unreadable" are kept apart.
enum class TReadStatus { Read, Missing, Unreadable };

struct TReadResult {
    TReadStatus Status = TReadStatus::Missing;
    std::string Text;  // UTF-8, cut at the first NUL
    std::string Error; // why the file could not be read
};

// Reads a whole text file. A file that is not valid UTF-8 is taken as
// Windows-1252 and converted, so files brought from Windows keep their letters.
TReadResult ReadTextFile(const std::string& path);

// Writes `data` to a temporary file in the target's folder and renames it over
// the target, so a crash leaves the old file or the new one, never a torn one.
// `sync` flushes the data to the disk before the rename.
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr,
                     bool sync = true);

// Copies `from` to `to` atomically (used to keep a file the program could not parse).
bool CopyFileAtomic(const std::string& from, const std::string& to, std::string* error = nullptr);

bool IsValidUtf8(std::string_view s);
std::string Cp1252ToUtf8(std::string_view s);

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text kept deflated, with its length and hash. A long list's versions are
// kept as the base of a merge, and are read back only for one: deflated,
// 100,000 items cost a megabyte or two instead of their 24.
class TPackedText {
public:
    TPackedText() = default;
    static TPackedText Pack(std::string_view text);

    std::string Unpack() const;
    std::size_t Size() const { return FSize; }
    std::size_t Hash() const { return FHash; }
    std::size_t PackedSize() const { return FBytes.size(); }

private:
    std::string FBytes;
    std::size_t FSize = 0;
    std::size_t FHash = 0;
};

// The hash a content is known by (the baseline of a data file).
std::size_t ContentHash(std::string_view text);

#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <string_view>

// A text kept deflated, with its length and hash. A long list's versions are
// kept as the base of a merge, and are read back only for one: deflated,
// 100,000 items cost a megabyte or two instead of their 24. A short text is
// kept as it is: deflating it would save little and cost zlib's quarter of a
// megabyte of working memory, at the start too.
class TPackedText {
public:
    TPackedText() = default;
    static TPackedText Pack(std::string_view text);

    std::string Unpack() const;
    std::size_t Size() const { return FSize; }
    std::size_t Hash() const { return FHash; }
    std::size_t PackedSize() const { return FBytes.size(); }

private:
    bool FDeflated = false;
    std::string FBytes;
    std::size_t FSize = 0;
    std::size_t FHash = 0;
};

// The hash a content is known by (the baseline of a data file).
std::size_t ContentHash(std::string_view text);

// Runs `pack`, which packs a text of `size` bytes, on another thread (when
// none can be had, when asked); a short text at once, where a thread would
// cost more. `pack` is copied: it should hold its text by a shared pointer
// that it lets go once packed.
std::future<TPackedText> PackBeside(std::size_t size, const std::function<TPackedText()>& pack);

#include "data/PackedText.h"

#include <zlib.h>

#include <climits>
#include <new>
#include <system_error>

std::size_t ContentHash(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

namespace {

// Shorter texts are kept as they are.
constexpr std::size_t DeflateFrom = 64 * 1024;

// Below this, packing costs less than starting a thread for it.
constexpr std::size_t PackBesideFrom = 256 * 1024;

// zlib counts in 32 bits: a longer text goes in pieces.
constexpr std::size_t Piece = UINT_MAX / 2;

uInt PieceOf(std::size_t left) {
    return static_cast<uInt>(left < Piece ? left : Piece);
}

} // namespace

TPackedText TPackedText::Pack(std::string_view text) {
    TPackedText packed;
    packed.FSize = text.size();
    packed.FHash = ContentHash(text);
    if (text.size() < DeflateFrom) {
        packed.FBytes = text;
        return packed;
    }
    packed.FDeflated = true;
    z_stream z{};
    // The fastest level: the texts are long and repetitive, and packing runs
    // beside the start and after each save.
    if (deflateInit(&z, 1) != Z_OK)
        throw std::bad_alloc();
    // Lists pack to a tenth of their size or less: room for an eighth, grown
    // when needed. Room for the worst case would be written (zeroed) whole.
    packed.FBytes.resize(text.size() / 8 + 4096);
    const char* in = text.data();
    std::size_t inLeft = text.size();
    std::size_t used = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0 && inLeft > 0) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
            z.avail_in = PieceOf(inLeft);
            in += z.avail_in;
            inLeft -= z.avail_in;
        }
        if (used == packed.FBytes.size())
            packed.FBytes.resize(packed.FBytes.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(packed.FBytes.data() + used);
        z.avail_out = PieceOf(packed.FBytes.size() - used);
        const uInt room = z.avail_out;
        status = deflate(&z, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
        used += room - z.avail_out;
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&z);
            throw std::bad_alloc();
        }
    }
    deflateEnd(&z);
    packed.FBytes.resize(used);
    packed.FBytes.shrink_to_fit();
    return packed;
}

std::string TPackedText::Unpack() const {
    if (!FDeflated)
        return FBytes;
    // A byte to spare: the end of the stream is then told with room left.
    std::string text(FSize + 1, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::bad_alloc();
    std::size_t read = 0, done = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (z.avail_in == 0) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(FBytes.data() + read));
            z.avail_in = PieceOf(FBytes.size() - read);
            read += z.avail_in;
        }
        z.next_out = reinterpret_cast<Bytef*>(text.data() + done);
        z.avail_out = PieceOf(text.size() - done);
        const uInt room = z.avail_out;
        status = inflate(&z, Z_NO_FLUSH);
        done += room - z.avail_out;
        if (status == Z_BUF_ERROR && done < text.size() && read < FBytes.size())
            status = Z_OK; // the next piece
    }
    inflateEnd(&z);
    // Packed here from a text of this length: anything else is memory gone bad.
    if (status != Z_STREAM_END || done != FSize)
        throw std::bad_alloc();
    text.resize(FSize);
    return text;
}

std::future<TPackedText> PackBeside(std::size_t size, const std::function<TPackedText()>& pack) {
    if (size < PackBesideFrom) {
        std::promise<TPackedText> packed;
        packed.set_value(pack());
        return packed.get_future();
    }
    try {
        return std::async(std::launch::async, pack);
    } catch (const std::system_error&) { // no thread to be had: when asked
        return std::async(std::launch::deferred, pack);
    }
}

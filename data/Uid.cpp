/*
 * Makes 36-character UUID texts from random bits or from a hash of a seed, and checks texts for
 * that form. Both makers reduce their source to two 64-bit words and pass them to one formatter,
 * which overwrites a few bits with the version and the variant.
 */
#include "data/Uid.h"

#include <cstdint>
#include <random>

namespace {

std::string UidText(std::uint64_t high, std::uint64_t low, unsigned version) {
    // The version takes bits 12 to 15, the 13th digit: with version 4 the third group starts with
    // "4".
    high = (high & ~std::uint64_t{0xF000}) | (std::uint64_t{version} << 12);
    low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{8} << 60); // variant 10
    static const char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        std::uint64_t word = i < 16 ? high : low;
        int shift = 60 - 4 * (i % 16);
        out += Hex[(word >> shift) & 0xF];
        if (i == 7 || i == 11 || i == 15 || i == 19)
            out += '-';
    }
    return out;
}

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

std::string NewUid() {
    // One engine per thread, seeded from the system's entropy once.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    const std::uint64_t high = engine();
    const std::uint64_t low = engine();
    return UidText(high, low, 4);
}

std::string SeededUid(std::string_view seed) {
    // Two FNV-1a runs with different starts, each finished by a mixer.
    std::uint64_t a = 0xcbf29ce484222325ULL, b = 0x84222325cbf29ce4ULL;
    // Read as unsigned, so bytes from 128 on hash alike whether or not plain char is signed.
    for (unsigned char c : seed) {
        a = (a ^ c) * 0x100000001b3ULL;
        b = (b ^ c) * 0x100000001b3ULL;
    }
    return UidText(Mix(a), Mix(b ^ a), 8);
}

bool IsUid(const std::string& text) {
    if (text.size() != 36)
        return false;
    // Version and variant digits are not looked at, so uids from SeededUid pass too.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

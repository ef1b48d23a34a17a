/*
 * Packs texts from empty to several megabytes and checks that size, hash and bytes come back
 * unchanged, and that a repetitive list shrinks below a quarter.
 */
#include "data/PackedText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<id>" + std::to_string(i) + "</id><Ttl>Item " + std::to_string(i * 7919) +
                "</Ttl><prio>50</prio>\r\n";
    return text;
}

std::string Noise(size_t size) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(random());
    return text;
}

} // namespace

TEST(PackedText, EveryTextComesBackAsItWas) {
    // The null byte comes from a counted constructor, because a plain literal would end at it.
    const std::string texts[] = {"",       "x",          std::string(1, '\0') + "a\r\n",
                                 Lines(1), Lines(50000), Noise(3 * 1024 * 1024 + 17)};
    for (const std::string& text : texts) {
        const TPackedText packed = TPackedText::Pack(text);
        EXPECT_EQ(packed.Size(), text.size());
        EXPECT_EQ(packed.Hash(), ContentHash(text));
        EXPECT_EQ(packed.Unpack(), text) << "a text of " << text.size() << " bytes";
    }
}

TEST(PackedText, AListPacksToAFractionOfItsSize) {
    const std::string text = Lines(50000);
    EXPECT_LT(TPackedText::Pack(text).PackedSize() * 4, text.size());
}

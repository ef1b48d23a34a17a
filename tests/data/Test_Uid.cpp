/*
 * Draws a thousand uids to check their form and that none repeats, then gives IsUid near misses
 * such as upper case, missing hyphens and a wrong length.
 */
#include "data/Uid.h"

#include <gtest/gtest.h>

#include <set>

TEST(Uid, NewUidsAreVersion4InLowerCaseAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string uid = NewUid();
        ASSERT_TRUE(IsUid(uid)) << uid;
        // Counting hyphens, place 14 holds the version digit and place 19 the variant digit.
        EXPECT_EQ(uid[14], '4') << uid;
        EXPECT_NE(std::string("89ab").find(uid[19]), std::string::npos) << uid;
        EXPECT_TRUE(seen.insert(uid).second) << uid;
    }
}

TEST(Uid, IsUidRefusesOtherShapes) {
    for (const char* text :
         {"", "1", "0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5bd9cb469fa16570867728950e0000",
          "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950g"})
        EXPECT_FALSE(IsUid(text)) << text;
    EXPECT_TRUE(IsUid("0f8fad5b-d9cb-469f-a165-70867728950e"));
}

#pragma once

#include <string>
#include <string_view>

// A new random (version 4) UUID, lower-case, 36 characters.
std::string NewUid();

// A uid that every computer makes alike from the same `seed` (version 8, a
// hash of it): a record read without a uid gets the same one everywhere, so
// two copies of an older file that were changed apart still match up.
std::string SeededUid(std::string_view seed);

// Whether `text` has the form NewUid gives (hex digits in lower case).
bool IsUid(const std::string& text);

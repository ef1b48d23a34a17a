#pragma once

#include <string>

// A new random (version 4) UUID, lower-case, 36 characters.
std::string NewUid();

// Whether `text` has the form NewUid gives (hex digits in lower case).
bool IsUid(const std::string& text);

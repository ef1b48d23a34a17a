#pragma once

#include <string>

// A data file's text without its uid fields. The first save after a change
// gives every record read without one a uid; tests about other fields
// compare the rest.
inline std::string WithoutUids(std::string text) {
    for (size_t at; (at = text.find("<uid>")) != std::string::npos;) {
        const size_t end = text.find("</uid>", at);
        text.erase(at, end == std::string::npos ? std::string::npos : end + 6 - at);
    }
    return text;
}

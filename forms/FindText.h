#pragma once

// Matching for find as you type: texts are folded once (case and accents
// dropped), so a keystroke only compares folded strings.

#include <QString>

#include <vector>

// Lower-case without accents or other combining marks ("Élan" -> "elan").
QString FoldForFind(const QString& text);

// The positions of `keys` (folded) that contain `folded`; every position for
// an empty text.
std::vector<int> FindMatches(const std::vector<QString>& keys, const QString& folded);

/*
 * Folds texts to a form without case or marks and finds the keys that contain a folded text.
 */
#include "forms/FindText.h"

QString FoldForFind(const QString& text) {
    // Compatibility decomposition splits accented letters (and ligatures) into
    // a base and marks; the marks go.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
            category != QChar::Mark_Enclosing)
            bare.append(c);
    }
    return bare.toCaseFolded();
}

std::vector<int> FindMatches(const std::vector<QString>& keys, const QString& folded) {
    std::vector<int> found;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].contains(folded))
            found.push_back(static_cast<int>(i));
    // Positions come out in ascending order, and equal keys are each listed, so a caller can step
    // through the matches in key order.
    return found;
}

#pragma once

// Stand-ins for the desktop in tests: they record what they are asked and
// answer as the test tells them.

#include "platform/FileDialogs.h"

#include <QStringList>
#include <vector>

// For tests: answers each dialog in turn from Answers and records what was asked.
class TNullFileDialogs : public IFileDialogs {
public:
    bool OpenFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                        int* chosenFilter = nullptr) override {
        return Answer(request, false, fileNames, chosenFilter);
    }
    bool SaveFileDialog(const TFileDialogRequest& request, TFileNames& fileNames,
                        int* chosenFilter = nullptr) override {
        return Answer(request, true, fileNames, chosenFilter);
    }
    struct TAsked {
        TFileDialogRequest Request;
        bool Save = false;
    };
    // A path chooses that file; an empty text (or no answer left) cancels.
    QStringList Answers;
    // The file type the user ends on; 0 keeps the one asked for.
    int AnswerFilter = 0;
    std::vector<TAsked> Asked;

private:
    bool Answer(const TFileDialogRequest& request, bool save, TFileNames& fileNames,
                int* chosenFilter) {
        Asked.push_back({request, save});
        fileNames.clear();
        const QString path = Answers.isEmpty() ? QString() : Answers.takeFirst();
        if (path.isEmpty())
            return false;
        fileNames << path;
        if (chosenFilter)
            *chosenFilter = AnswerFilter > 0 ? AnswerFilter : request.FilterIndex;
        return true;
    }
};

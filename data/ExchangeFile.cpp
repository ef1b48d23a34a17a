/*
 * Loads an exchange file into a list and works out the identifiers that appended records will get.
 * The text is judged before ParseText, the one call that changes the list: first whether it could
 * be read, then whether it is blank, then whether any line holds an item.
 */
#include "data/ExchangeFile.h"
#include "data/FileIO.h"

#include <cerrno>
#include <cstring>

TExchangeReadResult ReadExchangeFile(const std::string& path, TToDoList& items) {
    TExchangeReadResult result;
    TTextFileView file(path);
    if (file.Status() != TReadStatus::Read) {
        result.Error = !file.Error().empty()                   ? file.Error()
                       : file.Status() == TReadStatus::Missing ? std::strerror(ENOENT)
                                                               : "cannot read the file";
        return result;
    }
    // The program writes a list of no items as an empty file.
    if (file.Text().find_first_not_of(" \t\r\n") == std::string_view::npos) {
        result.Status = TExchangeRead::Empty;
        return result;
    }
    if (!HasItemLine(file.Text())) {
        result.Status = TExchangeRead::NotAList;
        return result;
    }
    // The text is a view that belongs to `file`, so `file` must stay alive during this call.
    items.ParseText(file.Text());
    result.Status = TExchangeRead::Read;
    result.CutAtNul = file.CutAtNul();
    return result;
}

bool HasItemLine(std::string_view text) {
    return AnyLine(text, IsItemLine);
}

std::vector<int> NextFreeIDs(const TExList& list, int count) {
    std::vector<int> ids;
    if (count <= 0)
        return ids;
    ids.reserve(static_cast<size_t>(count));
    // The answers all lie below Count() + count, so only those identifiers matter.
    const long long limit = static_cast<long long>(list.Count()) + count;
    // Of these numbers the list can use at most Count(), so at least `count` stay free. With 0, 1
    // and 3 taken and a count of 2, the limit is 5 and the result is 2, 4.
    std::vector<bool> used(static_cast<size_t>(limit), false);
    for (int p = 0; p < list.Count(); ++p) {
        const int id = list.IDAt(p);
        if (id >= 0 && id < limit)
            used[static_cast<size_t>(id)] = true;
    }
    for (long long id = 0; id < limit && static_cast<int>(ids.size()) < count; ++id)
        if (!used[static_cast<size_t>(id)])
            ids.push_back(static_cast<int>(id));
    return ids;
}

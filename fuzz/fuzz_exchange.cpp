// Any bytes chosen as a list file must read without a crash or a hang. A file
// is taken as a list exactly when one of its lines is an item line, and the
// items it brings get identifiers that no other item has.
#include "data/ExchangeFile.h"
#include "data/FileIO.h"
#include "model/ListExchange.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = DecodeFileText(std::string(reinterpret_cast<const char*>(data), size));
    TToDoList loaded;
    loaded.ParseText(text);
    // Every line that ParseText makes an item of, checked on its own.
    bool anyItemLine = false;
    size_t p = 0;
    while (p < text.size()) {
        size_t q = text.find_first_of("\r\n", p);
        if (q == std::string::npos)
            q = text.size();
        anyItemLine = anyItemLine || IsItemLine(std::string_view(text).substr(p, q - p));
        if (q < text.size())
            q += (text[q] == '\r' && q + 1 < text.size() && text[q + 1] == '\n') ? 2 : 1;
        p = q;
    }
    if (HasItemLine(text) != anyItemLine)
        std::abort();

    // Appended to a list whose first identifiers come from the file itself.
    TSettings settings;
    TCategoryList categories;
    TToDoList all;
    TToDoList cur(std::string(), TOwnership::Refers);
    for (int i = 0; i < loaded.Count() && i < 8; ++i) {
        auto* item = new TToDoItem(*loaded.ItemAt(i));
        all.Add(item);
    }
    const int before = all.Count();
    const int count = loaded.Count();
    TakeLoadedItems(loaded, true, all, cur, settings, categories);
    if (all.Count() != before + count || loaded.Count() != 0)
        std::abort();
    std::unordered_set<int> seen;
    for (int i = 0; i < before; ++i)
        seen.insert(all.ItemAt(i)->ID);
    for (int i = before; i < all.Count(); ++i)
        if (all.ItemAt(i)->ID < 0 || !seen.insert(all.ItemAt(i)->ID).second)
            std::abort();
    return 0;
}

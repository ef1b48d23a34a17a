// Any bytes in list.cfg or categories.cfg must read without a crash or a hang,
// and what is read must survive a save and a second read unchanged.
#include "data/Class_CategoryList.h"
#include "data/Class_ToDoList.h"
#include "data/FileIO.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <class List> void RoundTrip(const std::string& text) {
    List first;
    first.ParseText(text);
    std::string saved = first.FormatText();
    List second;
    second.ParseText(DecodeFileText(saved));
    if (second.Count() != first.Count())
        std::abort();
    if (second.FormatText() != saved)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = DecodeFileText(std::string(reinterpret_cast<const char*>(data), size));
    RoundTrip<TToDoList>(text);
    RoundTrip<TCategoryList>(text);
    return 0;
}

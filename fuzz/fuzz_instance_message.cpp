// Any bytes on the instance channel: a frame is read without a crash or a
// hang, what is read encodes back to a frame that reads the same, and an add
// that reads is turned into an item (or refused) by the running program's
// own rules, its date and category texts included.
#include "data/DateTime.h"
#include "data/InstanceMessage.h"
#include "model/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const TCategoryList& Categories() {
    static const TCategoryList* list = [] {
        auto* l = new TCategoryList;
        for (int id = 0; id < 4; ++id) {
            auto* c = new TCategoryItem;
            c->ID = id;
            c->Name = id % 2 ? "Garden" : "Home";
            c->ParentID = id == 0 ? -1 : id - 1;
            l->Add(c);
        }
        return l;
    }();
    return *list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (size >= InstanceHeaderSize) {
        std::uint32_t length = 0;
        if (ReadInstanceHeader(frame, length, error) && length > InstanceMaxPayload)
            std::abort();
    }
    TInstanceRequest request;
    if (DecodeInstanceRequest(frame, request, error)) {
        TInstanceRequest again;
        if (!DecodeInstanceRequest(EncodeInstanceRequest(request), again, error) ||
            !(again == request))
            std::abort();
        if (request.Command == TInstanceCommand::Add) {
            const double now = EncodeDateTime(2026, 12, 15, 14, 30);
            TSettings settings;
            settings.DateTimeFormat = size % 2 ? "mm/dd/yyyy (ddd)" : "c";
            TToDoItem item;
            if (MakeRequestedItem(request, now, settings, Categories(), TDateLocaleData(), item,
                                  error) &&
                (item.Title.empty() || (item.HasDeadline && !(item.Deadline >= MinDateTime &&
                                                              item.Deadline < MaxDateTime))))
                std::abort();
        }
    }
    TInstanceReply reply;
    if (DecodeInstanceReply(frame, reply, error) && EncodeInstanceReply(reply) != frame)
        std::abort();
    return 0;
}

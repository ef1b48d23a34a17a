/*
 * Turns the requests and replies that two starts of the program exchange into byte frames, and
 * reads them back. Encoding builds a payload that starts with one code byte and then puts the
 * header in front. Decoding runs the other way: the header is checked first, then the exact
 * length, then the code byte, and only then the rest. A failed check ends the decoding with a text
 * in `error`, and no state is kept between calls.
 */
#include "data/InstanceMessage.h"

namespace {

// Fields of an add, each a tag, a 4-byte length and the bytes.
enum : std::uint8_t {
    TagTitle = 1,
    TagDue = 2,
    TagCategory = 3,
    TagPriority = 4,
    TagHighlight = 5
};

// Shifting, rather than copying memory, fixes the order as low byte first on any machine: 258 goes
// out as 2, 1, 0, 0.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(static_cast<unsigned char>(v >> (8 * i))));
}

// Does no length check, so the caller must have at least 4 bytes in `in`. The cast through
// unsigned char keeps a byte such as 0xFF from being sign-extended over the higher bits.
std::uint32_t GetU32(std::string_view in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[static_cast<size_t>(i)]))
             << (8 * i);
    return v;
}

void PutField(std::string& out, std::uint8_t tag, std::string_view value) {
    out.push_back(static_cast<char>(tag));
    PutU32(out, static_cast<std::uint32_t>(value.size()));
    out.append(value);
}

std::string Frame(const std::string& payload) {
    std::string frame;
    frame.reserve(InstanceHeaderSize + payload.size());
    PutU32(frame, InstanceProtocolVersion);
    PutU32(frame, static_cast<std::uint32_t>(payload.size()));
    frame += payload;
    return frame;
}

// The payload of a whole frame, or false.
bool Unframe(std::string_view frame, std::string_view& payload, std::string& error) {
    if (frame.size() < InstanceHeaderSize) {
        error = "the message is shorter than its header";
        return false;
    }
    std::uint32_t length = 0;
    if (!ReadInstanceHeader(frame, length, error))
        return false;
    // The size check above keeps this subtraction from wrapping. Extra bytes after the payload are
    // refused as well as missing ones.
    if (frame.size() - InstanceHeaderSize != length) {
        error = "the message's length does not match its header";
        return false;
    }
    // A view into the caller's frame, not a copy. It is never empty, because a header with length
    // 0 was refused, so the decoders may read payload[0] at once.
    payload = frame.substr(InstanceHeaderSize);
    return true;
}

// A plain range check, which holds only while the command values run on without a gap from Notify
// to Import.
bool IsKnownCommand(std::uint8_t code) {
    return code >= static_cast<std::uint8_t>(TInstanceCommand::Notify) &&
           code <= static_cast<std::uint8_t>(TInstanceCommand::Import);
}

} // namespace

bool TInstanceRequest::operator==(const TInstanceRequest& o) const {
    return Command == o.Command && Title == o.Title && HasDue == o.HasDue && Due == o.Due &&
           HasCategory == o.HasCategory && Category == o.Category && Priority == o.Priority &&
           Highlight == o.Highlight;
}

// Commands other than Add and Import send just their code byte, giving a frame of 9 bytes.
std::string EncodeInstanceRequest(const TInstanceRequest& request) {
    std::string payload;
    payload.push_back(static_cast<char>(request.Command));
    if (request.Command == TInstanceCommand::Import)
        PutField(payload, TagTitle, request.Title);
    if (request.Command == TInstanceCommand::Add) {
        PutField(payload, TagTitle, request.Title);
        // The flag decides, not the text, so an empty due text still arrives as given.
        if (request.HasDue)
            PutField(payload, TagDue, request.Due);
        if (request.HasCategory)
            PutField(payload, TagCategory, request.Category);
        // A negative priority is sent as no field at all, and the decoder then leaves its default
        // of -1.
        if (request.Priority >= 0)
            PutField(payload, TagPriority, std::to_string(request.Priority));
        if (request.Highlight)
            PutField(payload, TagHighlight, {});
    }
    return Frame(payload);
}

// The reason needs no length of its own: it runs to the end of the payload.
std::string EncodeInstanceReply(const TInstanceReply& reply) {
    std::string payload;
    payload.push_back(static_cast<char>(reply.Status));
    payload += reply.Reason;
    return Frame(payload);
}

bool ReadInstanceHeader(std::string_view header, std::uint32_t& payloadLength, std::string& error) {
    const std::uint32_t version = GetU32(header);
    if (version != InstanceProtocolVersion) {
        error = "unknown message version " + std::to_string(version);
        return false;
    }
    payloadLength = GetU32(header.substr(4));
    if (payloadLength == 0 || payloadLength > InstanceMaxPayload) {
        error = "message length " + std::to_string(payloadLength) + " out of range";
        return false;
    }
    return true;
}

bool DecodeInstanceRequest(std::string_view frame, TInstanceRequest& out, std::string& error) {
    std::string_view payload;
    if (!Unframe(frame, payload, error))
        return false;
    // Clears what an earlier use left in `out`, since optional fields missing from the frame are
    // not touched below.
    out = TInstanceRequest{};
    const auto code = static_cast<std::uint8_t>(payload[0]);
    if (!IsKnownCommand(code)) {
        error = "unknown command " + std::to_string(code);
        return false;
    }
    out.Command = static_cast<TInstanceCommand>(code);
    payload.remove_prefix(1);
    const bool import = out.Command == TInstanceCommand::Import;
    if (out.Command != TInstanceCommand::Add && !import) {
        if (!payload.empty()) {
            error = "a command without fields carries some";
            return false;
        }
        return true;
    }
    // One bit per tag already read: title sets 2, due sets 4, highlight sets 32.
    unsigned seen = 0;
    while (!payload.empty()) {
        if (payload.size() < 5) {
            error = "a field is cut short";
            return false;
        }
        const auto tag = static_cast<std::uint8_t>(payload[0]);
        const std::uint32_t length = GetU32(payload.substr(1));
        payload.remove_prefix(5);
        // Must come before the value is cut out: substr would silently shorten it, and
        // remove_prefix past the end is undefined.
        if (length > payload.size()) {
            error = "a field is cut short";
            return false;
        }
        const std::string_view value = payload.substr(0, length);
        payload.remove_prefix(length);
        // Also keeps the shift below within the width of `seen`.
        if (tag < TagTitle || tag > TagHighlight) {
            error = "unknown field " + std::to_string(tag);
            return false;
        }
        if (import && tag != TagTitle) {
            error = "an import carries a field of an add";
            return false;
        }
        if (seen & (1u << tag)) {
            error = "field " + std::to_string(tag) + " given twice";
            return false;
        }
        seen |= 1u << tag;
        switch (tag) {
        case TagTitle:
            out.Title = value;
            break;
        case TagDue:
            out.HasDue = true;
            out.Due = value;
            break;
        case TagCategory:
            out.HasCategory = true;
            out.Category = value;
            break;
        case TagPriority: {
            // Digits only, 0..100: what the sender's parser lets through.
            int priority = 0;
            // Three characters at most, so the sum cannot overflow. "007" reads as 7, "101" passes
            // the loop but fails the limit, and "-1" fails at its sign.
            bool ok = !value.empty() && value.size() <= 3;
            for (char c : value) {
                ok = ok && c >= '0' && c <= '9';
                if (ok)
                    priority = priority * 10 + (c - '0');
            }
            if (!ok || priority > 100) {
                error = "priority out of range";
                return false;
            }
            out.Priority = priority;
            break;
        }
        case TagHighlight:
            if (!value.empty()) {
                error = "the highlight field carries a value";
                return false;
            }
            out.Highlight = true;
            break;
        }
    }
    // Only the field's presence is checked; a title of zero length passes.
    if (!(seen & (1u << TagTitle))) {
        error = import ? "an import without a file" : "an add without a title";
        return false;
    }
    return true;
}

bool DecodeInstanceReply(std::string_view frame, TInstanceReply& out, std::string& error) {
    std::string_view payload;
    if (!Unframe(frame, payload, error))
        return false;
    const auto status = static_cast<std::uint8_t>(payload[0]);
    // Compared value by value because the statuses have a gap: 1 is refused.
    if (status != static_cast<std::uint8_t>(TInstanceStatus::Accepted) &&
        status != static_cast<std::uint8_t>(TInstanceStatus::Refused)) {
        error = "unknown answer " + std::to_string(status);
        return false;
    }
    out.Status = static_cast<TInstanceStatus>(status);
    out.Reason = payload.substr(1);
    return true;
}

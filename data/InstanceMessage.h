#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What one start of the program asks of the running one over the per-user
// instance channel, and the answer. Both travel as a frame: the protocol
// version and the payload's length (each 4 bytes, little-endian), then the
// payload. A frame of another version, of a length beyond the limit or with
// a payload that does not read whole is refused unread.

inline constexpr std::uint32_t InstanceProtocolVersion = 2;
inline constexpr std::size_t InstanceHeaderSize = 8;
// A title of a command line fits many times over.
inline constexpr std::uint32_t InstanceMaxPayload = 1u << 20;

enum class TInstanceCommand : std::uint8_t {
    Notify = 1, // a plain second start: the running instance shows itself
    Add = 2,
    New = 3,
    Show = 4,
    Toggle = 5,
    Quit = 6,
    Import = 7, // a calendar file: its absolute path in Title
};

// The texts of an add as typed; the running program reads them with its own
// settings and categories.
struct TInstanceRequest {
    TInstanceCommand Command = TInstanceCommand::Notify;
    std::string Title;
    bool HasDue = false;
    std::string Due;
    bool HasCategory = false;
    std::string Category;
    int Priority = -1; // -1: the add button's default
    bool Highlight = false;
    bool operator==(const TInstanceRequest& o) const;
};

enum class TInstanceStatus : std::uint8_t { Accepted = 0, Refused = 2 };

struct TInstanceReply {
    TInstanceStatus Status = TInstanceStatus::Accepted;
    std::string Reason; // why it was refused, for the caller's error output
};

std::string EncodeInstanceRequest(const TInstanceRequest& request);
std::string EncodeInstanceReply(const TInstanceReply& reply);

// The payload length a frame's header announces; false (with `error`) for a
// header of another version or beyond the limit. `header` holds at least
// InstanceHeaderSize bytes.
bool ReadInstanceHeader(std::string_view header, std::uint32_t& payloadLength, std::string& error);

// Read a whole frame. False, with the reason in `error`, for anything that is
// not exactly one well-formed frame; `out` is then unspecified.
bool DecodeInstanceRequest(std::string_view frame, TInstanceRequest& out, std::string& error);
bool DecodeInstanceReply(std::string_view frame, TInstanceReply& out, std::string& error);

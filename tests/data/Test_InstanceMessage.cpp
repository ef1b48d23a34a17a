// The frames of the instance channel: what one start sends the running one
// reads back the same, and nothing malformed is taken for a request.
#include "data/InstanceMessage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts the lowest byte first, so the helper does not depend on the byte order of the machine:
// 0x54B gives 4B 05 00 00.
std::string U32(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

// The length is taken from the payload, so a frame built here is wrong only in what the payload
// holds or in a version passed on purpose. Frames with a false length are put together by hand
// from U32.
std::string Frame(const std::string& payload, std::uint32_t version = InstanceProtocolVersion) {
    return U32(version) + U32(static_cast<std::uint32_t>(payload.size())) + payload;
}

// One byte of tag, four of length, then the value: Field(4, "101") gives 04, 03 00 00 00 and the
// three digits. The length is what lets a value hold any byte.
std::string Field(char tag, const std::string& value) {
    return std::string(1, tag) + U32(static_cast<std::uint32_t>(value.size())) + value;
}

TEST(InstanceMessage, EveryRequestReadsBackAsSent) {
    TInstanceRequest add;
    add.Command = TInstanceCommand::Add;
    // The explicit length keeps the zero bytes, where a plain literal would end at the first. The
    // 16 counts 15 written bytes and the literal's own closing zero, so the title has a zero
    // inside and one at its end.
    add.Title = std::string("Caf\xC3\xA9 \"a\" <b>\0c", 16);
    add.HasDue = true;
    add.Due = "2027-01-05 09:00";
    add.HasCategory = true;
    add.Category = "Home > Garden";
    add.Priority = 100;
    add.Highlight = true;
    TInstanceRequest bare;
    bare.Command = TInstanceCommand::Add;
    bare.Title = "x";
    bare.HasDue = true; // an empty text is a text, not none
    TInstanceRequest import;
    import.Command = TInstanceCommand::Import;
    import.Title = "/home/ann/Tasks \xC3\xBC.ics";
    std::vector<TInstanceRequest> requests{add, bare, import};
    for (auto command : {TInstanceCommand::Notify, TInstanceCommand::New, TInstanceCommand::Show,
                         TInstanceCommand::Toggle, TInstanceCommand::Quit}) {
        TInstanceRequest r;
        r.Command = command;
        requests.push_back(r);
    }
    for (const TInstanceRequest& request : requests) {
        const std::string frame = EncodeInstanceRequest(request);
        std::uint32_t length = 0;
        std::string error;
        ASSERT_TRUE(ReadInstanceHeader(frame, length, error)) << error;
        // The length in the header counts the payload alone, which is why the header's size is
        // taken off the whole frame.
        EXPECT_EQ(length, frame.size() - InstanceHeaderSize);
        // A fresh request for each frame, so no field left from the one before can make a decode
        // look complete.
        TInstanceRequest read;
        ASSERT_TRUE(DecodeInstanceRequest(frame, read, error)) << error;
        EXPECT_TRUE(read == request) << static_cast<int>(request.Command);
    }
    for (const TInstanceReply& reply :
         {TInstanceReply{}, TInstanceReply{TInstanceStatus::Refused, "there is no category"}}) {
        TInstanceReply read;
        std::string error;
        ASSERT_TRUE(DecodeInstanceReply(EncodeInstanceReply(reply), read, error)) << error;
        EXPECT_EQ(read.Status, reply.Status);
        EXPECT_EQ(read.Reason, reply.Reason);
    }
}

TEST(InstanceMessage, AnythingMalformedIsRefusedWithItsReason) {
    const std::string add = "\x02";
    // Each frame is paired with a part of the reason it must give. Some are wrong in two ways and
    // so fix the order of the checks: the first U32 case also has length 0, yet the version has to
    // be named, and a length over the maximum is refused for its range before it is compared with
    // the bytes present.
    const std::pair<std::string, const char*> cases[] = {
        {"", "shorter than its header"},
        {U32(0x54B) + U32(0) + U32(0), "unknown message version 1355"}, // the old 12 bytes
        {Frame("\x04", 1), "unknown message version 1"},
        {U32(2) + U32(0), "message length 0 out of range"},
        {U32(2) + U32(InstanceMaxPayload + 1), "out of range"},
        {U32(2) + U32(5) + "\x04", "length does not match"},
        {Frame("\x04") + "x", "length does not match"},
        {Frame("\x09"), "unknown command 9"},
        {Frame(std::string(1, '\0')), "unknown command 0"},
        {Frame("\x04" + Field(1, "x")), "a command without fields carries some"},
        {Frame(add), "an add without a title"},
        {Frame(add + Field(2, "today")), "an add without a title"},
        {Frame(add + Field(1, "a") + Field(1, "b")), "field 1 given twice"},
        {Frame(add + Field(1, "a") + Field(9, "")), "unknown field 9"},
        {Frame(add + Field(1, "a") + "\x02\x01"), "a field is cut short"},
        {Frame(add + "\x01" + U32(100) + "abc"), "a field is cut short"},
        {Frame(add + Field(1, "a") + Field(4, "101")), "priority out of range"},
        {Frame(add + Field(1, "a") + Field(4, "-1")), "priority out of range"},
        {Frame(add + Field(1, "a") + Field(4, "")), "priority out of range"},
        {Frame(add + Field(1, "a") + Field(5, "yes")), "the highlight field carries a value"},
        {Frame("\x07"), "an import without a file"},
        {Frame("\x07" + Field(1, "/a.ics") + Field(2, "today")),
         "an import carries a field of an add"},
    };
    for (const auto& [frame, expected] : cases) {
        TInstanceRequest read;
        std::string error;
        EXPECT_FALSE(DecodeInstanceRequest(frame, read, error)) << expected;
        // Looks for a part of the text only, so the decoder may word the rest of its message
        // freely.
        EXPECT_NE(error.find(expected), std::string::npos) << expected << "\n  error: " << error;
    }
    TInstanceReply reply;
    std::string error;
    EXPECT_FALSE(DecodeInstanceReply(Frame("\x01"), reply, error));
    EXPECT_EQ(error, "unknown answer 1");
    // The header announces three bytes of payload and fewer follow, so the reply must be refused
    // before a status is read from it.
    EXPECT_FALSE(DecodeInstanceReply(U32(2) + U32(3) + "\x00", reply, error));
}

} // namespace

/*
 * Packs a text and a startup id into one zero-padded block and reads it back from bytes that may
 * arrive in pieces. Both directions use blockSizeFor, so the position of the second zero gives the
 * block's length.
 */
#include "app/launch/HandoverBlock.h"

namespace handover {

namespace {

// The whole units that hold contentLength bytes, of which the last is a zero.
std::size_t blockSizeFor(std::size_t contentLength) {
    // Rounds up: 256 stays 256, 257 gives 512.
    return (contentLength + kBlockUnit - 1) / kBlockUnit * kBlockUnit;
}

} // namespace

std::string encodeBlock(std::string_view text, std::string_view startupId) {
    const std::size_t size = blockSizeFor(text.size() + startupId.size() + 2);
    // A zero inside either part would end it early for the receiver.
    if (size > kMaxBlock || text.find('\0') != std::string_view::npos ||
        startupId.find('\0') != std::string_view::npos)
        return {};
    std::string block(text);
    block += '\0';
    block += startupId;
    block.resize(size, '\0');
    return block;
}

Parsed parseBlock(std::string_view received) {
    const std::string_view bounded = received.substr(0, kMaxBlock);
    const std::size_t textEnd = bounded.find('\0');
    const std::size_t idEnd =
        textEnd == std::string_view::npos ? textEnd : bounded.find('\0', textEnd + 1);
    if (idEnd == std::string_view::npos) {
        if (received.size() >= kMaxBlock)
            return {Parsed::Status::Invalid, {}, {}};
        return {Parsed::Status::Incomplete, {}, {}};
    }
    // Both zeros are in, but padding may be outstanding: a 300-byte text without an id needs 302
    // bytes, so 512 are awaited.
    if (received.size() < blockSizeFor(idEnd + 1))
        return {Parsed::Status::Incomplete, {}, {}};
    return {Parsed::Status::Complete, std::string(received.substr(0, textEnd)),
            std::string(received.substr(textEnd + 1, idEnd - textEnd - 1))};
}

} // namespace handover

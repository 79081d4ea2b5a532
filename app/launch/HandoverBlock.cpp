#include "app/launch/HandoverBlock.h"

namespace handover {

namespace {

std::size_t blockSizeFor(std::size_t textLength) {
    return (textLength / kBlockUnit + 1) * kBlockUnit;
}

} // namespace

std::string encodeBlock(std::string_view text) {
    const std::size_t size = blockSizeFor(text.size());
    if (size > kMaxBlock || text.find('\0') != std::string_view::npos)
        return {};
    std::string block(text);
    block.resize(size, '\0');
    return block;
}

Parsed parseBlock(std::string_view received) {
    const std::size_t zero = received.substr(0, kMaxBlock).find('\0');
    if (zero == std::string_view::npos) {
        if (received.size() >= kMaxBlock)
            return {Parsed::Status::Invalid, {}};
        return {Parsed::Status::Incomplete, {}};
    }
    if (received.size() < blockSizeFor(zero))
        return {Parsed::Status::Incomplete, {}};
    return {Parsed::Status::Complete, std::string(received.substr(0, zero))};
}

} // namespace handover

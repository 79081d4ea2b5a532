#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The block a second start sends to the running instance: the text's bytes, a zero, the
// launcher's startup id (empty without one), a zero, then zeros up to the next multiple of
// 256 bytes. A text of up to 254 bytes without a startup id gives the classic 256-byte block,
// and a receiver that reads only up to the first zero still finds the text. A longer text
// grows the block rather than being cut, so a path is never handed over truncated as if it
// were whole.
namespace handover {

constexpr std::size_t kBlockUnit = 256;
// Largest block a receiver accepts; anything longer is not a path and is refused.
constexpr std::size_t kMaxBlock = 64 * 1024;

// The block carrying text and startupId, or an empty string when they cannot be carried
// whole (they do not fit in kMaxBlock or hold a zero byte).
std::string encodeBlock(std::string_view text, std::string_view startupId = {});

struct Parsed {
    enum class Status { Incomplete, Complete, Invalid };
    Status status;
    std::string text;
    std::string startupId;
};

// Reads the bytes received so far: Complete with the text and startup id once a whole block
// is in, Incomplete while more bytes are needed, Invalid when no block can come of them.
Parsed parseBlock(std::string_view received);

} // namespace handover

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The block a second start sends to the running instance: the text's bytes, a terminating
// zero, then zeros up to the next multiple of 256 bytes. Texts of up to 255 bytes give the
// classic 256-byte block. A longer text grows the block rather than being cut, so a path is
// never handed over truncated as if it were whole; the receiver reads up to the first zero.
namespace handover {

constexpr std::size_t kBlockUnit = 256;
// Largest block a receiver accepts; anything longer is not a path and is refused.
constexpr std::size_t kMaxBlock = 64 * 1024;

// The block carrying text, or an empty string when the text cannot be carried whole (it
// does not fit in kMaxBlock or holds a zero byte).
std::string encodeBlock(std::string_view text);

struct Parsed {
    enum class Status { Incomplete, Complete, Invalid };
    Status status;
    std::string text;
};

// Reads the bytes received so far: Complete with the text once a whole block is in,
// Incomplete while more bytes are needed, Invalid when no block can come of them.
Parsed parseBlock(std::string_view received);

} // namespace handover

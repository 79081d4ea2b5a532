// Decodes fuzzed bytes as a received hand-over block, and checks that any text that can be
// carried arrives whole: encodeBlock then parseBlock gives the text back.
#include "FuzzCheck.h"
#include "app/launch/HandoverBlock.h"

#include <string>

namespace {
void check(bool ok, const char* what) {
    fuzzCheck(ok, "hand-over block", what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const handover::Parsed received = handover::parseBlock(bytes);
    if (received.status == handover::Parsed::Status::Complete) {
        check(received.text.find('\0') == std::string::npos, "text holds a zero byte");
        check(received.text.size() < handover::kMaxBlock, "text longer than a block");
        // More bytes after a whole block change nothing.
        check(handover::parseBlock(bytes + "tail").text == received.text, "tail changed text");
    }

    const std::string block = handover::encodeBlock(bytes);
    if (block.empty()) {
        check(bytes.find('\0') != std::string::npos || bytes.size() >= handover::kMaxBlock,
              "a text that fits was refused");
        return 0;
    }
    check(block.size() % handover::kBlockUnit == 0, "block size not a whole unit");
    const handover::Parsed back = handover::parseBlock(block);
    check(back.status == handover::Parsed::Status::Complete, "own block not complete");
    check(back.text == bytes, "own block gave another text");
    check(handover::parseBlock(std::string_view(block).substr(0, block.size() - 1)).status !=
              handover::Parsed::Status::Complete,
          "a cut block read as complete");
    return 0;
}

// Decodes fuzzed bytes as a received hand-over block, and checks that any text and startup id
// that can be carried arrive whole: encodeBlock then parseBlock gives them back.
#include "FuzzCheck.h"
#include "app/launch/HandoverBlock.h"

#include <string>

namespace {
void check(bool ok, const char* what) {
    fuzzCheck(ok, "hand-over block", what);
}

void checkRoundTrip(const std::string& text, const std::string& startupId) {
    const std::string block = handover::encodeBlock(text, startupId);
    // An empty block means the encoder refused the pair. That is accepted only for a zero byte in
    // either string or for a pair too long for the limit.
    if (block.empty()) {
        check(text.find('\0') != std::string::npos || startupId.find('\0') != std::string::npos ||
                  text.size() + startupId.size() + 2 > handover::kMaxBlock,
              "a text that fits was refused");
        return;
    }
    check(block.size() % handover::kBlockUnit == 0, "block size not a whole unit");
    const handover::Parsed back = handover::parseBlock(block);
    // Checked before the strings, which are compared only for a block read as whole.
    check(back.status == handover::Parsed::Status::Complete, "own block not complete");
    check(back.text == text, "own block gave another text");
    check(back.startupId == startupId, "own block gave another startup id");
    // Losing even the last byte must be noticed. The subtraction cannot wrap, because an empty
    // block has already returned.
    check(handover::parseBlock(std::string_view(block).substr(0, block.size() - 1)).status !=
              handover::Parsed::Status::Complete,
          "a cut block read as complete");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with an explicit size so that zero bytes in the input are kept and reach the parser.
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const handover::Parsed received = handover::parseBlock(bytes);
    // Arbitrary bytes may be rejected; only what is reported as complete has to keep the rules
    // below.
    if (received.status == handover::Parsed::Status::Complete) {
        check(received.text.find('\0') == std::string::npos, "text holds a zero byte");
        check(received.startupId.find('\0') == std::string::npos, "startup id holds a zero byte");
        check(received.text.size() + received.startupId.size() < handover::kMaxBlock,
              "text longer than a block");
        // More bytes after a whole block change nothing.
        const handover::Parsed longer = handover::parseBlock(bytes + "tail");
        check(longer.text == received.text && longer.startupId == received.startupId,
              "tail changed text");
    }

    checkRoundTrip(bytes, {});
    // The second half serves as the startup id: 5 bytes give a text of 2 and an id of 3. The call
    // above covers the empty id.
    checkRoundTrip(bytes.substr(0, size / 2), bytes.substr(size / 2));
    return 0;
}

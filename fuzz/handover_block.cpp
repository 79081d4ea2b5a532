// Decodes fuzzed bytes as a received hand-over block, and checks that any text that can be
// carried arrives whole: encodeBlock then parseBlock gives the text back.
#include "FuzzCheck.h"
#include "app/HandoverBlock.h"

namespace {
void check(bool ok, const char* what) {
    fuzzCheck(ok, "hand-over block", what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const handover::Parsed received = handover::parseBlock(bytes);
    if (received.status == handover::Parsed::Status::Complete) {
        check(!received.text.contains('\0'), "text holds a zero byte");
        check(received.text.size() < handover::kMaxBlock, "text longer than a block");
        // More bytes after a whole block change nothing.
        check(handover::parseBlock(bytes + "tail").text == received.text, "tail changed text");
    }

    const QByteArray block = handover::encodeBlock(bytes);
    if (block.isEmpty()) {
        check(bytes.contains('\0') || bytes.size() >= handover::kMaxBlock,
              "a text that fits was refused");
        return 0;
    }
    check(block.size() % handover::kBlockUnit == 0, "block size not a whole unit");
    const handover::Parsed back = handover::parseBlock(block);
    check(back.status == handover::Parsed::Status::Complete, "own block not complete");
    check(back.text == bytes, "own block gave another text");
    check(handover::parseBlock(block.left(block.size() - 1)).status !=
              handover::Parsed::Status::Complete,
          "a cut block read as complete");
    return 0;
}

/*
 * Packs a text into a zero-padded block and finds it again in bytes that may arrive piecemeal.
 */
#include "HandoverBlock.h"

namespace handover {

namespace {

// Leaves room for at least one zero: kBlockUnit - 1 bytes make one unit, kBlockUnit bytes make
// two.
qsizetype blockSizeFor(qsizetype textLength) {
    return (textLength / kBlockUnit + 1) * kBlockUnit;
}

} // namespace

QByteArray encodeBlock(const QByteArray& text) {
    const qsizetype size = blockSizeFor(text.size());
    if (size > kMaxBlock || text.contains('\0'))
        return {};
    return text + QByteArray(size - text.size(), '\0');
}

Parsed parseBlock(const QByteArray& received) {
    const qsizetype zero = received.left(kMaxBlock).indexOf('\0');
    if (zero < 0) {
        if (received.size() >= kMaxBlock)
            return {Parsed::Status::Invalid, {}};
        return {Parsed::Status::Incomplete, {}};
    }
    // The first zero gives the text's length, and that tells how much padding must still arrive.
    if (received.size() < blockSizeFor(zero))
        return {Parsed::Status::Incomplete, {}};
    return {Parsed::Status::Complete, received.left(zero)};
}

} // namespace handover

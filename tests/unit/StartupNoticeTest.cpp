/*
 * Checks the text sent to take down a launch's startup notice and the way it is cut up for
 * sending. An id either becomes a whole remove message or, when it holds a character that cannot
 * be carried, an empty one.
 */
#include "app/StartupNotice.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupNotice, TheRemoveMessageNamesAnIdALauncherMakes) {
    const struct {
        QByteArray id;
        QByteArray message;
    } cases[] = {
        {"gio-launch-12-host_TIME3456", "remove: ID=gio-launch-12-host_TIME3456"},
        {"openbox/pelmor/1-2-host_TIME7", "remove: ID=openbox/pelmor/1-2-host_TIME7"},
        // Nothing that could change the message's meaning, and no id at all, gives none.
        {"", ""},
        {"a b", ""},
        {"a\" NAME=x", ""},
        {"back\\slash", ""},
        {"line\nbreak", ""},
        {"\xe5\x8b\x95", ""},
        {QByteArray(1025, 'x'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.left(40).toStdString());
        EXPECT_EQ(startupRemoveMessage(c.id), c.message);
    }
    // The limit is inclusive: 1024 bytes pass here, while the 1025 in the table are refused.
    EXPECT_EQ(startupRemoveMessage(QByteArray(1024, 'x')), "remove: ID=" + QByteArray(1024, 'x'));
}

TEST(StartupNotice, MessagesTravelInPiecesOfTwentyBytesWithTheirZero) {
    const struct {
        QByteArray message;
        QList<QByteArray> pieces;
    } cases[] = {
        {"remove: ID=a", {QByteArray("remove: ID=a") + QByteArray(8, '\0')}},
        {"remove: ID=12345678", {QByteArray("remove: ID=12345678") + '\0'}},
        {"remove: ID=123456789", {"remove: ID=123456789", QByteArray(20, '\0')}},
        {"remove: ID=123456789abc",
         {"remove: ID=123456789", QByteArray("abc") + QByteArray(17, '\0')}},
    };
    // "remove: ID=" takes 11 bytes, so eight more leave the twentieth for the zero. A ninth fills
    // the piece, and the zero then needs a second piece of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(startupMessagePieces(c.message), c.pieces);
    }
}

} // namespace

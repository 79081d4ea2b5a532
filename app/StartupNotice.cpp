/*
 * Turns a startup id into a text message and broadcasts it to the X root window. The text is
 * checked and built first, then cut into fixed-size pieces, each sent as one client message.
 * Sending starts only once the message, the root window and both atoms are at hand, so a failed
 * lookup leaves no half-sent message.
 */
#include "app/StartupNotice.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

constexpr qsizetype kMaxStartupId = 1024;
constexpr qsizetype kPieceSize = 20;

// Waits for the server's reply. The 0 has a missing atom created, so XCB_ATOM_NONE means the
// request failed.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

} // namespace

QByteArray startupRemoveMessage(const QByteArray& startupId) {
    if (startupId.isEmpty() || startupId.size() > kMaxStartupId)
        return {};
    // Bytes above 127 are refused whether char is signed (they are negative, so below ' ') or
    // unsigned (above '~').
    for (const char c : startupId)
        if (c <= ' ' || c > '~' || c == '"' || c == '\\')
            return {};
    return "remove: ID=" + startupId;
}

QList<QByteArray> startupMessagePieces(const QByteArray& message) {
    QList<QByteArray> pieces;
    // The zero counts towards the pieces: an 8-byte id gives 11 + 8 + 1 = 20 bytes, one piece; a
    // 9-byte id needs a second.
    const QByteArray terminated = message + '\0';
    for (qsizetype start = 0; start < terminated.size(); start += kPieceSize) {
        QByteArray piece = terminated.mid(start, kPieceSize);
        // mid() returns a short last piece, but endStartupNotice copies kPieceSize bytes from each
        // one.
        piece.resize(kPieceSize, '\0');
        pieces << piece;
    }
    return pieces;
}

void endStartupNotice(const QByteArray& startupId, QWidget& window) {
    const QByteArray message = startupRemoveMessage(startupId);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (message.isEmpty() || !x11)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto sender = xcb_window_t(window.winId());
    const xcb_window_t root = rootOf(connection, sender);
    const xcb_atom_t begin = atomNamed(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atomNamed(connection, "_NET_STARTUP_INFO");
    if (root == XCB_WINDOW_NONE || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    bool first = true;
    for (const QByteArray& piece : startupMessagePieces(message)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        // The first piece's type marks where a message begins; the same sender window in each lets
        // receivers join them.
        event.type = first ? begin : more;
        std::memcpy(event.data.data8, piece.constData(), size_t(kPieceSize));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        first = false;
    }
    // xcb only queues the events; without the flush they could sit in its buffer.
    xcb_flush(connection);
}

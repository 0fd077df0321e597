#include "desktop/startupnotice.h"

#include "desktop/desktoplog.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists false the server creates a missing atom, so XCB_ATOM_NONE below means
    // the request itself failed.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, std::strlen(name), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t value = XCB_ATOM_NONE;
    if (reply)
        value = reply->atom;
    // The caller owns the reply; free() accepts the null of a failed request.
    std::free(reply);
    return value;
}

// A value of a startup message, quoted with its quotes and backslashes escaped.
QByteArray quoted(const QString &value)
{
    QByteArray out = "\"";
    for (const char c : value.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Sends `message` to the root window in pieces of 20 bytes, the first as the beginning of a
// message, including its closing NUL.
void sendStartupMessage(xcb_connection_t *connection, const QByteArray &message)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    // The closing NUL counts: a 30-character id with nothing to escape gives 11 + 32 + 1 = 44
    // bytes, sent as 20, 20 and 4.
    const qsizetype length = message.size() + 1;
    for (qsizetype sent = 0; sent < length; sent += 20) {
        // Zeroed for each piece, so the bytes after a short last piece are NUL.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + sent, std::min<qsizetype>(20, length - sent));
        xcb_send_event(connection, false, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
    // Sending only queues the events; the flush writes them out now.
    xcb_flush(connection);
}

} // namespace

void completeStartup(const QString &startupId)
{
    if (startupId.isEmpty() || !qGuiApp)
        return;
    qCDebug(lcDesktop) << "completing the launcher's startup notification" << startupId;
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        sendStartupMessage(x11->connection(), "remove: ID=" + quoted(startupId));
        return;
    }
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", startupId.toUtf8());
}

} // namespace desktop

// Prints every startup-notification message sent to the X server's root window, one a line,
// as the launcher's side of the protocol hears them, until it is ended.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Listens on the root window for client messages of two types and joins their pieces of up to 20
// bytes into one string, printed when a piece ends early. An atom stays XCB_ATOM_NONE when the
// server gives no reply.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    xcb_atom_t value = XCB_ATOM_NONE;
    if (reply)
        value = reply->atom;
    std::free(reply);
    return value;
}

} // namespace

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("startup_messages: no X server\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    // X has no event mask for client messages: they reach whoever selected the mask the sender
    // named, which for startup notification is PropertyChange.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    std::puts("listening");
    std::fflush(stdout);

    std::string message;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // The top bit marks an event sent by another client, so it is masked off before the type
        // is compared.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (client->type == begin)
                message.clear();
            if (client->type == begin || client->type == more) {
                const char *data = reinterpret_cast<const char *>(client->data.data8);
                // A 45-byte message comes as 20, 20 and 5 bytes; one of exactly 40 needs a third
                // piece that starts with the NUL.
                const std::size_t length = strnlen(data, 20);
                message.append(data, length);
                if (length < 20) { // the closing NUL: the message is complete
                    std::puts(message.c_str());
                    std::fflush(stdout);
                    message.clear();
                }
            }
        }
        std::free(event);
    }
    return 0;
}

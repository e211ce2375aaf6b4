/* Asks a window to close the way a window manager's close box does: by
 * sending it WM_DELETE_WINDOW. Usage: xclose <window id> */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    /* A failed request gives a null reply; the caller then gets XCB_ATOM_NONE, and free accepts
       the null. */
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: xclose <window id>\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xclose: cannot open the display\n");
        return 1;
    }
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    /* Base 0 lets strtoul read the id in hexadecimal, such as 0x1400003, as well as in decimal. */
    event.window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    /* With an empty event mask the X server delivers the event to the client that created the
       window. */
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, (const char*)&event);
    /* xcb queues requests in memory, so the event has to be flushed out before disconnecting. */
    xcb_flush(c);
    xcb_disconnect(c);
    return 0;
}

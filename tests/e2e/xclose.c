/* Asks a window to close the way a window manager's close box does: by
 * sending it WM_DELETE_WINDOW. Usage: xclose <window id>
 *
 * Ends only after the server has taken the message: a client that
 * disconnects right after flushing may have its last requests dropped by
 * the server, so the send is a checked request and its result is waited
 * for, followed by one more round trip before disconnecting. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

/* Whether the window's WM_PROTOCOLS name WM_DELETE_WINDOW: without it the
 * message would be delivered and ignored. */
static int takes_delete(xcb_connection_t* c, xcb_window_t window, xcb_atom_t protocols,
                        xcb_atom_t delete_window) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, protocols, XCB_ATOM_ATOM, 0, 64), NULL);
    int found = 0;
    if (r && r->format == 32) {
        const xcb_atom_t* atoms = (const xcb_atom_t*)xcb_get_property_value(r);
        int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == delete_window;
    }
    free(r);
    return found;
}

/* Sends the close message and waits until the server has handled it. */
static int send_close(xcb_connection_t* c, xcb_window_t window) {
    xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    xcb_atom_t delete_window = atom(c, "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || delete_window == XCB_ATOM_NONE ||
        !takes_delete(c, window, protocols, delete_window)) {
        fprintf(stderr, "xclose: window 0x%x does not take WM_DELETE_WINDOW\n", window);
        return 1;
    }

    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = delete_window;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char*)&event));
    if (error) {
        fprintf(stderr, "xclose: sending to window 0x%x failed with X error %d\n", window,
                error->error_code);
        free(error);
        return 1;
    }
    /* A last round trip: the server has handled everything sent before its
     * reply comes. */
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL);
    if (!focus) {
        fprintf(stderr, "xclose: the display did not answer\n");
        return 1;
    }
    free(focus);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: xclose <window id>\n");
        return 2;
    }
    char* end = NULL;
    unsigned long id = strtoul(argv[1], &end, 0);
    if (*argv[1] == '\0' || *end != '\0' || id == 0 || id > 0xffffffffUL) {
        fprintf(stderr, "xclose: '%s' is not a window id\n", argv[1]);
        return 2;
    }

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xclose: cannot open the display\n");
        xcb_disconnect(c);
        return 1;
    }
    int status = send_close(c, (xcb_window_t)id);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xclose: the connection to the display broke\n");
        status = 1;
    }
    xcb_disconnect(c);
    return status;
}

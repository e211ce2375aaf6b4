/* Asks a window to close the way a window manager's close box does: by
 * sending it WM_DELETE_WINDOW. Usage: xclose <window id>
 *
 * Ends only after the server has taken the message: a client that
 * disconnects right after flushing may have its last requests dropped by
 * the server, so the send is a checked request and its result is waited
 * for, followed by one more round trip before disconnecting. */
#include "xwm.h"

/* Sends the close message and waits until the server has handled it. */
static int send_close(xcb_connection_t* c, xcb_window_t window) {
    xcb_atom_t protocols;
    xcb_atom_t delete_window = taken_protocol("xclose", c, window, "WM_DELETE_WINDOW", &protocols);
    if (delete_window == XCB_ATOM_NONE)
        return 1;

    if (send_protocol_message("xclose", c, window, protocols, delete_window))
        return 1;
    /* The checked send has waited for the server already; one more round
     * trip costs nothing and keeps the guarantee plain to see: the server
     * has handled everything sent before its reply comes. */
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
    xcb_window_t window;
    if (read_window_id("xclose", argv[1], &window))
        return 2;
    xcb_connection_t* c = open_display("xclose");
    if (!c)
        return 1;
    int status = send_close(c, window);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xclose: the connection to the display broke\n");
        status = 1;
    }
    xcb_disconnect(c);
    return status;
}

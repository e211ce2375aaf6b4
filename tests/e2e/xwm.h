/* What the two window-manager helpers share: atoms, a window's protocols,
 * reading a window id and sending a WM_PROTOCOLS message the server is
 * known to have taken. */
#ifndef ORVEN_E2E_XWM_H
#define ORVEN_E2E_XWM_H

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

/* Whether the window's WM_PROTOCOLS name the protocol: without it a message
 * would be delivered and ignored. */
static int has_protocol(xcb_connection_t* c, xcb_window_t window, xcb_atom_t protocols,
                        xcb_atom_t protocol) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, protocols, XCB_ATOM_ATOM, 0, 64), NULL);
    int found = 0;
    if (r && r->format == 32) {
        const xcb_atom_t* atoms = (const xcb_atom_t*)xcb_get_property_value(r);
        int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == protocol;
    }
    free(r);
    return found;
}

/* The atom of a protocol that the window takes, with WM_PROTOCOLS in
 * *protocols; XCB_ATOM_NONE after saying why when it does not take it. */
static xcb_atom_t taken_protocol(const char* tool, xcb_connection_t* c, xcb_window_t window,
                                 const char* name, xcb_atom_t* protocols) {
    *protocols = atom(c, "WM_PROTOCOLS");
    xcb_atom_t protocol = atom(c, name);
    if (*protocols == XCB_ATOM_NONE || protocol == XCB_ATOM_NONE ||
        !has_protocol(c, window, *protocols, protocol)) {
        fprintf(stderr, "%s: window 0x%x does not take %s\n", tool, window, name);
        return XCB_ATOM_NONE;
    }
    return protocol;
}

/* 0 and the id in *window, or 2 (a usage error) after saying why. */
static int read_window_id(const char* tool, const char* text, xcb_window_t* window) {
    char* end = NULL;
    unsigned long id = strtoul(text, &end, 0);
    if (*text == '\0' || *end != '\0' || id == 0 || id > 0xffffffffUL) {
        fprintf(stderr, "%s: '%s' is not a window id\n", tool, text);
        return 2;
    }
    *window = (xcb_window_t)id;
    return 0;
}

/* The display of $DISPLAY, or NULL after saying why. */
static xcb_connection_t* open_display(const char* tool) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "%s: cannot open the display\n", tool);
        xcb_disconnect(c);
        return NULL;
    }
    return c;
}

/* Sends the window a WM_PROTOCOLS message naming the protocol, as a checked
 * request whose result is waited for; 0 when the server took it. */
static int send_protocol_message(const char* tool, xcb_connection_t* c, xcb_window_t window,
                                 xcb_atom_t protocols, xcb_atom_t protocol) {
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = protocol;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = window;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char*)&event));
    if (error) {
        fprintf(stderr, "%s: sending to window 0x%x failed with X error %d\n", tool, window,
                error->error_code);
        free(error);
        return 1;
    }
    return 0;
}

#endif

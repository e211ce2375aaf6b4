/* Waits until a program has handled every X event sent to it so far, the
 * way a window manager checks that a window still answers: it sends the
 * window _NET_WM_PING and waits for the program to send it back to the root
 * window. The program answers from its event loop, after the events queued
 * before the ping (a new window's exposure and painting among them).
 * Usage: xping <window id> [seconds to wait, 20 by default] */
#define _POSIX_C_SOURCE 200809L /* clock_gettime, poll */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

#include "xwm.h"

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static int is_answer(const xcb_generic_event_t* e, xcb_atom_t protocols, xcb_atom_t ping,
                     xcb_window_t window) {
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return 0;
    const xcb_client_message_event_t* m = (const xcb_client_message_event_t*)e;
    return m->format == 32 && m->type == protocols && m->data.data32[0] == ping &&
           m->data.data32[2] == window;
}

static int ping(xcb_connection_t* c, xcb_window_t window, long long timeout_ms) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_atom_t protocols;
    xcb_atom_t net_wm_ping = taken_protocol("xping", c, window, "_NET_WM_PING", &protocols);
    if (net_wm_ping == XCB_ATOM_NONE)
        return 1;

    /* The answer is sent to the root window for its structure watchers. */
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        fprintf(stderr, "xping: cannot watch the root window (X error %d)\n", error->error_code);
        free(error);
        return 1;
    }

    if (send_protocol_message("xping", c, window, protocols, net_wm_ping))
        return 1;

    const long long deadline = now_ms() + timeout_ms;
    for (;;) {
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(c)) != NULL) {
            int answered = is_answer(e, protocols, net_wm_ping, window);
            free(e);
            if (answered)
                return 0;
        }
        if (xcb_connection_has_error(c)) {
            fprintf(stderr, "xping: the connection to the display broke\n");
            return 1;
        }
        const long long left = deadline - now_ms();
        if (left <= 0) {
            fprintf(stderr, "xping: window 0x%x did not answer within %lld s\n", window,
                    timeout_ms / 1000);
            return 1;
        }
        struct pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, (int)left);
    }
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: xping <window id> [seconds]\n");
        return 2;
    }
    xcb_window_t window;
    if (read_window_id("xping", argv[1], &window))
        return 2;
    char* end = NULL;
    long seconds = 20;
    if (argc == 3) {
        seconds = strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || seconds <= 0 || seconds > 3600) {
            fprintf(stderr, "xping: '%s' is not a number of seconds\n", argv[2]);
            return 2;
        }
    }

    xcb_connection_t* c = open_display("xping");
    if (!c)
        return 1;
    int status = ping(c, window, seconds * 1000LL);
    xcb_disconnect(c);
    return status;
}

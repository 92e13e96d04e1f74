/* An X server without the keyboard extension (XKB), as the program's own
 * connection sees it: while VELMORA_TEST_NO_XKB is set, libxcb's answer on
 * the extension says it is not there, to Qt's X plugin, to the program and
 * to libxcb itself, which closes a connection that sends a request of it.
 * (Xvfb keeps XKB whatever its -extension option says.) Linked into the
 * test program, where its definition stands before the system's for the
 * whole process; Xlib's connections (the tests' keyboard) ask the server
 * themselves and still find it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

const xcb_query_extension_reply_t *xcb_get_extension_data(xcb_connection_t *c, xcb_extension_t *ext)
{
    typedef const xcb_query_extension_reply_t *(*lookup)(xcb_connection_t *, xcb_extension_t *);
    static lookup real;
    static xcb_query_extension_reply_t absent;
    if (!real)
        real = (lookup)dlsym(RTLD_NEXT, "xcb_get_extension_data");
    const xcb_query_extension_reply_t *r = real(c, ext);
    if (!r || !ext || strcmp(ext->name, "XKEYBOARD") != 0 || !getenv("VELMORA_TEST_NO_XKB"))
        return r;
    absent = *r;
    absent.present = 0;
    return &absent;
}

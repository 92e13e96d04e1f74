/* A held key's repeat read late, as on a busy machine: while
 * velmora_late_press is set, a key press that follows a release of the same
 * key at the same X time (the X server's repeat of a held key) reaches Qt's
 * event queue only once the program has handled that release, as when the
 * press had not yet been read from the socket. Linked into the test program,
 * where its definitions stand before the system's for the whole process:
 * Qt's X plugin reads its events through xcb_wait_for_event and
 * xcb_poll_for_queued_event on a thread of its own and frees each event
 * once it has handled it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <time.h>
#include <xcb/xcb.h>

int velmora_late_press;

extern void __libc_free(void *);

/* The last release read on Qt's connection, until the program has handled
 * (freed) it. */
static xcb_connection_t *releaseConn;
static void *releaseRead;
static xcb_keycode_t releaseKey;
static xcb_timestamp_t releaseTime;
/* A repeat's press held back until that release is handled. */
static xcb_generic_event_t *heldPress;

void free(void *p)
{
    if (p && __atomic_load_n(&releaseRead, __ATOMIC_ACQUIRE) == p)
        __atomic_store_n(&releaseRead, NULL, __ATOMIC_RELEASE);
    __libc_free(p);
}

/* Until the program has handled the release read before Press (30 s at most). */
static xcb_generic_event_t *afterTheRelease(xcb_generic_event_t *Press)
{
    const struct timespec tick = {0, 1000 * 1000};
    for (int i = 0; i < 30000 && __atomic_load_n(&releaseRead, __ATOMIC_ACQUIRE); ++i)
        nanosleep(&tick, NULL);
    return Press;
}

/* Notes a release read on C; true for the press of a repeat whose release
 * the program has not handled yet. */
static int isEarlyRepeat(xcb_connection_t *C, xcb_generic_event_t *E)
{
    if (!E || !__atomic_load_n(&velmora_late_press, __ATOMIC_ACQUIRE))
        return 0;
    const uint8_t type = E->response_type & 0x7f;
    if (type == XCB_KEY_RELEASE) {
        const xcb_key_release_event_t *r = (const xcb_key_release_event_t *)E;
        releaseKey = r->detail;
        releaseTime = r->time;
        __atomic_store_n(&releaseConn, C, __ATOMIC_RELEASE);
        __atomic_store_n(&releaseRead, (void *)E, __ATOMIC_RELEASE);
        return 0;
    }
    if (type != XCB_KEY_PRESS || C != __atomic_load_n(&releaseConn, __ATOMIC_ACQUIRE))
        return 0;
    const xcb_key_press_event_t *p = (const xcb_key_press_event_t *)E;
    return p->detail == releaseKey && p->time == releaseTime && __atomic_load_n(&releaseRead, __ATOMIC_ACQUIRE);
}

xcb_generic_event_t *xcb_wait_for_event(xcb_connection_t *c)
{
    static xcb_generic_event_t *(*real)(xcb_connection_t *);
    if (!real)
        real = (xcb_generic_event_t * (*)(xcb_connection_t *)) dlsym(RTLD_NEXT, "xcb_wait_for_event");
    if (c == __atomic_load_n(&releaseConn, __ATOMIC_ACQUIRE)) {
        xcb_generic_event_t *held = __atomic_exchange_n(&heldPress, NULL, __ATOMIC_ACQ_REL);
        if (held)
            return afterTheRelease(held);
    }
    xcb_generic_event_t *e = real(c);
    return isEarlyRepeat(c, e) ? afterTheRelease(e) : e;
}

/* The rest of what was read with the release: a repeat's press ends the
 * batch, so that the program handles the release alone. */
xcb_generic_event_t *xcb_poll_for_queued_event(xcb_connection_t *c)
{
    static xcb_generic_event_t *(*real)(xcb_connection_t *);
    if (!real)
        real = (xcb_generic_event_t * (*)(xcb_connection_t *)) dlsym(RTLD_NEXT, "xcb_poll_for_queued_event");
    if (c == __atomic_load_n(&releaseConn, __ATOMIC_ACQUIRE) && __atomic_load_n(&heldPress, __ATOMIC_ACQUIRE))
        return NULL;
    xcb_generic_event_t *e = real(c);
    if (!isEarlyRepeat(c, e))
        return e;
    __atomic_store_n(&heldPress, e, __ATOMIC_RELEASE);
    return NULL;
}

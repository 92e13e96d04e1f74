/* Preloaded into a child program: locks as a network disk answers them.
 * VELMORA_TEST_FLOCK=readonly  an exclusive flock on a descriptor open only
 *                              for reading fails with EBADF (NFS's emulation
 *                              through byte-range locks);
 * VELMORA_TEST_FLOCK=nolock    every flock fails with ENOLCK (a disk without
 *                              its lock service);
 * anything else                the system's flock.
 * VELMORA_TEST_FCNTL=nolock    every record lock of fcntl (set, test, open
 *                              file description's) fails with ENOLCK too, as
 *                              it does on such a disk; SQLite locks so.
 * VELMORA_TEST_FLOCK_NOTE=FILE appends, for each flock, the file's path and
 * the error (0 when had) as one line "path<TAB>error".
 * VELMORA_TEST_FLOCK_HOLD=PATH and VELMORA_TEST_FLOCK_GO=FIFO: the first
 * flock on PATH, once answered and noted, holds the child until a byte can be
 * read from FIFO (the test writes it when it is ready). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static int set(const char *Name, const char *Value)
{
    const char *v = getenv(Name);
    return v && strcmp(v, Value) == 0;
}

/* The path of Fd; empty when it cannot be read. */
static void pathOf(int Fd, char *Path, size_t Size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", Fd);
    const ssize_t n = readlink(link, Path, Size - 1);
    Path[n > 0 ? n : 0] = '\0';
}

static void note(const char *Path, int Error)
{
    const char *file = getenv("VELMORA_TEST_FLOCK_NOTE");
    if (!file || !*file)
        return;
    char line[4200];
    const int len = snprintf(line, sizeof line, "%s\t%d\n", Path, Error);
    const int out = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (out < 0)
        return;
    if (write(out, line, (size_t)len) < 0) {
    }
    close(out);
}

/* Waits for the test's word, once, at the first flock on the held path. */
static void holdAt(const char *Path)
{
    static int held;
    const char *hold = getenv("VELMORA_TEST_FLOCK_HOLD");
    const char *go = getenv("VELMORA_TEST_FLOCK_GO");
    if (held || !hold || !*hold || !go || !*go || strcmp(hold, Path) != 0)
        return;
    held = 1;
    const int saved = errno;
    const int in = open(go, O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
        char c;
        while (read(in, &c, 1) < 0 && errno == EINTR) {
        }
        close(in);
    }
    errno = saved;
}

int flock(int fd, int operation)
{
    static int (*real)(int, int);
    if (!real)
        real = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    int error = 0;
    if (set("VELMORA_TEST_FLOCK", "nolock"))
        error = ENOLCK;
    else if (set("VELMORA_TEST_FLOCK", "readonly") && (operation & LOCK_EX) && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
        error = EBADF;
    else if (real(fd, operation) != 0)
        error = errno;
    char path[4096];
    pathOf(fd, path, sizeof path);
    note(path, error);
    holdAt(path);
    errno = error;
    return error ? -1 : 0;
}

/* fcntl and its large-file name, which programs built with 64-bit offsets call. */
static int recordLock(int Cmd)
{
    switch (Cmd) {
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
        return 1;
    default:
        return 0;
    }
}

typedef int (*fcntlFn)(int, int, ...);

static int callFcntl(fcntlFn *Real, const char *Name, int Fd, int Cmd, void *Arg)
{
    if (recordLock(Cmd) && set("VELMORA_TEST_FCNTL", "nolock")) {
        errno = ENOLCK;
        return -1;
    }
    if (!*Real)
        *Real = (fcntlFn)dlsym(RTLD_NEXT, Name);
    if (!*Real)
        *Real = (fcntlFn)dlsym(RTLD_NEXT, "fcntl");
    return (*Real)(Fd, Cmd, Arg);
}

int fcntl(int fd, int cmd, ...)
{
    static fcntlFn real;
    va_list ap;
    va_start(ap, cmd);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    return callFcntl(&real, "fcntl", fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...)
{
    static fcntlFn real;
    va_list ap;
    va_start(ap, cmd);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    return callFcntl(&real, "fcntl64", fd, cmd, arg);
}

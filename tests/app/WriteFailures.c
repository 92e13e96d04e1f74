/* Renames as a place that refuses them, or a process ended at one. Preloaded
 * into a child program, and linked into the test program itself, where its
 * definitions stand before the system's for the whole process.
 * VELMORA_TEST_REFUSE=NAME/NAME/...  a rename onto an entry of one of these
 *                                    names fails (nothing is renamed), with
 * VELMORA_TEST_REFUSE_ERRNO=N        that error (EROFS when unset);
 * VELMORA_TEST_REFUSE_NOTE=FILE      each rename so refused is noted in FILE
 *                                    as a line of the name it was onto;
 * VELMORA_TEST_REFUSE_UNLINK=NAME/.. the removal of an entry of one of these
 *                                    names fails with EPERM, as another
 *                                    user's entry in a sticky folder does;
 * VELMORA_TEST_STOP_AT=NAME          at the first rename onto an entry of that
 *                                    name, before it is made:
 * VELMORA_TEST_STOP=kill             the process is killed (SIGKILL);
 * VELMORA_TEST_STOP=hold:FILE        FILE.held is made, and the rename waits
 *                                    until FILE.go is there;
 * VELMORA_TEST_STOP_ON=open|unlink|lstat64|chmod
 *                                    the stop comes instead at the first open
 *                                    (unlink, look by lstat64, as SQLite
 *                                    looks, mode change by name) of an entry
 *                                    of that name, before the system looks the
 *                                    name up;
 * VELMORA_TEST_STOP_SKIP=N           the first N such calls go by;
 * VELMORA_TEST_STOP_MAKE=NAME        the stop comes at the first file made
 *                                    (opened with O_CREAT) whose name begins
 *                                    with NAME, before it is made;
 * VELMORA_TEST_KILL_MADE=NAME        the process is killed (SIGKILL) as soon
 *                                    as an open has made a file of that
 *                                    name, before a byte is written to it;
 * VELMORA_TEST_NO_EXCHANGE=1         a rename that exchanges two entries
 *                                    (renameat2 RENAME_EXCHANGE) fails with
 *                                    EINVAL, as on a disk without it;
 * VELMORA_TEST_NO_RENAME_FLAGS=1     any renameat2 with flags (no-replace,
 *                                    exchange) fails with EINVAL, as on a
 *                                    disk without them (a VirtualBox shared
 *                                    folder, a FUSE exFAT driver);
 * VELMORA_TEST_NO_LINK=1             a second name for a file (linkat)
 *                                    fails with EPERM, as on a disk without
 *                                    hard links;
 * VELMORA_TEST_SYNC_NOTE=FILE        each fsync and fdatasync and each rename
 *                                    done is noted in FILE as a line
 *                                    "sync DEV:INO" or "rename DEV:INO NAME",
 *                                    of the entry synced or renamed.
 * A name is an entry's last part, or, written "FOLDER/NAME", its last two
 * (the folder as it is named when the call comes); anything unset: the
 * system's calls. The stop comes once for each VELMORA_TEST_STOP setting:
 * a later test of the same process that sets its own has its stop, and its
 * count of calls, afresh. */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static const char *lastPart(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/* Whether Name is one of the '/'-separated names of List. */
static int listed(const char *list, const char *name)
{
    const size_t len = strlen(name);
    for (const char *p = list; p && *p;) {
        const char *end = strchr(p, '/');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n == len && len > 0 && strncmp(p, name, n) == 0)
            return 1;
        p = end ? end + 1 : NULL;
    }
    return 0;
}

static void hold(const char *file)
{
    char path[4096];
    snprintf(path, sizeof path, "%s.held", file);
    const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
        close(fd);
    snprintf(path, sizeof path, "%s.go", file);
    const struct timespec tick = {0, 10 * 1000 * 1000};
    while (access(path, F_OK) != 0)
        nanosleep(&tick, NULL);
}

/* The last part of the folder that Path in the folder open at DirFd lies in. */
static int folderOf(int dirfd, const char *path, char *out, size_t size)
{
    char folder[4096];
    const char *slash = strrchr(path, '/');
    if (slash) {
        const size_t n = slash == path ? 1 : (size_t)(slash - path);
        if (n >= sizeof folder)
            return 0;
        memcpy(folder, path, n);
        folder[n] = 0;
    } else if (dirfd == AT_FDCWD) {
        strcpy(folder, ".");
    } else {
        snprintf(folder, sizeof folder, "/proc/self/fd/%d", dirfd);
    }
    char real[4096];
    if (!realpath(folder, real))
        return 0;
    snprintf(out, size, "%s", lastPart(real));
    return 1;
}

/* Whether Path in the folder open at DirFd is the entry At names. */
static int isEntry(const char *at, int dirfd, const char *path)
{
    const char *sep = strchr(at, '/');
    if (!sep)
        return strcmp(at, lastPart(path)) == 0;
    char folder[4096];
    return strcmp(sep + 1, lastPart(path)) == 0 && folderOf(dirfd, path, folder, sizeof folder) &&
           strlen(folder) == (size_t)(sep - at) && strncmp(folder, at, (size_t)(sep - at)) == 0;
}

static int stopped, seen;

/* A VELMORA_TEST_STOP other than the last one seen: its stop has not come,
 * and none of its calls have gone by. */
static void forSetting(void)
{
    static char last[4200];
    const char *what = getenv("VELMORA_TEST_STOP");
    if (!what)
        what = "";
    if (strlen(what) < sizeof last && strcmp(last, what) == 0)
        return;
    snprintf(last, sizeof last, "%s", what);
    __atomic_store_n(&seen, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&stopped, 0, __ATOMIC_SEQ_CST);
}

/* What VELMORA_TEST_STOP says, once for the setting. */
static void stop(void)
{
    if (__atomic_exchange_n(&stopped, 1, __ATOMIC_SEQ_CST))
        return;
    const char *what = getenv("VELMORA_TEST_STOP");
    if (what && strcmp(what, "kill") == 0)
        raise(SIGKILL);
    else if (what && strncmp(what, "hold:", 5) == 0)
        hold(what + 5);
}

/* The stop, when Call of Path in the folder open at DirFd is where it comes. */
static void stopAt(const char *call, int dirfd, const char *path)
{
    const char *at = getenv("VELMORA_TEST_STOP_AT");
    if (!at || !*at || !path)
        return;
    forSetting();
    const char *on = getenv("VELMORA_TEST_STOP_ON");
    const char *skip = getenv("VELMORA_TEST_STOP_SKIP");
    if (strcmp(on && *on ? on : "rename", call) != 0 || !isEntry(at, dirfd, path) ||
        __atomic_fetch_add(&seen, 1, __ATOMIC_SEQ_CST) < (skip ? atoi(skip) : 0))
        return;
    stop();
}

/* Before a file is made at Path, and once it is. */
static void making(const char *path, int flags)
{
    const char *at = getenv("VELMORA_TEST_STOP_MAKE");
    if ((flags & O_CREAT) && path && at && *at && strncmp(lastPart(path), at, strlen(at)) == 0) {
        forSetting();
        stop();
    }
}

static int made(const char *path, int flags, int fd)
{
    const char *at = getenv("VELMORA_TEST_KILL_MADE");
    if (fd >= 0 && (flags & O_CREAT) && path && at && *at && strcmp(at, lastPart(path)) == 0)
        raise(SIGKILL);
    return fd;
}

/* Line (N bytes) added at the end of File, errno kept. */
static void appendLine(const char *file, const char *line, int n)
{
    static int (*realOpen)(const char *, int, ...);
    if (!realOpen)
        realOpen = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
    const int saved = errno;
    const int fd = realOpen(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (write(fd, line, (size_t)n) != n) {
        }
        close(fd);
    }
    errno = saved;
}

/* 0 when the rename onto Target may go on, else the error it fails with. */
static int before(int dirfd, const char *target)
{
    const char *name = lastPart(target);
    stopAt("rename", dirfd, target);
    if (listed(getenv("VELMORA_TEST_REFUSE"), name)) {
        const char *refusals = getenv("VELMORA_TEST_REFUSE_NOTE");
        if (refusals && *refusals) {
            char line[4200];
            appendLine(refusals, line, snprintf(line, sizeof line, "%.4096s\n", name));
        }
        const char *code = getenv("VELMORA_TEST_REFUSE_ERRNO");
        const int error = code && *code ? atoi(code) : EROFS;
        return error > 0 ? error : EROFS;
    }
    return 0;
}

/* A line of the note, when one is asked for. */
static void note(const char *what, const struct stat *st, const char *name)
{
    const char *file = getenv("VELMORA_TEST_SYNC_NOTE");
    if (!file || !*file)
        return;
    char line[4200];
    appendLine(file, line,
               snprintf(line, sizeof line, "%s %llu:%llu%s%.4096s\n", what, (unsigned long long)st->st_dev,
                        (unsigned long long)st->st_ino, name ? " " : "", name ? name : ""));
}

/* A rename's result, noted (the entry as it stood before, its new name)
 * where it was done. */
static int renamed(int result, const struct stat *st, int known, const char *newpath)
{
    if (result == 0 && known)
        note("rename", st, lastPart(newpath));
    return result;
}

static int noting(void)
{
    const char *file = getenv("VELMORA_TEST_SYNC_NOTE");
    return file && *file;
}

int renameat2(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, unsigned int flags)
{
    static int (*real)(int, const char *, int, const char *, unsigned int);
    if (!real)
        real = (int (*)(int, const char *, int, const char *, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    const int error = before(newdirfd, newpath);
    if (error) {
        errno = error;
        return -1;
    }
    const char *noExchange = getenv("VELMORA_TEST_NO_EXCHANGE");
    const char *noFlags = getenv("VELMORA_TEST_NO_RENAME_FLAGS");
    if (((flags & RENAME_EXCHANGE) && noExchange && *noExchange == '1') || (flags && noFlags && *noFlags == '1')) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    const int known = noting() && fstatat(olddirfd, oldpath, &st, AT_SYMLINK_NOFOLLOW) == 0;
    return renamed(real(olddirfd, oldpath, newdirfd, newpath, flags), &st, known, newpath);
}

int linkat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, int flags)
{
    const char *noLink = getenv("VELMORA_TEST_NO_LINK");
    if (noLink && *noLink == '1') {
        errno = EPERM;
        return -1;
    }
    return (int)syscall(SYS_linkat, olddirfd, oldpath, newdirfd, newpath, flags);
}

int renameat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath)
{
    static int (*real)(int, const char *, int, const char *);
    if (!real)
        real = (int (*)(int, const char *, int, const char *))dlsym(RTLD_NEXT, "renameat");
    const int error = before(newdirfd, newpath);
    if (error) {
        errno = error;
        return -1;
    }
    struct stat st;
    const int known = noting() && fstatat(olddirfd, oldpath, &st, AT_SYMLINK_NOFOLLOW) == 0;
    return renamed(real(olddirfd, oldpath, newdirfd, newpath), &st, known, newpath);
}

int rename(const char *oldpath, const char *newpath)
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    const int error = before(AT_FDCWD, newpath);
    if (error) {
        errno = error;
        return -1;
    }
    struct stat st;
    const int known = noting() && lstat(oldpath, &st) == 0;
    return renamed(real(oldpath, newpath), &st, known, newpath);
}

typedef int (*openatFn)(int, const char *, int, ...);

static int madeAt(openatFn *Real, const char *Name, int Fd, const char *Path, int Flags, va_list Ap)
{
    if (!*Real)
        *Real = (openatFn)dlsym(RTLD_NEXT, Name);
    mode_t mode = 0;
    if ((Flags & O_CREAT) || (Flags & O_TMPFILE) == O_TMPFILE)
        mode = va_arg(Ap, mode_t);
    stopAt("open", Fd, Path);
    making(Path, Flags);
    return made(Path, Flags, (*Real)(Fd, Path, Flags, mode));
}

int openat(int fd, const char *path, int flags, ...)
{
    static openatFn real;
    va_list ap;
    va_start(ap, flags);
    const int r = madeAt(&real, "openat", fd, path, flags, ap);
    va_end(ap);
    return r;
}

int openat64(int fd, const char *path, int flags, ...)
{
    static openatFn real;
    va_list ap;
    va_start(ap, flags);
    const int r = madeAt(&real, "openat64", fd, path, flags, ap);
    va_end(ap);
    return r;
}

/* The mode argument, where the flags say one is given. */
#define OPEN_MODE(flags, mode)                                                                                        \
    do {                                                                                                              \
        if (((flags) & O_CREAT) || ((flags) & O_TMPFILE) == O_TMPFILE) {                                              \
            va_list args;                                                                                             \
            va_start(args, flags);                                                                                    \
            mode = va_arg(args, mode_t);                                                                              \
            va_end(args);                                                                                             \
        }                                                                                                             \
    } while (0)

int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    stopAt("open", AT_FDCWD, path);
    making(path, flags);
    return made(path, flags, (int)syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    stopAt("open", AT_FDCWD, path);
    making(path, flags);
    return made(path, flags, (int)syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

/* Whether the removal of Path is refused. */
static int unlinkRefused(const char *path)
{
    if (!path || !listed(getenv("VELMORA_TEST_REFUSE_UNLINK"), lastPart(path)))
        return 0;
    errno = EPERM;
    return 1;
}

int unlinkat(int dirfd, const char *path, int flags)
{
    stopAt("unlink", dirfd, path);
    if (unlinkRefused(path))
        return -1;
    return (int)syscall(SYS_unlinkat, dirfd, path, flags);
}

int unlink(const char *path)
{
    stopAt("unlink", AT_FDCWD, path);
    if (unlinkRefused(path))
        return -1;
    return (int)syscall(SYS_unlinkat, AT_FDCWD, path, 0);
}

int chmod(const char *path, mode_t mode)
{
    stopAt("chmod", AT_FDCWD, path);
    return (int)syscall(SYS_fchmodat, AT_FDCWD, path, mode);
}

int fchmodat(int dirfd, const char *path, mode_t mode, int flags)
{
    static int (*real)(int, const char *, mode_t, int);
    if (!real)
        real = (int (*)(int, const char *, mode_t, int))dlsym(RTLD_NEXT, "fchmodat");
    stopAt("chmod", dirfd, path);
    return real(dirfd, path, mode, flags);
}

int lstat64(const char *path, struct stat64 *st)
{
    static int (*real)(const char *, struct stat64 *);
    if (!real)
        real = (int (*)(const char *, struct stat64 *))dlsym(RTLD_NEXT, "lstat64");
    stopAt("lstat64", AT_FDCWD, path);
    return real(path, st);
}

static int synced(int fd, int result)
{
    struct stat st;
    if (result == 0 && noting() && fstat(fd, &st) == 0)
        note("sync", &st, NULL);
    return result;
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return synced(fd, real(fd));
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    return synced(fd, real(fd));
}

/* Another user's link renamed over a name in a shared folder at the very
 * moment the program opens that name. Preloaded into a child program, and
 * linked into the test program as a library ahead of the C library, so that
 * the test program's own open (WriteFailures.c, which makes the system call
 * through syscall()) and openat (which asks for the next definition) come here
 * too. Configured by lines "key=value", from VELMORA_TEST_SWAP_LINK at the
 * start of a process or from SwapLinkConfigure():
 *   dirs=DIR:DIR:...     the shared folders (real paths); only an entry that
 *                        lies directly in one of them is looked at;
 *   at=FOLDER/NAME:...   the entries to swap at ("*": every one; FOLDER is a
 *                        shared folder's last part); none: opens noted only;
 *   link=PATTERN=TARGET  what a link at a name leads to, by the first line
 *                        whose pattern ("*SUFFIX", "*" or a whole name) the
 *                        name matches;
 *   owner=UID:GID        the link's owner (the other user);
 *   note=FILE            each open of such an entry, and each look at it
 *                        (stat, lstat, statx, access and their kin), noted
 *                        there as a line
 *                        "WHAT KIND CALL BY FLAGS STOOD FOLDER/NAME":
 *                        WHAT is "swap" (a link was renamed over the name),
 *                        "seen" (left as it was) or "fail"; KIND "open" or
 *                        "look"; BY "path" (by a path: the current folder's,
 *                        an absolute one or one holding '/') or "at" (a name
 *                        in a folder open at a descriptor); FLAGS the open's
 *                        (a look that does not follow a link: O_NOFOLLOW);
 *                        STOOD what stood at the name as the call came:
 *                        "none", "file", "link" or "other";
 *   looks=1              the entries are swapped at each look too: a
 *                        program that looks at a name before it opens it (a
 *                        size, a kind) meets the link there as it meets one
 *                        planted before;
 *   arm=FILE             nothing is done while FILE does not exist.
 * A folder at the name is left alone; an entry is swapped at most
 * MaxSwaps times in a process (a program that tries again and again ends). */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { MaxDirs = 8, MaxLinks = 16, MaxSwaps = 32, MaxEntries = 256 };

struct config {
    char dirs[MaxDirs][PATH_MAX];
    const char *labels[MaxDirs];
    int ndirs;
    char at[65536];
    int looks;
    char patterns[MaxLinks][NAME_MAX + 1];
    char targets[MaxLinks][PATH_MAX];
    int nlinks;
    long uid, gid;
    char note[PATH_MAX];
    char arm[PATH_MAX];
};

static struct config *gConfig;
static pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
static __thread int gInside;

/* The swaps made so far, by entry. */
static struct {
    char entry[NAME_MAX + 32];
    int swaps;
} gSwaps[MaxEntries];

typedef long (*syscallFn)(long, ...);

static syscallFn realSyscall(void)
{
    static syscallFn real;
    syscallFn f = __atomic_load_n(&real, __ATOMIC_ACQUIRE);
    if (!f) {
        f = (syscallFn)dlsym(RTLD_NEXT, "syscall");
        __atomic_store_n(&real, f, __ATOMIC_RELEASE);
    }
    return f;
}

static void copyValue(char *Out, size_t Size, const char *From, size_t Len)
{
    if (Len >= Size)
        Len = Size - 1;
    memcpy(Out, From, Len);
    Out[Len] = 0;
}

static const char *lastPart(const char *Path)
{
    const char *slash = strrchr(Path, '/');
    return slash ? slash + 1 : Path;
}

/* The lines of Text as a configuration; NULL for none. */
static struct config *parse(const char *Text)
{
    if (!Text || !*Text)
        return NULL;
    struct config *c = calloc(1, sizeof *c);
    if (!c)
        return NULL;
    c->uid = c->gid = -1;
    for (const char *line = Text; *line;) {
        const char *end = strchr(line, '\n');
        const size_t len = end ? (size_t)(end - line) : strlen(line);
        const char *eq = memchr(line, '=', len);
        if (eq) {
            const size_t key = (size_t)(eq - line);
            const char *v = eq + 1;
            const size_t vlen = len - key - 1;
            if (key == 4 && strncmp(line, "dirs", 4) == 0) {
                for (const char *d = v; d < v + vlen && c->ndirs < MaxDirs;) {
                    const char *colon = memchr(d, ':', (size_t)(v + vlen - d));
                    const size_t n = colon ? (size_t)(colon - d) : (size_t)(v + vlen - d);
                    if (n > 0) {
                        copyValue(c->dirs[c->ndirs], PATH_MAX, d, n);
                        c->labels[c->ndirs] = lastPart(c->dirs[c->ndirs]);
                        ++c->ndirs;
                    }
                    d += n + 1;
                }
            } else if (key == 2 && strncmp(line, "at", 2) == 0) {
                copyValue(c->at, sizeof c->at, v, vlen);
            } else if (key == 4 && strncmp(line, "link", 4) == 0 && c->nlinks < MaxLinks) {
                const char *eq2 = memchr(v, '=', vlen);
                if (eq2) {
                    copyValue(c->patterns[c->nlinks], sizeof c->patterns[0], v, (size_t)(eq2 - v));
                    copyValue(c->targets[c->nlinks], PATH_MAX, eq2 + 1, (size_t)(v + vlen - eq2 - 1));
                    ++c->nlinks;
                }
            } else if (key == 5 && strncmp(line, "owner", 5) == 0) {
                char owner[64];
                copyValue(owner, sizeof owner, v, vlen);
                sscanf(owner, "%ld:%ld", &c->uid, &c->gid);
            } else if (key == 4 && strncmp(line, "note", 4) == 0) {
                copyValue(c->note, sizeof c->note, v, vlen);
            } else if (key == 5 && strncmp(line, "looks", 5) == 0) {
                c->looks = vlen > 0 && v[0] == '1';
            } else if (key == 3 && strncmp(line, "arm", 3) == 0) {
                copyValue(c->arm, sizeof c->arm, v, vlen);
            }
        }
        line = end ? end + 1 : line + len;
    }
    return c;
}

/* Sets the configuration (NULL or empty: none; the shim does nothing) and
 * forgets the swaps made so far. An old configuration is kept: another thread
 * may still read it. */
void SwapLinkConfigure(const char *Text)
{
    struct config *c = parse(Text);
    pthread_mutex_lock(&gLock);
    memset(gSwaps, 0, sizeof gSwaps);
    __atomic_store_n(&gConfig, c, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&gLock);
}

__attribute__((constructor)) static void configureFromEnvironment(void)
{
    const char *text = getenv("VELMORA_TEST_SWAP_LINK");
    if (text && *text)
        SwapLinkConfigure(text);
}

/* Whether Entry ("FOLDER/NAME") is one of the ':'-separated entries of List. */
static int listed(const char *List, const char *Entry)
{
    if (strcmp(List, "*") == 0)
        return 1;
    const size_t len = strlen(Entry);
    for (const char *p = List; *p;) {
        const char *end = strchr(p, ':');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n == len && strncmp(p, Entry, n) == 0)
            return 1;
        if (!end)
            break;
        p = end + 1;
    }
    return 0;
}

static const char *linkFor(const struct config *C, const char *Name)
{
    const size_t len = strlen(Name);
    for (int i = 0; i < C->nlinks; ++i) {
        const char *p = C->patterns[i];
        if (p[0] == '*') {
            const size_t n = strlen(p + 1);
            if (n <= len && strcmp(Name + len - n, p + 1) == 0)
                return C->targets[i];
        } else if (strcmp(p, Name) == 0) {
            return C->targets[i];
        }
    }
    return NULL;
}

/* One more swap of Entry allowed: counted. */
static int mayswap(const char *Entry)
{
    int ok = 0;
    pthread_mutex_lock(&gLock);
    for (int i = 0; i < MaxEntries; ++i) {
        if (!gSwaps[i].entry[0])
            snprintf(gSwaps[i].entry, sizeof gSwaps[i].entry, "%s", Entry);
        if (strcmp(gSwaps[i].entry, Entry) == 0) {
            ok = gSwaps[i].swaps++ < MaxSwaps;
            break;
        }
    }
    pthread_mutex_unlock(&gLock);
    return ok;
}

static void note(const struct config *C, const char *What, int Look, const char *Call, int ByPath, int Flags,
                 const char *Stood, const char *Entry)
{
    if (!C->note[0])
        return;
    char line[PATH_MAX + 128];
    const int n = snprintf(line, sizeof line, "%s %s %s %s 0x%x %s %s\n", What, Look ? "look" : "open", Call,
                           ByPath ? "path" : "at", (unsigned)Flags, Stood, Entry);
    const int fd = (int)realSyscall()(SYS_openat, AT_FDCWD, C->note, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    if (n > 0 && write(fd, line, (size_t)n) != n) {
    }
    close(fd);
}

/* The folder Path (in the folder open at DirFd) lies in, as an absolute path. */
static int folderOf(int DirFd, const char *Path, char *Out, size_t Size)
{
    char base[PATH_MAX];
    const char *slash = strrchr(Path, '/');
    if (Path[0] == '/') {
        const size_t n = slash == Path ? 1 : (size_t)(slash - Path);
        if (n >= Size)
            return 0;
        copyValue(Out, Size, Path, n);
        return 1;
    }
    if (DirFd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return 0;
    } else {
        char fdPath[64];
        snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", DirFd);
        const ssize_t n = readlink(fdPath, base, sizeof base - 1);
        if (n <= 0)
            return 0;
        base[n] = 0;
    }
    if (!slash)
        return snprintf(Out, Size, "%s", base) < (int)Size;
    return snprintf(Out, Size, "%s/%.*s", base, (int)(slash - Path), Path) < (int)Size;
}

/* At an open (or a look, Look) of Path in the folder open at DirFd with
 * Flags: noted, and a link renamed over it where the configuration says so. */
static void atName(int Look, const char *Call, int DirFd, const char *Path, int Flags)
{
    const struct config *c = __atomic_load_n(&gConfig, __ATOMIC_ACQUIRE);
    if (!c || !Path || !*Path || gInside || (Flags & O_DIRECTORY))
        return;
    gInside = 1;
    const int saved = errno;
    const char *name = lastPart(Path);
    char folder[PATH_MAX], real[PATH_MAX];
    int dir = -1;
    if (*name && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 &&
        (!c->arm[0] || realSyscall()(SYS_faccessat, AT_FDCWD, c->arm, F_OK, 0) == 0) &&
        folderOf(DirFd, Path, folder, sizeof folder) && realpath(folder, real))
        for (int i = 0; i < c->ndirs && dir < 0; ++i)
            if (strcmp(real, c->dirs[i]) == 0)
                dir = i;
    char entry[NAME_MAX + 32], full[PATH_MAX + NAME_MAX + 2];
    struct stat st;
    int stands = 0;
    if (dir >= 0 && snprintf(entry, sizeof entry, "%s/%s", c->labels[dir], name) < (int)sizeof entry &&
        snprintf(full, sizeof full, "%s/%s", c->dirs[dir], name) < (int)sizeof full &&
        !((stands = realSyscall()(SYS_newfstatat, AT_FDCWD, full, &st, AT_SYMLINK_NOFOLLOW) == 0) && S_ISDIR(st.st_mode))) {
        const char *stood = !stands ? "none" : S_ISREG(st.st_mode) ? "file" : S_ISLNK(st.st_mode) ? "link" : "other";
        const int byPath = DirFd == AT_FDCWD || strchr(Path, '/') != NULL;
        const char *target = linkFor(c, name);
        if (c->at[0] && target && (!Look || c->looks) && listed(c->at, entry) && mayswap(entry)) {
            static unsigned long count;
            char temp[PATH_MAX + 64];
            snprintf(temp, sizeof temp, "%s/.velmora-swap.%ld.%lu", c->dirs[dir], (long)getpid(),
                     __atomic_add_fetch(&count, 1, __ATOMIC_SEQ_CST));
            int ok = realSyscall()(SYS_symlinkat, target, AT_FDCWD, temp) == 0;
            if (ok && c->uid >= 0)
                realSyscall()(SYS_fchownat, AT_FDCWD, temp, c->uid, c->gid, AT_SYMLINK_NOFOLLOW);
            ok = ok && realSyscall()(SYS_renameat, AT_FDCWD, temp, AT_FDCWD, full) == 0;
            if (!ok)
                realSyscall()(SYS_unlinkat, AT_FDCWD, temp, 0);
            note(c, ok ? "swap" : "fail", Look, Call, byPath, Flags, stood, entry);
        } else {
            note(c, "seen", Look, Call, byPath, Flags, stood, entry);
        }
    }
    errno = saved;
    gInside = 0;
}

static void atOpen(const char *Call, int DirFd, const char *Path, int Flags) { atName(0, Call, DirFd, Path, Flags); }

static void atLook(const char *Call, int DirFd, const char *Path, int NoFollow)
{
    atName(1, Call, DirFd, Path, NoFollow ? O_NOFOLLOW : 0);
}

/* ---- the calls ---- */

#define MODE_ARG(flags, mode)                                                                                         \
    do {                                                                                                              \
        if (((flags) & O_CREAT) || ((flags) & O_TMPFILE) == O_TMPFILE) {                                              \
            va_list args;                                                                                             \
            va_start(args, flags);                                                                                    \
            mode = va_arg(args, mode_t);                                                                              \
            va_end(args);                                                                                             \
        }                                                                                                             \
    } while (0)

/* The definition after this one, found once. */
#define NEXT(type, name)                                                                                              \
    ({                                                                                                                \
        static __typeof__(type) next_;                                                                                \
        __typeof__(type) f_ = __atomic_load_n(&next_, __ATOMIC_ACQUIRE);                                              \
        if (!f_) {                                                                                                    \
            f_ = (type)dlsym(RTLD_NEXT, name);                                                                        \
            __atomic_store_n(&next_, f_, __ATOMIC_RELEASE);                                                           \
        }                                                                                                             \
        f_;                                                                                                           \
    })

long syscall(long Number, ...)
{
    va_list ap;
    va_start(ap, Number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    if (Number == SYS_openat)
        atOpen((int)a[0] == AT_FDCWD ? "open" : "openat", (int)a[0], (const char *)a[1], (int)a[2]);
    else if (Number == SYS_open)
        atOpen("open", AT_FDCWD, (const char *)a[0], (int)a[1]);
    else if (Number == SYS_creat)
        atOpen("creat", AT_FDCWD, (const char *)a[0], O_CREAT | O_WRONLY | O_TRUNC);
    return realSyscall()(Number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

int open(const char *Path, int Flags, ...)
{
    mode_t mode = 0;
    MODE_ARG(Flags, mode);
    atOpen("open", AT_FDCWD, Path, Flags);
    return (int)realSyscall()(SYS_openat, AT_FDCWD, Path, Flags, mode);
}

int open64(const char *Path, int Flags, ...)
{
    mode_t mode = 0;
    MODE_ARG(Flags, mode);
    atOpen("open64", AT_FDCWD, Path, Flags);
    return (int)realSyscall()(SYS_openat, AT_FDCWD, Path, Flags | O_LARGEFILE, mode);
}

int openat(int DirFd, const char *Path, int Flags, ...)
{
    mode_t mode = 0;
    MODE_ARG(Flags, mode);
    atOpen("openat", DirFd, Path, Flags);
    return (int)realSyscall()(SYS_openat, DirFd, Path, Flags, mode);
}

int openat64(int DirFd, const char *Path, int Flags, ...)
{
    mode_t mode = 0;
    MODE_ARG(Flags, mode);
    atOpen("openat64", DirFd, Path, Flags);
    return (int)realSyscall()(SYS_openat, DirFd, Path, Flags | O_LARGEFILE, mode);
}

int __open_2(const char *Path, int Flags)
{
    atOpen("__open_2", AT_FDCWD, Path, Flags);
    return (int)realSyscall()(SYS_openat, AT_FDCWD, Path, Flags, 0);
}

int __open64_2(const char *Path, int Flags)
{
    atOpen("__open64_2", AT_FDCWD, Path, Flags);
    return (int)realSyscall()(SYS_openat, AT_FDCWD, Path, Flags | O_LARGEFILE, 0);
}

int __openat_2(int DirFd, const char *Path, int Flags)
{
    atOpen("__openat_2", DirFd, Path, Flags);
    return (int)realSyscall()(SYS_openat, DirFd, Path, Flags, 0);
}

int __openat64_2(int DirFd, const char *Path, int Flags)
{
    atOpen("__openat64_2", DirFd, Path, Flags);
    return (int)realSyscall()(SYS_openat, DirFd, Path, Flags | O_LARGEFILE, 0);
}

int creat(const char *Path, mode_t Mode)
{
    atOpen("creat", AT_FDCWD, Path, O_CREAT | O_WRONLY | O_TRUNC);
    return (int)realSyscall()(SYS_openat, AT_FDCWD, Path, O_CREAT | O_WRONLY | O_TRUNC, Mode);
}

int creat64(const char *Path, mode_t Mode)
{
    atOpen("creat64", AT_FDCWD, Path, O_CREAT | O_WRONLY | O_TRUNC);
    return (int)realSyscall()(SYS_openat, AT_FDCWD, Path, O_CREAT | O_WRONLY | O_TRUNC | O_LARGEFILE, Mode);
}

/* The open flags of a stdio mode. */
static int modeFlags(const char *Mode)
{
    int flags = Mode[0] == 'r' ? O_RDONLY : Mode[0] == 'w' ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY | O_CREAT | O_APPEND;
    for (const char *m = Mode + 1; *m && *m != ','; ++m) {
        if (*m == '+')
            flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
        else if (*m == 'x')
            flags |= O_EXCL;
        else if (*m == 'e')
            flags |= O_CLOEXEC;
    }
    return flags;
}

FILE *fopen(const char *Path, const char *Mode)
{
    atOpen("fopen", AT_FDCWD, Path, modeFlags(Mode));
    return NEXT(FILE * (*)(const char *, const char *), "fopen")(Path, Mode);
}

FILE *fopen64(const char *Path, const char *Mode)
{
    atOpen("fopen64", AT_FDCWD, Path, modeFlags(Mode));
    return NEXT(FILE * (*)(const char *, const char *), "fopen64")(Path, Mode);
}

FILE *freopen(const char *Path, const char *Mode, FILE *Stream)
{
    atOpen("freopen", AT_FDCWD, Path, modeFlags(Mode));
    return NEXT(FILE * (*)(const char *, const char *, FILE *), "freopen")(Path, Mode, Stream);
}

FILE *freopen64(const char *Path, const char *Mode, FILE *Stream)
{
    atOpen("freopen64", AT_FDCWD, Path, modeFlags(Mode));
    return NEXT(FILE * (*)(const char *, const char *, FILE *), "freopen64")(Path, Mode, Stream);
}

/* ---- the looks ---- */

struct stat64;
struct statx;

int stat(const char *Path, struct stat *St)
{
    atLook("stat", AT_FDCWD, Path, 0);
    return NEXT(int (*)(const char *, struct stat *), "stat")(Path, St);
}

int stat64(const char *Path, struct stat64 *St)
{
    atLook("stat64", AT_FDCWD, Path, 0);
    return NEXT(int (*)(const char *, struct stat64 *), "stat64")(Path, St);
}

int lstat(const char *Path, struct stat *St)
{
    atLook("lstat", AT_FDCWD, Path, 1);
    return NEXT(int (*)(const char *, struct stat *), "lstat")(Path, St);
}

int lstat64(const char *Path, struct stat64 *St)
{
    atLook("lstat64", AT_FDCWD, Path, 1);
    return NEXT(int (*)(const char *, struct stat64 *), "lstat64")(Path, St);
}

int fstatat(int DirFd, const char *Path, struct stat *St, int Flags)
{
    atLook("fstatat", DirFd, Path, Flags & AT_SYMLINK_NOFOLLOW);
    return NEXT(int (*)(int, const char *, struct stat *, int), "fstatat")(DirFd, Path, St, Flags);
}

int fstatat64(int DirFd, const char *Path, struct stat64 *St, int Flags)
{
    atLook("fstatat64", DirFd, Path, Flags & AT_SYMLINK_NOFOLLOW);
    return NEXT(int (*)(int, const char *, struct stat64 *, int), "fstatat64")(DirFd, Path, St, Flags);
}

int statx(int DirFd, const char *Path, int Flags, unsigned int Mask, struct statx *St)
{
    atLook("statx", DirFd, Path, Flags & AT_SYMLINK_NOFOLLOW);
    return NEXT(int (*)(int, const char *, int, unsigned int, struct statx *), "statx")(DirFd, Path, Flags, Mask, St);
}

int access(const char *Path, int Mode)
{
    atLook("access", AT_FDCWD, Path, 0);
    return NEXT(int (*)(const char *, int), "access")(Path, Mode);
}

int faccessat(int DirFd, const char *Path, int Mode, int Flags)
{
    atLook("faccessat", DirFd, Path, Flags & AT_SYMLINK_NOFOLLOW);
    return NEXT(int (*)(int, const char *, int, int), "faccessat")(DirFd, Path, Mode, Flags);
}

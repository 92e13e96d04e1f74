/* Preloaded into a child program: flock as a network disk answers it.
 * VELMORA_TEST_FLOCK=readonly  an exclusive flock on a descriptor open only
 *                              for reading fails with EBADF (NFS's emulation
 *                              through byte-range locks);
 * VELMORA_TEST_FLOCK=nolock    every flock fails with ENOLCK (a disk without
 *                              its lock service);
 * anything else                the system's flock.
 * VELMORA_TEST_FLOCK_NOTE=FILE appends, for each call, the file's path and
 * the error (0 when had) as one line "path<TAB>error". */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static void note(int fd, int error)
{
    const char *file = getenv("VELMORA_TEST_FLOCK_NOTE");
    if (!file || !*file)
        return;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    char line[4200];
    const int len = snprintf(line, sizeof line, "%s\t%d\n", path, error);
    const int out = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (out < 0)
        return;
    if (write(out, line, (size_t)len) < 0) {
    }
    close(out);
}

int flock(int fd, int operation)
{
    static int (*real)(int, int);
    if (!real)
        real = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    const char *mode = getenv("VELMORA_TEST_FLOCK");
    int error = 0;
    if (mode && strcmp(mode, "nolock") == 0)
        error = ENOLCK;
    else if (mode && strcmp(mode, "readonly") == 0 && (operation & LOCK_EX) && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
        error = EBADF;
    else if (real(fd, operation) != 0)
        error = errno;
    note(fd, error);
    errno = error;
    return error ? -1 : 0;
}

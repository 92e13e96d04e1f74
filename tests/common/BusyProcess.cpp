// A process that keeps the machine busy, as a build, a browser or a screenshot
// tool does beside the program: "cpu" spins on one core; "x" floods the X
// server with drawing and round trips from a client of its own. It says "busy"
// once it is, and runs until it is killed or the test that started it ends.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void say(const char *Line)
{
    std::printf("%s\n", Line);
    std::fflush(stdout);
}

[[noreturn]] void spin()
{
    say("busy");
    volatile unsigned long n = 0;
    for (;;)
        n = n * 6364136223846793005UL + 1442695040888963407UL;
}

// Large images put into a pixmap and read back: the server copies megabytes
// for every request, and each read waits for it.
[[noreturn]] void flood()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        std::exit(2);
    const int side = 512;
    const int screen = DefaultScreen(d);
    const unsigned depth = unsigned(DefaultDepth(d, screen));
    const Pixmap target = XCreatePixmap(d, RootWindow(d, screen), side, side, depth);
    const GC gc = XCreateGC(d, target, 0, nullptr);
    char *pixels = static_cast<char *>(std::malloc(size_t(side) * side * 4));
    XImage *image = XCreateImage(d, DefaultVisual(d, screen), depth, ZPixmap, 0, pixels, side, side, 32, 0);
    if (!image)
        std::exit(2);
    say("busy");
    for (unsigned round = 0;; ++round) {
        std::memset(pixels, int(round), size_t(side) * side * 4);
        for (int i = 0; i < 8; ++i)
            XPutImage(d, target, gc, image, 0, 0, 0, 0, side, side);
        XImage *back = XGetImage(d, target, 0, 0, side, side, AllPlanes, ZPixmap);
        if (back)
            XDestroyImage(back);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Never outlives the test, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 1;
    if (argc == 2 && std::strcmp(argv[1], "cpu") == 0)
        spin();
    if (argc == 2 && std::strcmp(argv[1], "x") == 0)
        flood();
    std::fprintf(stderr, "usage: %s cpu|x\n", argv[0]);
    return 2;
}

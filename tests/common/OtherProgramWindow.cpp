// Another program on the X display, for tests of whom the keyboard belongs
// to: a window of its own takes the X server's input focus, then it says
// "ready" and answers each line on its standard input with "mine" while the
// server's input focus is still on its window, else "other". It ends with its
// input.
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Asked of the server: its reply follows every request sent before it.
bool hasKeyboard(xcb_connection_t *C, xcb_window_t W)
{
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr);
    const bool mine = r && r->focus == W;
    std::free(r);
    return mine;
}

void say(const char *Line)
{
    std::printf("%s\n", Line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 2;
    xcb_connection_t *c = x11->connection();
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("another program"));
    field.resize(320, 40);
    field.show();
    const auto window = xcb_window_t(field.winId());
    // Until the server has given it the keyboard.
    QTimer until;
    until.setInterval(10);
    QObject::connect(&until, &QTimer::timeout, [&] {
        if (hasKeyboard(c, window)) {
            until.stop();
            say("ready");
        } else {
            field.activateWindow();
        }
    });
    until.start();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] == '\n')
                say(hasKeyboard(c, window) ? "mine" : "other");
    });
    return app.exec();
}

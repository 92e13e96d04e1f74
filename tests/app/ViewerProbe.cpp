// Preloaded into the real program a test starts: says on standard output,
// one line each, what a person at the screen sees change, so that the test
// types its keys when the program is ready for them and waits on what it
// needs. It changes nothing in the program.
//   probe: window X Y W H        the main window as placed on the screen
//   probe: shown|hidden NAME     a screen (a widget named ...Frame), a toast
//                                (ToastMainLayout) or the busy image (WaitImage)
//   probe: keys NAME             the widget a key typed now goes to
//   probe: row TEXT              the current row of the list that has the keys
//   probe: page ok|failed URL    the report viewer loaded its page, or not
//   probe: renderer PID          the process that draws the page just loaded
//   probe: painted               that page's pixels are on the screen
//   probe: text WORDS            the page's text, on one line
//   probe: ended STATUS          the page's process ended (QWebEnginePage's status)
//   probe: message WORDS         a message box shows these words, on one line
// Nothing is said in a process that is not the program's (the browser's own
// helper processes inherit the preload).
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace {

void say(const QString &Line)
{
    const QByteArray out = "probe: " + Line.toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}

QString geometry(const QRect &R)
{
    return QStringLiteral("%1 %2 %3 %4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

// Whether the view's area of the screen shows a page: more than one colour
// where an empty view is all one.
bool shows(QWebEngineView *View)
{
    QScreen *screen = View->screen();
    if (!screen || !View->isVisible())
        return false;
    const QRect r(View->mapToGlobal(QPoint(0, 0)), View->size());
    const QImage img = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    if (img.isNull())
        return false;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            if (img.pixel(x, y) != first)
                return true;
    return false;
}

// Asks the screen again each time the view paints, until the page is on it.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWebEngineView *View) : QObject(View), view_(View)
    {
        View->installEventFilter(this);
        for (QObject *child : View->children())
            child->installEventFilter(this);
        check();
    }
    bool eventFilter(QObject *, QEvent *E) override
    {
        if (E->type() == QEvent::Paint || E->type() == QEvent::UpdateRequest)
            QTimer::singleShot(0, this, [this] { check(); });
        return false;
    }

private:
    void check()
    {
        if (done_ || !view_)
            return;
        if (shows(view_)) {
            done_ = true;
            say(QStringLiteral("painted"));
            deleteLater();
            return;
        }
        // The browser draws on its own: look again once its frame is in.
        QTimer::singleShot(50, this, [this] { check(); });
    }
    QPointer<QWebEngineView> view_;
    bool done_ = false;
};

void watchView(QWebEngineView *View)
{
    if (View->property("probeWatched").toBool())
        return;
    View->setProperty("probeWatched", true);
    QObject::connect(View, &QWebEngineView::loadFinished, View, [View](bool Ok) {
        QWebEnginePage *page = View->page();
        say(QStringLiteral("page %1 %2").arg(Ok ? QStringLiteral("ok") : QStringLiteral("failed"),
                                              page->url().toString()));
        if (!Ok)
            return;
        say(QStringLiteral("renderer %1").arg(page->renderProcessPid()));
        page->toPlainText([](const QString &Text) { say(QStringLiteral("text ") + Text.simplified()); });
        new TPaintWatch(View);
    });
    QObject::connect(View, &QWebEngineView::renderProcessTerminated, View,
                     [](QWebEnginePage::RenderProcessTerminationStatus Status, int) {
                         say(QStringLiteral("ended %1").arg(int(Status)));
                     });
}

class TProbe : public QObject {
public:
    bool eventFilter(QObject *O, QEvent *E) override
    {
        if (!O->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(O);
        switch (E->type()) {
        case QEvent::Polish:
            if (auto *view = qobject_cast<QWebEngineView *>(w))
                watchView(view);
            break;
        case QEvent::Show:
        case QEvent::Hide: {
            const bool shown = E->type() == QEvent::Show;
            if (w->inherits("QMainWindow") && shown)
                QTimer::singleShot(0, w, [w] { say(QStringLiteral("window ") + geometry(w->geometry())); });
            const QString name = w->objectName();
            if (name.endsWith(QLatin1String("Frame")) || name == QLatin1String("ToastMainLayout") ||
                name == QLatin1String("WaitImage"))
                say((shown ? QStringLiteral("shown ") : QStringLiteral("hidden ")) + name);
            // The box's words are in its caption once it is up.
            if (shown && name == QLatin1String("MessageBoxFrame"))
                QTimer::singleShot(0, w, [w] {
                    if (auto *caption = w->findChild<QLabel *>(QStringLiteral("CaptionLabel")))
                        say(QStringLiteral("message ") + caption->text().simplified());
                });
            break;
        }
        default:
            break;
        }
        return false;
    }
};

// The widget a key typed now goes to, as Qt hands a key to a window the X
// server gave it to, active or not: an open popup's, else the focus widget of
// the program's window on top.
QWidget *keyTarget()
{
    QWidget *top = QApplication::activePopupWidget();
    if (!top) {
        top = QApplication::activeModalWidget();
        // A dialog the server does not show yet takes no key, nor does the
        // window it blocks.
        if (top && !(top->windowHandle() && top->windowHandle()->isExposed()))
            return nullptr;
    }
    if (!top)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QMainWindow"))
                top = w;
    if (!top)
        return nullptr;
    return top->focusWidget() ? top->focusWidget() : top;
}

// A widget by its name, else by its class (two unnamed ones alike are told
// apart by their order of coming).
QString nameOf(const QWidget *W)
{
    return W->objectName().isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : W->objectName();
}

void startProbe()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    app->installEventFilter(new TProbe);
    // Without a window manager no window is ever active, and Qt tells no
    // focus change: the target is looked at as the program runs.
    auto *keys = new QTimer(app);
    QObject::connect(keys, &QTimer::timeout, app, [] {
        static QPointer<QWidget> last;
        static QString lastRow;
        QWidget *now = keyTarget();
        if (now && now != last)
            say(QStringLiteral("keys ") + nameOf(now));
        const auto *list = qobject_cast<QAbstractItemView *>(now);
        const QString row = list ? list->currentIndex().data().toString().simplified() : QString();
        if (!row.isEmpty() && (now != last || row != lastRow))
            say(QStringLiteral("row ") + row);
        last = now;
        lastRow = row;
    });
    keys->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

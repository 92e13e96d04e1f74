#include "ui/FormSaveWidget.h"
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindowStateChangeEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace {
constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// The form's rectangle as it was minimised from the normal state, kept on
// the form till it is normal again or Qt keeps bounds of its own.
const char *const kNormalBounds = "FormSaveNormalBounds";

// Notes the bounds a form returns to as the window system minimises it from
// the normal state: Qt keeps normal bounds only for a form that goes from
// there to maximised or full screen, none for one a window manager maximises
// while it is minimised, or maximises and minimises in one go.
class TNormalBoundsNote : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        if (E->type() != QEvent::WindowStateChange)
            return false;
        auto *form = static_cast<QWidget *>(Watched);
        const Qt::WindowStates now = form->windowState() & kNotNormal;
        if (static_cast<QWindowStateChangeEvent *>(E)->oldState() & kNotNormal) {
            if (!now)
                form->setProperty(kNormalBounds, QVariant());
        } else {
            form->setProperty(kNormalBounds, now == Qt::WindowMinimized ? QVariant(form->geometry()) : QVariant());
        }
        return false;
    }
};

void noteNormalBounds(QWidget *Form1)
{
    const QString name = QLatin1String(kNormalBounds);
    if (Form1->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *note = new TNormalBoundsNote(Form1);
    note->setObjectName(name);
    Form1->installEventFilter(note);
}

bool isSizeable(const QWidget *w)
{
    return w->minimumSize() != w->maximumSize();
}

// A minimised window is kept as the state it goes back to, by the maximised or
// full-screen flag beside the minimised one: a start never shows no window.
int stateNumber(Qt::WindowStates s)
{
    if (s & Qt::WindowFullScreen)
        return 3;
    if (s & Qt::WindowMaximized)
        return 2;
    return 0;
}

Qt::WindowStates stateOf(int n)
{
    switch (n) {
    case 2:
        return Qt::WindowMaximized;
    case 3:
        return Qt::WindowFullScreen;
    default:
        return Qt::WindowNoState;
    }
}

// Every screen's geometry, the primary first.
QList<QRect> screenRects()
{
    QList<QRect> rects;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        rects << primary->geometry();
    for (const QScreen *s : QGuiApplication::screens())
        if (s != primary)
            rects << s->geometry();
    return rects;
}
}

QString FormSaveName(const QWidget *Form1)
{
    const QString n = Form1->objectName();
    return n.isEmpty() ? QString::fromLatin1(Form1->metaObject()->className()) : n;
}

void FormSaveStart(const TVadFormSave &Keeper, QWidget *Form1)
{
    if (!Form1)
        return;
    noteNormalBounds(Form1);
    if (!Keeper.FileExists())
        Form1->setWindowState(Qt::WindowMaximized);
}

// The bounds are the form's own rectangle (geometry, not pos, which is the
// frame's corner): Qt places it by that rectangle whatever frame a window
// manager draws round it, so each start puts it back where the last one left
// it instead of a frame's height further up.
void FormSaveLoad(const TVadFormSave &Keeper, QWidget *Form1)
{
    if (!Form1)
        return;
    noteNormalBounds(Form1);
    if (!Keeper.FileExists())
        return;
    const Qt::WindowStates before = Form1->windowState();
    const QRect now = Form1->geometry();
    TFormPos pos{now.x(), now.y(), now.width(), now.height(), stateNumber(before)};
    const bool sizeable = isSizeable(Form1);
    Keeper.LoadPos(FormSaveName(Form1), pos, sizeable);
    // Bounds first, on the normal window, then the state: a maximised window
    // keeps the stored bounds to return to. Full screen by the options stays.
    if (before != Qt::WindowNoState)
        Form1->setWindowState(Qt::WindowNoState);
    Form1->setGeometry(FormPosPlace(pos, screenRects(), now.size()));
    Form1->setWindowState(sizeable ? stateOf(pos.WindowState) | (before & Qt::WindowFullScreen) : before);
}

void FormFollowWindowState(QWidget *Form1)
{
    const QWindow *window = Form1 ? Form1->windowHandle() : nullptr;
    if (!window || !(Form1->windowState() & Qt::WindowMinimized) || !(window->windowStates() & Qt::WindowMinimized))
        return;
    const Qt::WindowStates flags = kNotNormal & ~Qt::WindowMinimized;
    // The window's own state, in force already: setting it asks nothing of
    // the window system.
    const Qt::WindowStates whole = (Form1->windowState() & ~flags) | (window->windowStates() & flags);
    if (whole != Form1->windowState())
        Form1->setWindowState(whole);
}

bool FormSaveSave(const TVadFormSave &Keeper, QWidget *Form1)
{
    if (!Form1)
        return false;
    FormFollowWindowState(Form1);
    const Qt::WindowStates state = Form1->windowState();
    QRect r = Form1->geometry();
    // A maximised, full-screen or minimised window keeps the bounds it returns
    // to: those noted as it was minimised where Qt has none.
    if ((state & kNotNormal) && Form1->isWindow()) {
        const QRect noted = Form1->property(kNormalBounds).toRect();
        if (!noted.isEmpty())
            r = noted;
        else if (!Form1->normalGeometry().isEmpty())
            r = Form1->normalGeometry();
    }
    return Keeper.SavePos(FormSaveName(Form1), TFormPos{r.x(), r.y(), r.width(), r.height(), stateNumber(state)});
}

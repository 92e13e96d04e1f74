#include "ui/FormSaveWidget.h"
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindowStateChangeEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace {
constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// The form's rectangle as it was minimised from the normal state, kept on
// the form till it is normal again or Qt keeps bounds of its own.
const char *const kNormalBounds = "FormSaveNormalBounds";

// The form's state made whole (FormFollowWindowState), not set.
Qt::WindowStates wholeState(const QWidget *Form1)
{
    const Qt::WindowStates state = Form1->windowState();
    const QWindow *window = Form1->windowHandle();
    if (!window || !(state & Qt::WindowMinimized) || !(window->windowStates() & Qt::WindowMinimized))
        return state;
    const Qt::WindowStates flags = kNotNormal & ~Qt::WindowMinimized;
    return (state & ~flags) | (window->windowStates() & flags);
}

// The bounds a form in State returns to: while it is not normal, those noted
// as it was minimised where Qt has none.
QRect returnBounds(const QWidget *Form1, Qt::WindowStates State)
{
    if ((State & kNotNormal) && Form1->isWindow()) {
        const QRect noted = Form1->property(kNormalBounds).toRect();
        if (!noted.isEmpty())
            return noted;
        if (!Form1->normalGeometry().isEmpty())
            return Form1->normalGeometry();
    }
    return Form1->geometry();
}

// Bounds first, on the normal window, then the state: a maximised window
// keeps Bounds to return to.
void place(QWidget *Form1, const QRect &Bounds, Qt::WindowStates State)
{
    if (Form1->windowState() != Qt::WindowNoState)
        Form1->setWindowState(Qt::WindowNoState);
    Form1->setGeometry(Bounds);
    Form1->setWindowState(State);
}

// Notes the bounds a form returns to as the window system minimises it from
// the normal state: Qt keeps normal bounds only for a form that goes from
// there to maximised or full screen, none for one a window manager maximises
// while it is minimised, or maximises and minimises in one go. Keeps the
// form's state and normal bounds across a native window made anew (the first
// browser in a window makes Qt build it again for another kind of surface:
// its X window changes): Qt shows the new one normal at the maximised
// rectangle, which a window manager would then keep as the user's.
class TFormStateNote : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        auto *form = static_cast<QWidget *>(Watched);
        switch (E->type()) {
        case QEvent::WindowStateChange: {
            const Qt::WindowStates now = form->windowState() & kNotNormal;
            if (static_cast<QWindowStateChangeEvent *>(E)->oldState() & kNotNormal) {
                if (!now)
                    form->setProperty(kNormalBounds, QVariant());
            } else {
                form->setProperty(kNormalBounds,
                                  now == Qt::WindowMinimized ? QVariant(form->geometry()) : QVariant());
            }
            break;
        }
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent *>(E)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
                const Qt::WindowStates state = wholeState(form) & kNotNormal;
                FLost = {true, state, returnBounds(form, state)};
            }
            break;
        case QEvent::WinIdChange:
            // The new window made, not shown yet: it takes the state as
            // the first did at the start, before it is mapped.
            if (FLost.Pending && form->internalWinId() && form->windowHandle()) {
                const TLost lost = FLost;
                FLost = {};
                if ((form->windowHandle()->windowStates() & kNotNormal) != lost.State)
                    place(form, lost.Bounds, lost.State);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The state and the bounds of a native window about to go.
    struct TLost {
        bool Pending = false;
        Qt::WindowStates State;
        QRect Bounds;
    } FLost;
};

void noteFormState(QWidget *Form1)
{
    const QString name = QLatin1String(kNormalBounds);
    if (Form1->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *note = new TFormStateNote(Form1);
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
    noteFormState(Form1);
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
    noteFormState(Form1);
    if (!Keeper.FileExists())
        return;
    const Qt::WindowStates before = Form1->windowState();
    const QRect now = Form1->geometry();
    TFormPos pos{now.x(), now.y(), now.width(), now.height(), stateNumber(before)};
    const bool sizeable = isSizeable(Form1);
    Keeper.LoadPos(FormSaveName(Form1), pos, sizeable);
    // Full screen by the options stays.
    place(Form1, FormPosPlace(pos, screenRects(), now.size()),
          sizeable ? stateOf(pos.WindowState) | (before & Qt::WindowFullScreen) : before);
}

void FormFollowWindowState(QWidget *Form1)
{
    // The window's own state, in force already: setting it asks nothing of
    // the window system.
    if (Form1 && wholeState(Form1) != Form1->windowState())
        Form1->setWindowState(wholeState(Form1));
}

bool FormSaveSave(const TVadFormSave &Keeper, QWidget *Form1)
{
    if (!Form1)
        return false;
    FormFollowWindowState(Form1);
    const Qt::WindowStates state = Form1->windowState();
    // A maximised, full-screen or minimised window keeps the bounds it returns to.
    const QRect r = returnBounds(Form1, state);
    return Keeper.SavePos(FormSaveName(Form1), TFormPos{r.x(), r.y(), r.width(), r.height(), stateNumber(state)});
}

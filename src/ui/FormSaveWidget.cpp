#include "ui/FormSaveWidget.h"
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace {
bool isSizeable(const QWidget *w)
{
    return w->minimumSize() != w->maximumSize();
}

int stateNumber(Qt::WindowStates s)
{
    if (s & Qt::WindowFullScreen)
        return 3;
    if (s & Qt::WindowMaximized)
        return 2;
    if (s & Qt::WindowMinimized)
        return 1;
    return 0;
}

Qt::WindowStates stateOf(int n)
{
    switch (n) {
    case 1:
        return Qt::WindowMinimized;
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
    if (Form1 && !Keeper.FileExists())
        Form1->setWindowState(Qt::WindowMaximized);
}

// The bounds are the form's own rectangle (geometry, not pos, which is the
// frame's corner): Qt places it by that rectangle whatever frame a window
// manager draws round it, so each start puts it back where the last one left
// it instead of a frame's height further up.
void FormSaveLoad(const TVadFormSave &Keeper, QWidget *Form1)
{
    if (!Form1 || !Keeper.FileExists())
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

bool FormSaveSave(const TVadFormSave &Keeper, const QWidget *Form1)
{
    if (!Form1)
        return false;
    const int state = stateNumber(Form1->windowState());
    QRect r = Form1->geometry();
    // A maximised, full-screen or minimised window keeps the bounds it returns to.
    if (state != 0 && Form1->isWindow() && !Form1->normalGeometry().isEmpty())
        r = Form1->normalGeometry();
    return Keeper.SavePos(FormSaveName(Form1), TFormPos{r.x(), r.y(), r.width(), r.height(), state});
}

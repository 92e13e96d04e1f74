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
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    if (s & Qt::WindowMinimized)
        return 1;
    return 0;
}

Qt::WindowState stateOf(int n)
{
    return n == 2 ? Qt::WindowMaximized : (n == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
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

void FormSaveLoad(const TVadFormSave &Keeper, QWidget *Form1)
{
    if (!Form1 || !Keeper.FileExists())
        return;
    TFormPos pos{Form1->x(), Form1->y(), Form1->width(), Form1->height(), stateNumber(Form1->windowState())};
    const int curWidth = pos.Width, curHeight = pos.Height;
    const bool sizeable = isSizeable(Form1);
    Keeper.LoadPos(FormSaveName(Form1), pos, sizeable);
    bool centred = false;
    const QScreen *screen = Form1->screen() ? Form1->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize s = screen->size();
        if (!FormPosFits(pos, s.width(), s.height())) {
            int left, top;
            FormPosCentre(s.width(), s.height(), curWidth, curHeight, left, top);
            Form1->move(left, top);
            centred = true;
        }
    }
    // Bounds first, then the state: a maximised window keeps the stored normal bounds.
    if (!centred) {
        Form1->move(pos.Left, pos.Top);
        Form1->resize(pos.Width, pos.Height);
    }
    if (sizeable)
        Form1->setWindowState(stateOf(pos.WindowState));
}

bool FormSaveSave(const TVadFormSave &Keeper, const QWidget *Form1)
{
    if (!Form1)
        return false;
    const int state = stateNumber(Form1->windowState());
    QRect r(Form1->pos(), Form1->size());
    // A maximised or minimised window keeps the bounds it returns to.
    if (state != 0 && Form1->isWindow() && !Form1->normalGeometry().isEmpty())
        r = Form1->normalGeometry();
    return Keeper.SavePos(FormSaveName(Form1), TFormPos{r.x(), r.y(), r.width(), r.height(), state});
}

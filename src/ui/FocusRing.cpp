#include "ui/FocusRing.h"
#include "ui/StylesHelper.h"
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

namespace {
// Drawn over its parent, the focused widget, and under nothing of it.
class TFocusRing : public QWidget {
public:
    explicit TFocusRing(QWidget *Parent) : QWidget(Parent)
    {
        setObjectName(QStringLiteral("FocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A toggle shows the frame only while chosen: its style sheet marks it otherwise.
        if (const auto *b = qobject_cast<const QPushButton *>(parentWidget()); b && !b->isChecked())
            return;
        QPainter p(this);
        PaintFocusFrame(p, rect(), palette());
    }
};

// A button that stays chosen: chosen, its face is the style's chosen fill, and
// the frame lies over it so that both show.
bool isToggle(const QWidget *W)
{
    const auto *b = qobject_cast<const QPushButton *>(W);
    return b && b->isCheckable();
}

// Whether W takes the frame when it has the focus.
bool needsFocusRing(const QWidget *W)
{
    // A widget of Qt's plain class paints nothing of the focus; nor does the
    // surface a browser page is shown on.
    return W && !W->isWindow() &&
           (W->metaObject() == &QWidget::staticMetaObject || W->inherits("QQuickWidget") ||
            qobject_cast<const QToolButton *>(W) || qobject_cast<const QAbstractSlider *>(W) ||
            qobject_cast<const QTabBar *>(W) || isToggle(W));
}

class TFocusFollower : public QObject {
public:
    explicit TFocusFollower(QObject *Parent) : QObject(Parent)
    {
        // After the event that moved the focus: nothing appears under a press
        // while it is delivered.
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *) {
            QMetaObject::invokeMethod(this, [this] { follow(QApplication::focusWidget()); }, Qt::QueuedConnection);
        });
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == FTarget && FRing) {
            switch (Event->type()) {
            case QEvent::Resize:
                FRing->setGeometry(FTarget->rect());
                break;
            case QEvent::ChildAdded: // a child that came later stays under the frame
                FRing->raise();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void follow(QWidget *Now)
    {
        if (FTarget)
            FTarget->removeEventFilter(this);
        FTarget = needsFocusRing(Now) ? Now : nullptr;
        if (!FTarget) {
            if (FRing)
                FRing->hide();
            return;
        }
        if (!FRing)
            FRing = new TFocusRing(FTarget);
        else if (FRing->parentWidget() != FTarget)
            FRing->setParent(FTarget);
        FRing->setGeometry(FTarget->rect());
        FRing->raise();
        FRing->show();
        FTarget->installEventFilter(this);
    }

    QPointer<QWidget> FTarget;
    QPointer<TFocusRing> FRing; // goes with the widget it was last on
};
} // namespace

void PaintFocusFrame(QPainter &P, const QRect &R, const QPalette &Pal)
{
    const QColor outside =
        QColor::fromRgba(ActiveStyle.Colors.value(QStringLiteral("focus"), Pal.color(QPalette::WindowText).rgba()));
    const QColor inside =
        QColor::fromRgba(ActiveStyle.Colors.value(QStringLiteral("focusinside"), Pal.color(QPalette::Window).rgba()));
    const auto frame = [&P](const QRect &F, int W, const QColor &C) {
        P.fillRect(QRect(F.left(), F.top(), F.width(), W), C);
        P.fillRect(QRect(F.left(), F.bottom() - W + 1, F.width(), W), C);
        P.fillRect(QRect(F.left(), F.top() + W, W, F.height() - 2 * W), C);
        P.fillRect(QRect(F.right() - W + 1, F.top() + W, W, F.height() - 2 * W), C);
    };
    frame(R, 2, outside);
    frame(R.adjusted(2, 2, -2, -2), 1, inside);
}

void InstallFocusRing()
{
    if (!qApp || qApp->property("VadFocusRing").toBool())
        return;
    qApp->setProperty("VadFocusRing", true);
    new TFocusFollower(qApp);
}

/*
 * Hosts dialog content in a scroll area and shifts it when the on-screen keyboard would cover the
 * focused control. Keyboard signals store the keyboard's rectangle in client coordinates, and both
 * they and focus changes lead to UpdateKBBounds. That either enlarges and scrolls the content or
 * falls back to RestorePosition, which returns to the top and lets the scroll area size the
 * content again.
 */
#include "ui/InputForm.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

TInputForm::TInputForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("InputForm"));
    resize(320, 460);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->addWidget(VertScrollBox1);
    MainLayout1 = new QWidget;
    MainLayout1->setObjectName(QStringLiteral("MainLayout1"));
    VertScrollBox1->setWidget(MainLayout1);
    FFocusConn = QObject::connect(qApp, &QApplication::focusChanged, this, [this] { FormFocusChanged(); });
    if (QInputMethod *im = QGuiApplication::inputMethod()) {
        // Serves both signals, so the state comes out the same whichever of visibility and
        // rectangle changes first.
        auto update = [this, im] {
            if (im->isVisible())
                FormVirtualKeyboardShown(true, im->keyboardRectangle().toRect());
            else
                FormVirtualKeyboardHidden();
        };
        FRectConn = QObject::connect(im, &QInputMethod::keyboardRectangleChanged, this, update);
        FVisibleConn = QObject::connect(im, &QInputMethod::visibleChanged, this, update);
    }
}

TInputForm::~TInputForm()
{
    // The base destructors delete the child widgets, which can move the focus; a slot still
    // connected would then run on a form already half destroyed.
    QObject::disconnect(FFocusConn);
    QObject::disconnect(FRectConn);
    QObject::disconnect(FVisibleConn);
}

void TInputForm::showEvent(QShowEvent *E)
{
    // The forms are designed in Traditional Chinese.
    if (VadLang && VadLang->LangID() != 0)
        VadLang->Translate(this);
    QDialog::showEvent(E);
}

void TInputForm::resizeEvent(QResizeEvent *E)
{
    QDialog::resizeEvent(E);
    RestorePosition();
}

void TInputForm::FormVirtualKeyboardShown(bool KeyboardVisible, const QRect &Bounds)
{
    if (KeyboardVisible)
        FKBBounds = QRect(mapFromGlobal(Bounds.topLeft()), mapFromGlobal(Bounds.bottomRight()));
    UpdateKBBounds();
}

void TInputForm::FormVirtualKeyboardHidden()
{
    FKBBounds = QRect();
    FNeedOffset = false;
    RestorePosition();
}

void TInputForm::FormFocusChanged()
{
    UpdateKBBounds();
}

int TInputForm::CalcContentBoundsProc(int ContentBottom) const
{
    // The added height gives the scroll bar room for the part the keyboard covers: with a viewport
    // of 460 and the keyboard at 260 the content becomes 660, so it can scroll by 200.
    if (FNeedOffset && FKBBounds.top() > 0)
        return std::max(ContentBottom, 2 * VertScrollBox1->viewport()->height() - FKBBounds.top());
    return ContentBottom;
}

void TInputForm::UpdateKBBounds()
{
    FNeedOffset = false;
    QWidget *f = QApplication::focusWidget();
    if (f && !FKBBounds.isEmpty() && MainLayout1->isAncestorOf(f)) {
        const QRect r(f->mapTo(MainLayout1, QPoint(0, 0)), f->size());
        // Content and client coordinates agree before scrolling.
        if (r.intersects(FKBBounds) && r.bottom() + 1 > FKBBounds.top()) {
            // Must be set before CalcContentBoundsProc is called below, which otherwise returns
            // the height unchanged.
            FNeedOffset = true;
            // The content keeps its height so it can scroll.
            VertScrollBox1->setWidgetResizable(false);
            MainLayout1->resize(VertScrollBox1->viewport()->width(),
                                std::max(MainLayout1->height(), CalcContentBoundsProc(MainLayout1->height())));
            // Lets the scroll bar take up its new range; a value set before that would be cut to
            // the old one.
            QCoreApplication::processEvents();
            // QRect's bottom is the last row inside, hence the 1. A control ending at 400 with the
            // keyboard at 260 scrolls by 184 and ends at 216, 44 above the keyboard.
            VertScrollBox1->verticalScrollBar()->setValue(r.bottom() + 1 - FKBBounds.top() + 44);
            return;
        }
    }
    RestorePosition();
}

void TInputForm::RestorePosition()
{
    // The pointer is null until the constructor has made the scroll area.
    if (!VertScrollBox1)
        return;
    VertScrollBox1->verticalScrollBar()->setValue(0);
    VertScrollBox1->setWidgetResizable(true);
}

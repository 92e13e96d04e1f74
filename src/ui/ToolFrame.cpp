/*
 * Builds a dialog frame with a tool bar above a client area, and makes Enter in a one-line field
 * act as its OK button. The constructor stacks the parts in PanelBox, where AddBottomBar appends
 * further bars. For Enter, keyPressEvent only arms a filter on the focused field; the click comes
 * when that filter sees the key released. Both a real click and this one reach OkButtonAction
 * through the button's clicked signal.
 */
#include "ui/ToolFrame.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>

void SetToolBarGlyphs(QPushButton *Ok, QPushButton *Cancel)
{
    Ok->setProperty("toolGlyph", QStringLiteral("ok"));
    Cancel->setProperty("toolGlyph", QStringLiteral("cancel"));
}

TVadToolFrame::TVadToolFrame(TFrameShowType Kind, float DesignWidth, float DesignHeight)
    : TVadFrame(Kind, DesignWidth, DesignHeight)
{
    PanelBox = new QVBoxLayout(DialogPanel);
    PanelBox->setContentsMargins(0, 0, 0, 0);
    PanelBox->setSpacing(0);
    TopToolBar = new QWidget(DialogPanel);
    TopToolBar->setObjectName(QStringLiteral("TopToolBar"));
    TopToolBar->setFixedHeight(48);
    TopToolBarLayout = new QHBoxLayout(TopToolBar);
    TopToolBarLayout->setContentsMargins(0, 0, 0, 0);
    CancelButton = new QPushButton(QStringLiteral("ㄨ"), TopToolBar);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(48, 48);
    OkButton = new QPushButton(QStringLiteral("✓"), TopToolBar);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setFixedSize(48, 48);
    SetToolBarGlyphs(OkButton, CancelButton);
    // The base frame's label moves into the tool bar; its stretch of 1 there takes the spare width
    // and keeps OK at the right edge.
    CaptionLabel->setParent(TopToolBar);
    TopToolBarLayout->addWidget(CancelButton);
    TopToolBarLayout->addWidget(CaptionLabel, 1);
    TopToolBarLayout->addWidget(OkButton);
    PanelBox->addWidget(TopToolBar);
    ClientLayout = new QWidget(DialogPanel);
    ClientLayout->setObjectName(QStringLiteral("ClientLayout"));
    ClientBox = new QVBoxLayout(ClientLayout);
    ClientBox->setContentsMargins(0, 0, 0, 0);
    ClientBox->setSpacing(0);
    PanelBox->addWidget(ClientLayout, 1);
    // The virtual call is resolved at click time, so a derived dialog's override of OkButtonAction
    // is reached although the connection is made in this constructor.
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonAction(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

void TVadToolFrame::ShowCommon(const QString &Caption, const TNotify &DoClose1)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FinishShow();
}

QWidget *TVadToolFrame::AddBottomBar(const char *Name, int Height)
{
    auto *bar = new QWidget(DialogPanel);
    bar->setObjectName(QLatin1String(Name));
    bar->setFixedHeight(Height);
    // Bars stack downwards in the order they are added; the client area alone has stretch, so it
    // gives up the height.
    PanelBox->addWidget(bar);
    return bar;
}

namespace {
bool isEnter(const QKeyEvent *E)
{
    return E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
}

// A one-line field: a text field (not a list's own, in an editable combo
// box, which keeps Enter) or a number box.
bool isOneLineField(const QWidget *W)
{
    return W && ((qobject_cast<const QLineEdit *>(W) && !qobject_cast<const QComboBox *>(W->parentWidget())) ||
                 qobject_cast<const QAbstractSpinBox *>(W));
}

// Watches the field Enter went down in for the key's release, which the
// field itself takes.
class TEnterRelease : public QObject {
public:
    TEnterRelease(QObject *Parent, std::function<void(QObject *Field)> Done) : QObject(Parent), FDone(std::move(Done)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        if (E->type() != QEvent::KeyRelease || !isEnter(static_cast<QKeyEvent *>(E)))
            return false;
        // A held key can send auto-repeat releases; these are swallowed and the wait goes on. The
        // real release removes the filter before FDone runs, so one press gives at most one call.
        if (!static_cast<QKeyEvent *>(E)->isAutoRepeat()) {
            Watched->removeEventFilter(this);
            FDone(Watched);
        }
        return true;
    }

private:
    std::function<void(QObject *Field)> FDone;
};
}

bool TVadToolFrame::EnterPressesOk(const QWidget *W) const
{
    return isOneLineField(W);
}

void TVadToolFrame::keyPressEvent(QKeyEvent *E)
{
    // A field hands on the Enter it does not use.
    QWidget *on = QApplication::focusWidget();
    if (isEnter(E) && on && isAncestorOf(on) && EnterPressesOk(on)) {
        E->accept();
        // Repeats of a held Enter are accepted but do nothing, as the first press has already
        // armed the filter.
        if (E->isAutoRepeat())
            return;
        if (!FEnterRelease)
            FEnterRelease = new TEnterRelease(this, [this](QObject *Field) {
                // Things may have changed between press and release: OK is clicked only if the
                // focus is still in the same field, the button can be used and the frame is not
                // closing.
                if (Field == QApplication::focusWidget() && OkButton && OkButton->isVisible() &&
                    OkButton->isEnabled() && !IsClosing())
                    OkButton->click();
            });
        // One filter object serves the whole dialog, created at the first Enter and put on
        // whichever field has the focus.
        on->removeEventFilter(FEnterRelease);
        on->installEventFilter(FEnterRelease);
        return;
    }
    TVadFrame::keyPressEvent(E);
}

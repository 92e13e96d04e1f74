/*
 * Edits a multi-line text that Init puts in, and brings up the on-screen keyboard when the editor
 * is tapped.
 */
#include "script/dialogs/InputMemo.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextEdit>

TInputMemoFrame::TInputMemoFrame() : TVadToolFrame(TFrameShowType::Margin, 500, 400)
{
    FrameShowData.SetMargin(0.05f);
    TextMemo = new QPlainTextEdit(ClientLayout);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    ClientBox->addWidget(TextMemo, 1);
    // A scroll area gets its mouse events on the viewport, so a filter on TextMemo itself would
    // miss the taps.
    TextMemo->viewport()->installEventFilter(this);
}

void TInputMemoFrame::Init(const QString &Caption1, const QString &Str)
{
    SetCaption(Caption1);
    TextMemo->setPlainText(Str);
}

void TInputMemoFrame::TextMemoClick()
{
    // A null VKHandler counts as no keyboard showing.
    if (!(VKHandler && VKHandler->IsKeyboardShow))
        ShowVirtualKeyboard(TextMemo);
}

bool TInputMemoFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == TextMemo->viewport() && Event->type() == QEvent::MouseButtonRelease)
        TextMemoClick();
    return TVadToolFrame::eventFilter(Watched, Event);
}

/*
 * Adds a one-line text field to the message dialog and wraps it in calls that wait for the answer.
 * RunInputQuery goes through RunTypedQuery, which opens the frame with RunModalFrame and copies
 * the field's text out as the frame closes.
 */
#include "ui/InputQueryFrame.h"
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <algorithm>

namespace {
constexpr int kEditHeight = 36;
constexpr int kGap = 8;
}

TInputQueryFrame::TInputQueryFrame()
{
    ValueEdit = new QLineEdit(DialogPanel);
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    QObject::connect(ValueEdit, &QLineEdit::returnPressed, this, [this] { OkButtonClick(); });
}

void TInputQueryFrame::ShowFrame(const QString &Caption, const QString &Value, const TNotify &DoClose1)
{
    ValueEdit->setText(Value);
    TMessageDlgFrame::ShowFrame(Caption, DoClose1, TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel,
                                140 + kEditHeight + kGap);
    ValueEdit->selectAll();
    TakeFocus(ValueEdit);
}

void TInputQueryFrame::FrameResize()
{
    TMessageDlgFrame::FrameResize();
    // The field under the caption, above the buttons.
    auto *scroll = DialogPanel->findChild<QScrollArea *>(QStringLiteral("CaptionScroll"));
    if (!scroll)
        return;
    // The cut is taken from the geometry the base has just set. A caption area 100 high shrinks to
    // 56; the field takes 36 below it, with 4 free above and 4 below.
    QRect r = scroll->geometry();
    r.setHeight(std::max(0, r.height() - kEditHeight - kGap));
    scroll->setGeometry(r);
    ValueEdit->setGeometry(r.left(), r.bottom() + 1 + kGap / 2, r.width(), kEditHeight);
}

bool RunTypedQuery(const QString &Caption, const QString &Value, bool Password, QString &Typed)
{
    auto *q = new TInputQueryFrame;
    q->ValueEdit->setEchoMode(Password ? QLineEdit::Password : QLineEdit::Normal);
    Typed = Value;
    const int result = RunModalFrame(
        q,
        [&](const TVadFrame::TNotify &Done) {
            q->ShowFrame(Caption, Value, [&Typed, Done](TVadFrame *Sender) {
                // Read before Done reports the close, and on either answer; the result code alone
                // tells 確定 from 取消.
                Typed = static_cast<TInputQueryFrame *>(Sender)->ValueEdit->text();
                Done(Sender);
            });
        },
        [q] { q->CancelButtonClick(); });
    return result == mrOk;
}

bool RunInputQuery(const QString &Caption, QString &Value)
{
    // A local takes the text because RunTypedQuery overwrites it on 取消 too, while Value must then
    // stay as it was.
    QString typed;
    if (!RunTypedQuery(Caption, Value, false, typed))
        return false;
    Value = typed;
    return true;
}

/*
 * Builds the bars of a record list and switches their look between the modes. DBFrameTop and
 * DBButtonBar create the widgets through DBBarButton, and SetDBFuncCheckable must run before
 * ShowDBFuncType can mark the current mode's button. The mode itself is not stored here: each call
 * receives it from the caller.
 */
#include "app/DBFuncBars.h"

#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "ui/Frame.h"
#include "ui/Toast.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

struct TModeToast {
    const char *Key;
    QRgb Color;
};
// By TDBFuncType: Del, Edit, Sel, Next.
constexpr TModeToast ModeToasts[] = {
    {"DBDelMsg", 0xFFA52A2A}, {"DBEditMsg", 0xFF00008B}, {"DBSelMsg", 0xFF006400}, {"DBNextMsg", ToastNoteColor}};

} // namespace

QPushButton *DBBarButton(QWidget *Parent, const QString &Text, QHBoxLayout *L)
{
    auto *b = new QPushButton(Text, Parent);
    L->addWidget(b);
    return b;
}

QVBoxLayout *DBFrameTop(TVadFrame &Frame, QHBoxLayout *&TopBar)
{
    auto *v = new QVBoxLayout(Frame.DialogPanel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *top = new QWidget(Frame.DialogPanel);
    top->setFixedHeight(48);
    TopBar = new QHBoxLayout(top);
    Frame.CancelButton = DBBarButton(top, QStringLiteral("\u2190"), TopBar);
    Frame.CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // The frame's existing caption label moves into the bar, so it must have been created before
    // this call.
    Frame.CaptionLabel->setParent(top);
    TopBar->addWidget(Frame.CaptionLabel, 1);
    v->addWidget(top);
    TVadFrame *f = &Frame;
    // With the frame as context object, the connection ends when the frame is destroyed and the
    // captured pointer is not used after that.
    QObject::connect(Frame.CancelButton, &QPushButton::clicked, &Frame, [f] { f->CancelButtonClick(); });
    return v;
}

QWidget *DBButtonBar(QWidget *Parent, std::initializer_list<std::pair<QPushButton **, const char16_t *>> Buttons)
{
    auto *bar = new QWidget(Parent);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    for (const auto &[b, text] : Buttons)
        *b = DBBarButton(bar, QString::fromUtf16(text), h);
    return bar;
}

void SetDBFuncCheckable(const TDBFuncButtons &B)
{
    // setChecked has no effect on a button that is not checkable.
    for (QPushButton *b : {B.Sel, B.Edit, B.Del, B.Next})
        b->setCheckable(true);
}

void ShowDBFuncType(TDBFuncType T, const TDBFuncButtons &B, QListWidget *List)
{
    const bool sel = T == TDBFuncType::Sel;
    B.Bar->setVisible(!sel);
    B.SelBar->setVisible(sel);
    B.Sel->setChecked(sel);
    B.Edit->setChecked(T == TDBFuncType::Edit);
    B.Del->setChecked(T == TDBFuncType::Del);
    B.Next->setChecked(T == TDBFuncType::Next);
    for (int k = 0; k < List->count(); ++k) {
        QListWidgetItem *it = List->item(k);
        // Only items without a check mark get one, so showing the select mode again keeps the
        // ticks already set. In the other modes an invalid value removes the box itself, and the
        // ticks are lost with it.
        if (sel && !it->data(Qt::CheckStateRole).isValid())
            it->setCheckState(Qt::Unchecked);
        else if (!sel)
            it->setData(Qt::CheckStateRole, QVariant());
    }
}

QRgb DBFuncColor(TDBFuncType T, QRgb Other)
{
    // Select falls through to Other just as next does.
    return T == TDBFuncType::Del ? 0xFFFF0000 : T == TDBFuncType::Edit ? 0xFF0000FF : Other;
}

void DBFuncToast(TDBFuncType T, QWidget *Parent)
{
    const TModeToast &t = ModeToasts[size_t(T)];
    VadToast(Translate(QLatin1String(t.Key)), t.Color, Parent);
}

void TickAll(QListWidget *List, bool On)
{
    // Setting a state also creates the check box on an item that had none, so outside the select
    // mode this would bring the boxes back.
    for (int k = 0; k < List->count(); ++k)
        List->item(k)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
}

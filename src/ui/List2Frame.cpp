/*
 * Shows two lists of stars next to each other in a tool frame. For input type 0, ShowFrame refills
 * both through fillStars, each with its own translated pattern and symbol string, so earlier rows
 * and selections are dropped.
 */
#include "ui/List2Frame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "ui/FrameworkAdd.h"
#include "ui/UiSettings.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>

namespace {
constexpr QRgb kYellow = 0xFFFFFF00;

// Makes ten rows: row 0 is the automatic choice and row n takes the n-th character of Symbols. A
// short string still gives ten rows: with "abc", row 3 shows c and rows 4 to 9 have an empty
// symbol.
void fillStars(QListWidget *List, const QString &Key, const QString &Symbols)
{
    // Holds back painting while the rows are replaced; it must be switched on again at the end or
    // the list stays frozen.
    List->setUpdatesEnabled(false);
    List->clear();
    if (UiSettings.IsStyleLight)
        SetStyleColor(List, kYellow);
    const QString fmt = Translate(Key);
    List->addItem(VadFormat(fmt, {Translate(QStringLiteral("Auto"))}));
    for (int i = 0; i < 9; ++i)
        List->addItem(VadFormat(fmt, {Symbols.mid(i, 1)}));
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setTextAlignment(Qt::AlignCenter);
    List->setUpdatesEnabled(true);
}
}

TList2Frame::TList2Frame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("List2Frame"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    ListView1 = new QListWidget(ClientLayout);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView2 = new QListWidget(ClientLayout);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    // Each list takes half the panel.
    row->addWidget(ListView1, 1);
    row->addWidget(ListView2, 1);
    ClientBox->addLayout(row);
    if (VadLang)
        VadLang->Translate(this);
}

void TList2Frame::ShowFrame(const QString &Caption, const TNotify &DoClose1, int InputType1,
                            const QString &SeatNumSymbol, const QString &TowardNumSymbol)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    AniIndicatorHide();
    InputType = InputType1;
    if (InputType == 0) {
        fillStars(ListView1, QStringLiteral("SeatStar"), SeatNumSymbol);
        fillStars(ListView2, QStringLiteral("TowardStar"), TowardNumSymbol);
    }
}

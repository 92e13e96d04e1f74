#include "script/catalogue/ProgFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <algorithm>

namespace {
QToolButton *arrow(QWidget *Parent, const char *Name, Qt::ArrowType Type)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setArrowType(Type);
    return b;
}
}

TProgFrame::TProgFrame() : TVadToolFrame(TFrameShowType::FixSize, 800, 600)
{
    setObjectName(QStringLiteral("ProgFrame"));
    Tag = 102; // shrunk above the on-screen keyboard
    DialogPanel->setProperty("Tag", 102);
    DialogPanel->resize(800, 600);
    auto *split = new QSplitter(Qt::Horizontal, ClientLayout);
    TreeView1 = new QTreeWidget(split);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto *memos = new QSplitter(Qt::Vertical, split);
    ProgMemo = new QPlainTextEdit(memos);
    ProgMemo->setObjectName(QStringLiteral("ProgMemo"));
    DocMemo = new QPlainTextEdit(memos);
    DocMemo->setObjectName(QStringLiteral("DocMemo"));
    ClientBox->addWidget(split, 1);
    QWidget *bar = AddBottomBar("BottomToolBar");
    auto *box = new QHBoxLayout(bar);
    ProgUpSB = arrow(bar, "ProgUpSB", Qt::UpArrow);
    ProgDownSB = arrow(bar, "ProgDownSB", Qt::DownArrow);
    ProgLeftSB = arrow(bar, "ProgLeftSB", Qt::LeftArrow);
    ProgRightSB = arrow(bar, "ProgRightSB", Qt::RightArrow);
    MemoCopyButton = new QToolButton(bar);
    MemoCopyButton->setObjectName(QStringLiteral("MemoCopyButton"));
    MemoCopyButton->setText(QStringLiteral("Copy"));
    for (QToolButton *b : {ProgUpSB, ProgDownSB, ProgLeftSB, ProgRightSB, MemoCopyButton})
        box->addWidget(b);
    box->addStretch(1);
    DesignFontSize = float(ProgMemo->font().pointSizeF());
    ProgMemo->viewport()->installEventFilter(this);
    DocMemo->viewport()->installEventFilter(this);
    if (VadLang)
        VadLang->Translate(this);
}

void TProgFrame::ShowFrame(const QString &Caption, float Scale, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    ShowCommon(Caption, DoClose1);
    for (QPlainTextEdit *m : {ProgMemo, DocMemo}) {
        QFont f = m->font();
        f.setPointSizeF(std::max(1.0, double(DesignFontSize * Scale)));
        m->setFont(f);
    }
}

bool TProgFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonRelease &&
        (Watched == ProgMemo->viewport() || Watched == DocMemo->viewport()))
        ShowVirtualKeyboard(Watched == ProgMemo->viewport() ? static_cast<QWidget *>(ProgMemo) : DocMemo);
    return TVadToolFrame::eventFilter(Watched, Event);
}

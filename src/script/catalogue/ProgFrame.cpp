/*
 * Shows a script document as a tree of tickable items beside two text memos. ProgToTreeView builds
 * one item per node, and each item keeps a plain pointer to its node, so the document has to
 * outlive the items. From then on a tick runs doProgCheck through itemChanged, which writes the
 * new state into the node's Check. That value holds both the kind of item and its state, so
 * nothing else has to be kept in step. The frame scales the memo fonts when shown and brings up
 * the on-screen keyboard when a memo is tapped.
 */
#include "script/catalogue/ProgFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/XML.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <algorithm>

namespace {
const QString kCheck = QStringLiteral("Check");
const QString kProg = QStringLiteral("Prog");

void initItem(TVadProgTreeViewItem &It)
{
    It.setText(0, It.ProgNode_->GetProp(kProg));
    It.setFlags(It.flags() | Qt::ItemIsUserCheckable);
    // Check 1 and 2 are a tick box off and on, 3 and 4 an option off and on. Any other value, such
    // as 0, starts as an unticked box.
    const int c = It.ProgNode_->GetPropInteger(kCheck);
    It.setCheckState(0, c == 2 || c == 4 ? Qt::Checked : Qt::Unchecked);
}

void addProg(TVadXMLItem *Node, QTreeWidgetItem *Parent, QTreeWidget *Tree)
{
    // Root itself gets no item: its children become the top level, and each call hangs the next
    // level under the item just made. A node without children ends the recursion.
    for (int i = 0; i < Node->GetCount(); ++i) {
        TVadXMLItem *n = Node->GetItems(i);
        auto *it = Parent ? new TVadProgTreeViewItem(Parent, n) : new TVadProgTreeViewItem(Tree, n);
        addProg(n, it, Tree);
    }
}

// A tick changed: the node's Check follows; an option ticked clears the
// options beside it.
void doProgCheck(QTreeWidget *Tree, QTreeWidgetItem *Item)
{
    // Items of another class have no node to write to and are passed over.
    auto *it = dynamic_cast<TVadProgTreeViewItem *>(Item);
    if (!it)
        return;
    Tree->setCurrentItem(it);
    const bool on = it->checkState(0) == Qt::Checked;
    const bool radio = it->IsRadio();
    // The kind is read before the write and the new value stays within its pair, so an option
    // remains an option. A tick box whose Check was 0 becomes 1 or 2.
    it->ProgNode_->SetPropInteger(kCheck, radio ? (on ? 4 : 3) : (on ? 2 : 1));
    if (!radio || !on)
        return;
    QTreeWidgetItem *parent = it->parent();
    // Top-level items have no parent; there the group is made up of the top-level options of the
    // tree.
    const int n = parent ? parent->childCount() : Tree->topLevelItemCount();
    for (int k = 0; k < n; ++k) {
        auto *o = dynamic_cast<TVadProgTreeViewItem *>(parent ? parent->child(k) : Tree->topLevelItem(k));
        // With A at 4 and B at 3, ticking B writes 4 to B, then unticks A. That nested call writes
        // 3 to A and returns early because A is off, so the recursion goes one level deep.
        if (o && o != it && o->IsRadio() && o->checkState(0) == Qt::Checked)
            o->setCheckState(0, Qt::Unchecked); // comes back here and writes 3
    }
}

QToolButton *arrow(QWidget *Parent, const char *Name, Qt::ArrowType Type)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setArrowType(Type);
    return b;
}
}

TVadProgTreeViewItem::TVadProgTreeViewItem(QTreeWidgetItem *Parent, TVadXMLItem *Node)
    : QTreeWidgetItem(Parent), ProgNode_(Node)
{
    initItem(*this);
}

TVadProgTreeViewItem::TVadProgTreeViewItem(QTreeWidget *Tree, TVadXMLItem *Node)
    : QTreeWidgetItem(Tree), ProgNode_(Node)
{
    initItem(*this);
}

bool TVadProgTreeViewItem::IsRadio() const
{
    // Read from the node on every call, so the answer follows the document and not a copy made
    // when the item was built.
    const int c = ProgNode_->GetPropInteger(kCheck);
    return c == 3 || c == 4;
}

void ProgToTreeView(TVadXMLItem *Root, QTreeWidget *TreeView1)
{
    // Building sets texts and ticks, which would emit itemChanged. On a tree already connected,
    // doProgCheck would then write to the nodes while they are being listed.
    const QSignalBlocker block(TreeView1);
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    TreeView1->setWordWrap(false);
    if (Root)
        addProg(Root, nullptr, TreeView1);
    TreeView1->expandAll();
    TreeView1->setUpdatesEnabled(true);
    // The property marks the tree as connected. Without it, each refill would add another
    // connection and a single tick would be handled several times.
    if (!TreeView1->property("ProgCheckBound").toBool()) {
        TreeView1->setProperty("ProgCheckBound", true);
        QObject::connect(TreeView1, &QTreeWidget::itemChanged, TreeView1,
                         [TreeView1](QTreeWidgetItem *It, int) { doProgCheck(TreeView1, It); });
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
    // Taken before any scaling, so that ShowFrame starts from the same size each time: 10 points
    // at 1.5 gives 15 on every showing, not 15 and then 22.5.
    DesignFontSize = float(ProgMemo->font().pointSizeF());
    // In a scrolling text widget the mouse events go to the viewport, so the filter sits there and
    // not on the memo.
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
        // Qt needs a font size above zero; 10 points at a scale of 0.05 would give 0.5 and is
        // raised to 1.
        f.setPointSizeF(std::max(1.0, double(DesignFontSize * Scale)));
        m->setFont(f);
    }
}

bool TProgFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonRelease &&
        (Watched == ProgMemo->viewport() || Watched == DocMemo->viewport()))
        ShowVirtualKeyboard(Watched == ProgMemo->viewport() ? static_cast<QWidget *>(ProgMemo) : DocMemo);
    // The event is passed on after the keyboard is shown, so the memo still handles the release
    // itself.
    return TVadToolFrame::eventFilter(Watched, Event);
}

#pragma once
// The script editor: a tree of the script's items, each ticked on or off
// (option items one of a group under their parent), the program and document
// memos and the arrow and copy buttons, which do not act yet.
#include "ui/ToolFrame.h"
#include <QtWidgets/QTreeWidgetItem>

class QPlainTextEdit;
class QSplitter;
class QToolButton;
class QTreeWidget;

class TVadXMLItem;

// A tree item showing one document node.
class TVadProgTreeViewItem : public QTreeWidgetItem {
public:
    TVadProgTreeViewItem(QTreeWidgetItem *Parent, TVadXMLItem *Node);
    TVadProgTreeViewItem(QTreeWidget *Tree, TVadXMLItem *Node);
    TVadXMLItem *ProgNode_;
    // Check 3 and 4: an option of the group under the parent; else a tick box.
    bool IsRadio() const;
};

// Fills the tree with one item per node under Root, nested as in the
// document, ticked by each node's Check (2 and 4 on); ticking an item writes
// its node's Check, and an option ticked clears the other options beside it.
void ProgToTreeView(TVadXMLItem *Root, QTreeWidget *TreeView1);

class TProgFrame : public TVadToolFrame {
public:
    TProgFrame();
    // Both memos take the program memo's design font size times Scale.
    void ShowFrame(const QString &Caption, float Scale, const TNotify &DoClose1);

    QTreeWidget *TreeView1 = nullptr;
    QPlainTextEdit *ProgMemo = nullptr;
    QPlainTextEdit *DocMemo = nullptr;
    QToolButton *ProgUpSB = nullptr;
    QToolButton *ProgDownSB = nullptr;
    QToolButton *ProgLeftSB = nullptr;
    QToolButton *ProgRightSB = nullptr;
    QToolButton *MemoCopyButton = nullptr;
    float DesignFontSize = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};

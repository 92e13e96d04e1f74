/*
 * Shows a tree, with or without check boxes, in a tool frame whose bottom bar expands, collapses,
 * checks or clears it. The constructor builds the empty tree and the buttons; the caller fills
 * TreeView1 and then calls ShowFrame, which fits the items' check states to the chosen mode. Items
 * added after that call are not adjusted.
 */
#include "ui/TreeFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/ButtonGlyph.h"
#include "ui/FrameworkAdd.h"
#include "ui/Graphics.h"
#include "ui/UiSettings.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <functional>

namespace {
QPushButton *glyphButton(QWidget *Parent, const char *Name, int Picture, const QString &Fallback)
{
    auto *b = new QPushButton(Parent);
    b->setObjectName(QLatin1String(Name));
    if (SetButtonGlyph(b, Picture))
        b->setIconSize(QSize(34, 34)); // the glyph centred with margins 5
    else
        b->setText(Fallback);
    b->setFixedSize(44, 44);
    return b;
}

// Visits Item first and then its descendants, whether expanded or not. F must not delete the item
// it is given, since its children are read afterwards.
void forEachItem(QTreeWidgetItem *Item, const std::function<void(QTreeWidgetItem *)> &F)
{
    F(Item);
    for (int i = 0; i < Item->childCount(); ++i)
        forEachItem(Item->child(i), F);
}
}

TTreeFrame::TTreeFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("TreeFrame"));
    TreeView1 = new QTreeWidget(ClientLayout);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Lets the view measure one row instead of all of them, which holds because the style sheet
    // fixes rows at 44 pixels.
    TreeView1->setUniformRowHeights(true);
    TreeView1->setStyleSheet(QStringLiteral("QTreeView::item { height: 44px; }"));
    ClientBox->addWidget(TreeView1);
    QWidget *bar = AddBottomBar("TreeToolBar");
    auto *box = new QHBoxLayout(bar);
    box->setContentsMargins(0, 0, 0, 0);
    ExpandButton = glyphButton(bar, "ExpandButton", 1, QStringLiteral("+"));
    CollapseButton = glyphButton(bar, "CollapseButton", 0, QStringLiteral("-"));
    SelAllButton = new QPushButton(QStringLiteral("全選"), bar);
    SelAllButton->setObjectName(QStringLiteral("SelAllButton"));
    UnSelAllButton = new QPushButton(QStringLiteral("全消"), bar);
    UnSelAllButton->setObjectName(QStringLiteral("UnSelAllButton"));
    box->addWidget(ExpandButton);
    box->addWidget(CollapseButton);
    box->addStretch(1);
    box->addWidget(SelAllButton);
    box->addWidget(UnSelAllButton);
    QObject::connect(ExpandButton, &QPushButton::clicked, this, [this] { ExpandButtonClick(); });
    QObject::connect(CollapseButton, &QPushButton::clicked, this, [this] { CollapseButtonClick(); });
    QObject::connect(SelAllButton, &QPushButton::clicked, this, [this] { SelAllButtonClick(true); });
    QObject::connect(UnSelAllButton, &QPushButton::clicked, this, [this] { SelAllButtonClick(false); });
    // Comes last so that the tree and the buttons already exist when the frame is handed over for
    // translation.
    if (VadLang)
        VadLang->Translate(this);
}

void TTreeFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, bool ShowCheckBox)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    // Check boxes show on items that carry a check state.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        forEachItem(TreeView1->topLevelItem(i), [ShowCheckBox](QTreeWidgetItem *Item) {
            if (ShowCheckBox) {
                // An item that already has a check state keeps it, so choices the caller set while
                // filling the tree survive; the others start unchecked.
                if (!Item->data(0, Qt::CheckStateRole).isValid())
                    Item->setCheckState(0, Qt::Unchecked);
            } else {
                // An invalid value removes the check state itself, and the box with it;
                // Qt::Unchecked would still draw an empty box.
                Item->setData(0, Qt::CheckStateRole, QVariant());
            }
        });
    SelAllButton->setVisible(ShowCheckBox);
    UnSelAllButton->setVisible(ShowCheckBox);
    if (UiSettings.IsStyleLight)
        DoApplyStyleLookup(TreeView1);
    AniIndicatorHide();
}

void TTreeFrame::SelAllButtonClick(bool Value)
{
    CheckAll(TreeView1, Value);
}

void TTreeFrame::ExpandButtonClick()
{
    // The busy indicator brackets the expansion, which can take a while on a large tree.
    AniIndicatorShow();
    TreeView1->expandAll();
    AniIndicatorHide();
}

void TTreeFrame::CollapseButtonClick()
{
    AniIndicatorShow();
    TreeView1->collapseAll();
    AniIndicatorHide();
}

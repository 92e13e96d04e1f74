/*
 * Keeps the user's record groups as a tree of numbered items and moves them between an XML file,
 * the records screen's tree and the pickers. Free functions read, write and copy trees and build
 * the SQL condition for one group; TBirGroupTree adds selection, editing and saving. Load comes
 * first, since it sets Counter, from which Add numbers new groups. Edits go through Changed, whose
 * Modify flag tells Save there is something to write.
 */
#include "app/BirGroup.h"

#include <climits>

#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncC2C.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QTreeWidget>

namespace {

constexpr int DefaultGroupCount = 6;
const char *const ExtraKeys[] = {"Add", "Zip", "Tel", "Memo"};

// The notices of an unreadable group file, by language id (tw, cn, jp, en):
// kept aside under the name %s, or left in place when the move was refused.
constexpr const char16_t *BadFileTexts[] = {
    u"類別檔案無法讀取，已保留為 %s，改用預設類別！",
    u"类别档案无法读取，已保留为 %s，改用默认类别！",
    u"類別檔案無法讀取，已保留為 %s，改用預設類別！",
    u"The group file could not be read; it was kept as %s and the default groups are shown.",
};
constexpr const char16_t *StuckFileTexts[] = {
    u"類別檔案 %s 無法讀取，也無法移開；改用預設類別，不會覆寫這個檔案！",
    u"类别档案 %s 无法读取，也无法移开；改用默认类别，不会覆写这个档案！",
    u"類別檔案 %s 無法讀取，也無法移開；改用預設類別，不會覆寫這個檔案！",
    u"The group file %s could not be read nor moved aside; the default groups are shown and the file will not be "
    u"written over.",
};

QString langText(const char16_t *const (&Texts)[4])
{
    const int id = VadLang ? VadLang->LangID() : 0;
    return QString::fromUtf16(Texts[id >= 0 && id < 4 ? id : 0]);
}

TVadTreeViewItem *vadItem(QTreeWidgetItem *i) { return static_cast<TVadTreeViewItem *>(i); }

TVadTreeViewItem *newItem(QTreeWidget *Tree, QTreeWidgetItem *Parent)
{
    return Parent ? CreateVadItem(Parent) : CreateVadItem(Tree);
}

// Copies number, name and nesting only. Count, Last and the extra keys stay behind, so saving a
// copy as the group file would write them as zero or empty.
void copyGroupNode(const QTreeWidgetItem *From, QTreeWidget *Tree, QTreeWidgetItem *Parent)
{
    TVadTreeViewItem *i = newItem(Tree, Parent);
    i->Tag = static_cast<const TVadTreeViewItem *>(From)->Tag;
    i->setText(0, From->text(0));
    for (int k = 0; k < From->childCount(); ++k)
        copyGroupNode(From->child(k), Tree, i);
}

// Takes two layouts: with an ID property the element's name is the group's name; without one the
// element's name is the number and Name holds the text. An element whose number is not above 0 is
// skipped together with everything beneath it. Counter ends as the highest number met: groups 2, 9
// and 4 leave 9.
void addTreeNode(QTreeWidget *Tree, QTreeWidgetItem *Parent, const TVadXMLItem *Element, int &Counter)
{
    for (int k = 0; k < Element->GetCount(); ++k) {
        const TVadXMLItem *e = Element->GetItems(k);
        int n = 0;
        QString name;
        const bool older = e->PropExists(QStringLiteral("ID"));
        if (older) {
            n = e->GetPropInteger(QStringLiteral("ID"));
            name = e->Name();
        } else {
            bool ok = false;
            n = e->Name().toInt(&ok);
            if (!ok)
                continue; // not a group element
            name = e->GetProp(QStringLiteral("Name"));
        }
        if (n <= 0)
            continue;
        TVadTreeViewItem *i = newItem(Tree, Parent);
        i->Tag = n;
        i->setText(0, name);
        if (!older) {
            i->SetData_(QStringLiteral("Count"), e->GetPropInteger(QStringLiteral("Count")));
            // The last chosen person's key: 64-bit, like every record key.
            i->SetData_(QStringLiteral("Last"), e->GetProp(QStringLiteral("Last")).trimmed().toLongLong());
            for (const char *key : ExtraKeys)
                i->SetData_(QLatin1String(key), e->GetProp(QLatin1String(key)));
        }
        Counter = std::max(Counter, n);
        addTreeNode(Tree, i, e, Counter);
    }
}

// Writes the newer layout only, so a tree read from an older file changes layout at its next save.
// Data an item never had is written as 0 or an empty text.
void saveNode(const QTreeWidgetItem *Item, TVadXMLItem *Parent)
{
    const auto *i = static_cast<const TVadTreeViewItem *>(Item);
    TVadXMLItem *e = Parent->Add();
    e->SetName(QString::number(i->Tag));
    e->SetProp(QStringLiteral("Name"), i->text(0));
    e->SetPropInteger(QStringLiteral("Count"), i->GetData_(QStringLiteral("Count")).toInt());
    e->SetProp(QStringLiteral("Last"), QString::number(i->GetData_(QStringLiteral("Last")).toLongLong()));
    for (const char *key : ExtraKeys)
        e->SetProp(QLatin1String(key), i->GetData_(QLatin1String(key)).toString());
    for (int k = 0; k < Item->childCount(); ++k)
        saveNode(Item->child(k), e);
}

// The item's parent list: take and insert through these.
int indexInParent(const QTreeWidgetItem *Item)
{
    const QTreeWidgetItem *p = Item->parent();
    return p ? p->indexOfChild(const_cast<QTreeWidgetItem *>(Item))
             : Item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(Item));
}

// The taken item belongs to nobody until it is inserted again and no longer knows its parent or
// tree, so its place must be read before this call.
QTreeWidgetItem *takeItem(QTreeWidget *Tree, QTreeWidgetItem *Item)
{
    QTreeWidgetItem *p = Item->parent();
    const int i = indexInParent(Item);
    return p ? p->takeChild(i) : Tree->takeTopLevelItem(i);
}

void insertItem(QTreeWidget *Tree, QTreeWidgetItem *Parent, int Index, QTreeWidgetItem *Item)
{
    if (Parent)
        Parent->insertChild(Index, Item);
    else
        Tree->insertTopLevelItem(Index, Item);
}

int siblingCount(QTreeWidget *Tree, QTreeWidgetItem *Parent)
{
    return Parent ? Parent->childCount() : Tree->topLevelItemCount();
}

} // namespace

QString BirGroupFileName() { return HeldPath(DocFolder(), ProgramFileName(TProgramName::Groups)); }

// False tells the caller to show the default groups: no file, a file passed over, no elements, or
// no usable group. In that last case the tree is already cleared and Counter reset.
bool LoadBirGroupFile(QTreeWidget *Tree, const QString &FileName, int &Counter)
{
    const TFolder folder = FolderOfPath(FileName);
    const QString name = NameOfPath(FileName);
    if (KindAt(folder, name) == TPathKind::None)
        return false;
    // Only the user's own file holds the user's groups: another user's, or a
    // second name (their hard link to a private file), is passed over as none.
    const TTrust trust = NameTrust(TProgramName::Groups);
    const TFolderFile file(folder, name, trust);
    if (file.Result() == TNameRead::NotOwn || file.Result() == TNameRead::SecondName)
        return false;
    TVadXMLDocument doc;
    doc.LoadSettingsFile(folder, name, trust);
    // The name is checked again after the read: if it no longer leads to the file held open above,
    // the content may have come from another file, so it is refused before the tree is touched.
    if (file.IsOpen() && !file.IsAt(folder, name))
        throw EVadFileError(VadFormat(Translate(QStringLiteral("DBFileSecondName")), {folder.Shown(name).Words()}));
    if (doc.Root()->GetCount() == 0)
        return false;
    Tree->setUpdatesEnabled(false);
    Tree->clear();
    Counter = 0;
    addTreeNode(Tree, nullptr, doc.Root(), Counter);
    Tree->setUpdatesEnabled(true);
    return Tree->topLevelItemCount() > 0;
}

// Numbers run from 1 while BirGroupStr counts from 0. Counter ends at 6, so the first group added
// afterwards gets 7.
void NewBirGroup(QTreeWidget *Tree, int &Counter)
{
    Tree->clear();
    Counter = 0;
    for (int n = 1; n <= DefaultGroupCount; ++n) {
        TVadTreeViewItem *i = CreateVadItem(Tree);
        i->Tag = n;
        i->setText(0, BirGroupStr[n - 1]);
        i->SetData_(QStringLiteral("Count"), 0);
        Counter = n;
    }
}

void LoadBirGroupPicker(QTreeWidget *Tree, const QString &FileName)
{
    int counter = 0;
    bool loaded = false;
    try {
        loaded = LoadBirGroupFile(Tree, FileName, counter);
    } catch (const EVadError &) {
        // An unreadable file left in place: pick among the defaults.
    }
    if (!loaded)
        NewBirGroup(Tree, counter);
}

void FillBirGroupPicker(QTreeWidget *Picker, const QTreeWidget *Groups)
{
    Picker->clear();
    for (int k = 0; k < Groups->topLevelItemCount(); ++k)
        copyGroupNode(Groups->topLevelItem(k), Picker, nullptr);
}

void SaveBirGroupFile(const QTreeWidget *Tree, const QString &FileName)
{
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("BirGroup"));
    for (int k = 0; k < Tree->topLevelItemCount(); ++k)
        saveNode(Tree->topLevelItem(k), doc.Root());
    doc.SaveToFile(FileName, false);
}

// With N = 1 the pattern needs a newline on both sides of g1, so a tag line "g12" does not match.
// The column is wrapped in newlines to let its first and last lines match, and carriage returns
// are dropped for CRLF text. A NULL tag leaves just the iGroup test to decide. The outer
// parentheses keep the OR together when the condition is joined with others.
QString BirWhere(int N, bool UseBirTag)
{
    if (!UseBirTag)
        return QStringLiteral("(iGroup=%1)").arg(N);
    // A record also belongs to N when one line of its tag column is "g<N>".
    return QStringLiteral("((iGroup = %1) OR ((char(10) || REPLACE(tTag, char(13), '') || char(10)) LIKE "
                          "('%' || char(10) || 'g%1' || char(10) || '%')))")
        .arg(N);
}

// ---- the screen's tree ----

TBirGroupTree::TBirGroupTree(QTreeWidget *Tree) : FTree(Tree) {}

// Most edits call this before they touch the tree, so an OnModify handler may still see the old
// state.
void TBirGroupTree::Changed()
{
    Modify = true;
    if (OnModify)
        OnModify();
}

// Ends with the file's groups or the defaults. The defaults set Remember, so the next Save writes
// them though nothing was edited, unless FStuckFile names a file that could not be moved aside.
void TBirGroupTree::Load(const QString &FileName)
{
    FStuckFile.clear();
    Modify = false;
    Remember = false;
    Counter = 0;
    bool loaded = false;
    try {
        loaded = LoadBirGroupFile(FTree, FileName, Counter);
    } catch (const EVadError &) {
        // Keep the unreadable file for the user, start again from the defaults;
        // a file that cannot be moved is never saved over.
        const TFolder folder = FolderOfPath(FileName);
        QString kept = KeepFileAside(folder, NameOfPath(FileName));
        if (!kept.isEmpty())
            kept = folder.Shown(kept).Words();
        if (kept.isEmpty())
            FStuckFile = FileName;
        const QString text = kept.isEmpty() ? VadFormat(langText(StuckFileTexts), {ShownPath(FileName).Words()})
                                            : VadFormat(langText(BadFileTexts), {kept});
        if (OnMessage)
            OnMessage(text);
        else
            PlatformShowMessage(FTree, text);
    }
    if (loaded)
        return;
    NewBirGroup(FTree, Counter);
    // The defaults take the free name, silently: another user's file there
    // is then never taken for the user's (where it cannot be replaced, the
    // start has said so).
    Remember = FStuckFile.isEmpty();
}

// Writes for an edit (Modify) or for fresh defaults (Remember). A failed write raises only when
// edits are waiting; defaults alone fail silently. The flags are cleared after the write, so after
// a failure the next Save tries again.
bool TBirGroupTree::Save(const QString &FileName)
{
    if ((!Modify && !Remember) || FileName == FStuckFile)
        return false;
    try {
        SaveBirGroupFile(FTree, FileName);
    } catch (const EVadError &) {
        if (Modify)
            throw;
        return false;
    }
    Modify = false;
    Remember = false;
    return true;
}

TVadTreeViewItem *TBirGroupTree::Selected() const
{
    QTreeWidgetItem *i = FTree->currentItem();
    return i ? vadItem(i) : nullptr;
}

int TBirGroupTree::SelectedGroup() const
{
    const TVadTreeViewItem *i = Selected();
    return i ? i->Tag : 0;
}

TVadTreeViewItem *TBirGroupTree::Item(int N) const
{
    QTreeWidgetItem *i = ItemByTag(FTree, N);
    return i ? vadItem(i) : nullptr;
}

QString TBirGroupTree::GroupText(int N) const
{
    const TVadTreeViewItem *i = Item(N);
    return i ? i->text(0) : QString();
}

void TBirGroupTree::Goto(int N)
{
    TVadTreeViewItem *i = Item(N);
    if (!i)
        i = Item(1);
    if (!i && FTree->topLevelItemCount() > 0)
        i = vadItem(FTree->topLevelItem(0));
    if (i) {
        FTree->setCurrentItem(i);
        FTree->scrollToItem(i);
    }
    FTree->setFocus();
}

int TBirGroupTree::Count() const { return FullCount(FTree); }

// The new group becomes a sibling of the selected one, or a top-level group without a selection.
// Deleting never lowers Counter, so a deleted group's number is not handed out again before the
// next load. Returns 0 when nothing was added.
int TBirGroupTree::Add(const QString &Name)
{
    const QString name = Name.trimmed();
    // A group file may hold any number; past the last one no group is added.
    if (name.isEmpty() || Counter == INT_MAX)
        return 0;
    Changed();
    QTreeWidgetItem *sel = FTree->currentItem();
    QTreeWidgetItem *parent = nullptr;
    if (sel) {
        sel->setExpanded(false);
        parent = sel->parent();
    }
    TVadTreeViewItem *i = newItem(FTree, parent);
    i->Tag = ++Counter;
    i->setText(0, name);
    i->SetData_(QStringLiteral("Count"), 0);
    FTree->setCurrentItem(i);
    return i->Tag;
}

bool TBirGroupTree::Rename(const QString &Name)
{
    TVadTreeViewItem *i = Selected();
    if (!i)
        return false;
    i->setText(0, Name.trimmed());
    Changed();
    return true;
}

bool TBirGroupTree::Find(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return false;
    if (!FTree->currentItem() && FTree->topLevelItemCount() > 0)
        FTree->setCurrentItem(FTree->topLevelItem(0));
    QStringList texts{t};
    const QString c = ConvertC2C(t);
    if (c != t)
        texts << c;
    return FineNextText(FTree, texts) != nullptr;
}

// Clearing the current row first makes the second call a real change, so it is signalled even when
// Item was already current. NowEdit drops only after both, so handlers run during a move still see
// it set.
void TBirGroupTree::Reselect(QTreeWidgetItem *Item)
{
    FTree->setCurrentItem(nullptr);
    FTree->setCurrentItem(Item);
    NowEdit = false;
}

// The first row of a list stays put, its target being clamped to 0, yet this still counts as a
// change. The open state is read beforehand because the view forgets it when the item is taken
// out.
void TBirGroupTree::Up()
{
    QTreeWidgetItem *i = FTree->currentItem();
    if (!i)
        return;
    Changed();
    NowEdit = true;
    QTreeWidgetItem *p = i->parent();
    const int at = std::max(0, indexInParent(i) - 1);
    const bool open = i->isExpanded();
    insertItem(FTree, p, at, takeItem(FTree, i));
    i->setExpanded(open);
    Reselect(i);
}

void TBirGroupTree::Down()
{
    QTreeWidgetItem *i = FTree->currentItem();
    if (!i)
        return;
    Changed();
    NowEdit = true;
    QTreeWidgetItem *p = i->parent();
    // The target is the index after removal. In A, B, C moving A gives min(2, 1) = 1, and
    // inserting at 1 into B, C makes B, A, C. The last row is held at 2, the end of the shortened
    // list.
    const int at = std::min(siblingCount(FTree, p) - 1, indexInParent(i) + 1);
    const bool open = i->isExpanded();
    insertItem(FTree, p, at, takeItem(FTree, i));
    i->setExpanded(open);
    Reselect(i);
}

void TBirGroupTree::Left()
{
    QTreeWidgetItem *i = FTree->currentItem();
    if (!i || !i->parent())
        return;
    Changed();
    NowEdit = true;
    QTreeWidgetItem *p = i->parent();
    QTreeWidgetItem *gp = p->parent();
    takeItem(FTree, i);
    // Taking i out does not shift its parent, so with p at index 1 the item lands at 2, directly
    // after it. A null gp means the top level.
    insertItem(FTree, gp, indexInParent(p) + 1, i);
    Reselect(i);
}

void TBirGroupTree::Right()
{
    QTreeWidgetItem *i = FTree->currentItem();
    if (!i || indexInParent(i) == 0)
        return;
    Changed();
    NowEdit = true;
    QTreeWidgetItem *p = i->parent();
    // Found before the item is taken, as its index is lost afterwards. The item becomes the last
    // child of this row, which is then opened to show it.
    QTreeWidgetItem *before = p ? p->child(indexInParent(i) - 1) : FTree->topLevelItem(indexInParent(i) - 1);
    takeItem(FTree, i);
    before->addChild(i);
    before->setExpanded(true);
    Reselect(i);
}

bool TBirGroupTree::Delete()
{
    TVadTreeViewItem *i = Selected();
    if (!i || i->Tag == 1)
        return false;
    Changed();
    QTreeWidgetItem *next = FTree->itemAbove(i);
    if (!next) {
        // The row below may be a sub-group of i, which is deleted with it; collapsing i makes
        // itemBelow give the next row that survives.
        i->setExpanded(false);
        next = FTree->itemBelow(i);
    }
    if (next)
        FTree->setCurrentItem(next);
    delete i; // with its sub-groups; their records stay in group 1
    return true;
}

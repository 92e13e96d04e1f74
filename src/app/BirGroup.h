#pragma once
// The record groups: a tree of numbered, named groups kept in the documents
// folder's VadBirGroup.dat, the edits of the group tool bar and the group
// condition of the record queries.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TVadTreeViewItem;

// VadBirGroup.dat in the documents folder, through the folder held.
QString BirGroupFileName();

// Fills Tree from the group file when the user's own stands there and its
// root has at least one element; returns true only then (another user's file,
// or one with a second name, is none of the user's). Counter becomes the
// highest number read. An element of the current form whose name is no number
// is skipped. A file the XML reader rejects raises EVadError.
bool LoadBirGroupFile(QTreeWidget *Tree, const QString &FileName, int &Counter);
// The six default groups 1..6 on the top level; Counter becomes 6.
void NewBirGroup(QTreeWidget *Tree, int &Counter);
// The groups of the file for a group picker, or the defaults when the file
// is missing, empty or unreadable (the records screen reports such a file).
void LoadBirGroupPicker(QTreeWidget *Tree, const QString &FileName);
// The groups of Groups, numbers and names in tree order, for a group picker.
void FillBirGroupPicker(QTreeWidget *Picker, const QTreeWidget *Groups);
// Writes the whole tree, in tree order, in the current form.
void SaveBirGroupFile(const QTreeWidget *Tree, const QString &FileName);

// The condition of group N for "WHERE": the group column alone, or with
// UseBirTag also a line "g<N>" of the tag column. Built from integers only.
QString BirWhere(int N, bool UseBirTag);

// The tree of the records screen with its counter and modified flag.
class TBirGroupTree {
public:
    explicit TBirGroupTree(QTreeWidget *Tree);

    QTreeWidget *Tree() const { return FTree; }
    int Counter = 0;       // highest group number given so far
    bool Modify = false;   // the user changed the groups since the file
    bool Remember = false; // only a group's last shown record changed
    bool NowEdit = false;  // set while an edit reorders the tree
    // Called whenever groups or records change (the options' LastBirModify).
    std::function<void()> OnModify;
    // Shown for an unreadable file; empty: the platform message.
    std::function<void(const QString &Text)> OnMessage;

    // Loads the file; a missing or empty file, or none of the user's own,
    // gives the defaults, an unreadable one is moved aside to a free name
    // (<file>.bad, .bad1, ...), reported, and the defaults are shown. When the
    // move is refused that is reported. Defaults shown are written at the
    // next save, silently (Remember), unless an unreadable file stays.
    void Load(const QString &FileName);
    // Writes the tree when it was modified or a last shown record changed,
    // never over an unreadable file that could not be moved aside. Throws
    // when a modified tree cannot be written; a last shown record that cannot
    // be kept is not worth a word. True when the file was written.
    bool Save(const QString &FileName);

    TVadTreeViewItem *Selected() const;
    int SelectedGroup() const; // 0 when none
    // The name of group N on any level; empty when there is none.
    QString GroupText(int N) const;
    TVadTreeViewItem *Item(int N) const;
    // Selects group N, else group 1.
    void Goto(int N);
    // Groups on all levels.
    int Count() const;

    // A sibling of the selected group (top level when none); blank names add
    // nothing. Returns the new group's number, 0 when none was added.
    int Add(const QString &Name);
    // The selected group's name becomes the trimmed text.
    bool Rename(const QString &Name);
    // From the group after the selected one, the first whose name holds Text
    // or its Traditional/Simplified twin; false (selection kept) when none.
    bool Find(const QString &Text);
    void Up();
    void Down();
    void Left();  // outdent
    void Right(); // indent
    // Removes the selected group and its sub-groups (group 1 stays); the
    // selection moves to the group before it, or after it for the first.
    // False when nothing was removed.
    bool Delete();

private:
    QString FStuckFile; // the unreadable file left in place by the last Load
    void Changed();
    void Reselect(QTreeWidgetItem *Item);
    QTreeWidget *FTree;
};

#pragma once
// What the start says of the folders ChooseUserFolders chose, put into words
// in the interface's language when asked, each folder named once: words of
// the choice alone, nothing asked of the system.
#include "foundation/UserFolders.h"
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

// Something the start says: its words when shown, and the mark it is kept
// under once said (empty: said at every start).
struct TFolderNote {
    QString Mark;
    std::function<QString()> Words;
};
// The two sets of records where both stand (or the new set the start makes
// beside the user's records elsewhere), the folders passed over beside the
// program (one note for each reason), and the folders that stay closed.
QList<TFolderNote> FolderNotes(const TFolderChoice &C);
// Why the closed folders of C stay closed, and what to do.
QString ClosedFolderWords(const TClosedFolders &Closed, const TFolderChoice &C);
// Which records the program shows, while the user's other set stands (or
// that it made a new set here): both files and how to carry persons from
// the other into it, by the entry as the menus show it; empty where there
// is no other set.
QString TwoRecordSetsWords(const TFolderChoice &C);

#pragma once
// What the start says of the folders ChooseUserFolders chose, put into words
// in the interface's language when asked, each folder named once.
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
// The folders passed over beside the program (one note for each reason),
// the two sets of records where both stand, and the data folder's folders
// that stay closed.
QList<TFolderNote> FolderNotes(const TFolderChoice &C);
// Why a closed folder of the data folder stays closed, and what to do.
QString ClosedFolderWords(const TClosedFolders &Closed, const QString &DataDir);
// Which records the program shows, while the user's other set stands:
// both files and how to carry persons from one to the other; empty where
// the other set is gone.
QString TwoRecordSetsWords(const TFolderChoice &C);

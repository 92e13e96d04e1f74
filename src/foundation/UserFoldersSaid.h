#pragma once
// What the start has said of the folders, kept in the user's data folder
// ("UserFolders.txt": "<program folder>\tsaid\t<mark>" a line) so that a
// note is not said again while what it says holds. A file that is missing,
// damaged, not the user's own or in a data folder another user may change
// holds nothing: the notes are said again, never left unsaid.
#include "foundation/UserFolders.h"
#include <QtCore/QString>

// The notes of C not said at an earlier start, in words, one paragraph
// each; the closed data folder's at every start. Empty when nothing is to
// be said.
QString UserFoldersNote(const TFolderChoice &C);
// The start has shown UserFoldersNote(C): its notes are kept as said, and
// what was said of this program folder before and holds no more is dropped.
void UserFoldersNoteShown(const TFolderChoice &C);

#pragma once
// A database file and SQLite's files beside it: the rollback journal, the
// write-ahead log and its index. They belong to that one file (a hot journal
// beside another database would be rolled back into it), so a database never
// moves without them and none stays beside another database; and what a
// killed writer left is finished by a read-write connection on the file
// itself before anything reads it read-only (which cannot roll a journal back).
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>

#include <sys/stat.h>

// "-journal", "-wal", "-shm".
const QStringList &DBSideSuffixes();
// The side files standing beside File (links and anything else too).
QStringList DBSideFiles(const QString &File);

// SQLite reaches a folder named by its descriptor (/proc/self/fd/N/name, as
// held folders name themselves: THeldFolder::FdPath, TRestoreFolder::Path)
// through that descriptor, the database and its journal alike: the system
// follows the descriptor, so a folder put at the folder's name meanwhile is
// never opened. A link among the names after the descriptor is never opened,
// whatever the connection's flags. A rollback journal, a super-journal and a
// write-ahead log, wherever they are, are opened as the seam opens files
// (never through a link, never waiting on a pipe) and used only where what was
// opened is a regular file, then only through that descriptor; anything else
// at their names fails the statement that needs it as a file that cannot be
// opened (SQLITE_CANTOPEN), untouched, and OddDBSides names it. A journal, a
// log and the log's index are judged against the database file the
// connection holds (the file SQLite opened, by its device and inode), never
// against what stands at the database's name now: where that is another
// file, they are none of the held file's. A new one takes the held file's
// mode and, where root makes it, owner, as SQLite's own does. Set up once,
// before the first connection (TSQLDB does it, and the program's start): it
// becomes SQLite's default VFS, which leaves the database files and every
// other path as SQLite has them.
void UseFolderDescriptorPaths();
// Why this thread's last open of a journal or log refused it, the side file
// in Side and its owner's name in Owner (emptied where no owner is said),
// then forgotten; None when nothing was refused.
// NotRegular: a link, a pipe, a folder. Others: its owner could not write the
// database the connection holds. SecondName: it has a second name (a hard
// link). NotBeside: what stands at the database's name is not the file the
// connection holds, so it is none of that file's. ReadOnly: a journal SQLite
// must write (to roll a save back, or to save) that this user may only read.
// Unreadable: one this user may not read.
enum class TDBSideRefusal { None, NotRegular, Others, SecondName, NotBeside, ReadOnly, Unreadable };
TDBSideRefusal TakeRefusedDBSide(QString &Side, QString *Owner = nullptr);
// The database file itself opens as its journal does: what stands at its
// name is looked at without following it, and only a regular file is opened
// (a link, a pipe, a device never are, nothing waits), nor one with a second
// name in a folder others may write (another user's hard link to a private
// file). SQLite's own methods then use it, locks and all. Why this thread's
// last open of a database refused its file, with the file (then forgotten).
// NotHeld: another file than the one the program opened there (KeepDBFile).
// NotOwn: at a name of the user's own (OwnDBFile), a file of another user's;
// Owner, when given, gets that user's name (emptied for any other refusal).
enum class TDBRefusal { None, Link, NotRegular, SecondName, NotHeld, NotOwn };
TDBRefusal TakeRefusedDB(QString &File, QString *Owner = nullptr);
// The database file whose connection this thread last found another file at
// its name, or none (SQLite then refuses a save as read-only), then forgotten;
// false when the last connection asked found its own file there.
bool TakeMovedDB(QString &File);
// A regular file St with a second name in the folder open at DirFd where
// others may write the folder, so may have made that name: not taken as the
// program's own. A folder that is neither this user's nor root's counts as
// one others may write, whatever its mode.
bool SecondNameInSharedFolder(int DirFd, const struct stat &St);

// The database file the connection this thread last opened at File reached:
// every later connection at that name must reach that very file (device and
// inode), else it is refused (TDBRefusal::NotHeld). A file the program puts
// at the name itself (MoveDB, SetAsideDB, RemoveDB) ends it, as ForgetDBFile.
void KeepDBFile(const QString &File);
void ForgetDBFile(const QString &File);

// File (as SQLite opens it: the records and the word base, through the held
// documents folder) is the user's own: every connection at that name opens
// only a regular file of the effective user's with one name, judged on the
// very file SQLite then holds, whenever the name was looked at before; any
// other is never opened (TDBRefusal::NotOwn, SecondName), nor is a new file
// made at the name (a new one is made elsewhere and renamed in). Counted:
// each OwnDBFile is ended by one ForgetOwnDBFile.
void OwnDBFile(const QString &File);
void ForgetOwnDBFile(const QString &File);
// Why this thread's last open of a name of the user's own refused what stood
// there, with the file and its owner's name (then forgotten); None when
// nothing was refused. Kept apart from TakeRefusedDB, which an error's words
// take, so that the start can say what kept the file closed.
TDBRefusal TakeRefusedOwnDB(QString &File, QString &Owner);

// A side file (its stat Side) is taken as one of the database (its stat Db)
// only where its owner could write the database itself (its owner, root, any
// user where others may write it, a member of its group where the group may)
// and it has no second name. Any other is another user's: never played back,
// copied or archived.
bool DBSideTakenFrom(const struct stat &Side, const struct stat &Db);

// Finishes what a killed writer left beside File: a read-write connection on
// File rolls a hot journal back and folds a log in; what stays beside it and
// holds nothing any more (a journal that is no longer hot, an index) is
// removed. True when no side file stands beside File afterwards (also when
// there was none). No connection is opened while a side file is anything but
// a regular file (the connection could not use it): false then.
bool SettleDB(const QString &File);

// Renames what stands at Path as itself (a link, a folder, a pipe: never
// followed nor opened) to the free name <its name>.unusable[_n], beside it or
// in IntoDir (ending with "/") when given. The new name, or empty when it
// could not be renamed.
QString SetAsideAsItself(const QString &Path, const QString &IntoDir = QString());

// A side file of File that is no regular file (a link, a folder, a pipe, a
// device) holds nothing SQLite wrote and keeps the database from opening:
// each is set aside as itself (SetAsideAsItself, into IntoDir when given),
// except one the system refuses to show (Unreadable), which may be a hot
// journal.
// The (side file, new name) pairs that moved.
QList<std::pair<QString, QString>> SetAsideOddDBSides(const QString &File, const QString &IntoDir = QString());

// For reading File where nothing may be written: a journal beside it must be
// rolled back, or a log folded in, before File shows what was last saved
// whole. Side files are read only where they are regular files, through
// their folder's descriptor as the seam reads (TFolderFile): a link, wherever
// it leads, and anything else are never opened.
bool DBNeedsRollback(const QString &File);
// What a side file is to a reader: a regular file it can read; no regular
// file at all (a pipe, a folder, a device, a link wherever it leads); one the
// system refuses to show (a file of another account), which may be a hot
// journal or a log of commits; or an index that cannot be read, which holds
// nothing the file needs.
// NotTaken: a regular file whose owner could not write the database
// (DBSideTakenFrom), readable or not: another user's.
enum class TDBSideKind { Readable, NotRegular, Unreadable, HoldsNothing, NotTaken };
TDBSideKind DBSideKind(const QString &Side);
// The same for the side file Db + Suffix in the folder open at DirFd; Owner,
// when given, gets its owner, and SecondName whether it has a second name
// (a hard link: never taken, whoever its owner).
TDBSideKind DBSideKindAt(int DirFd, const QByteArray &Db, const QString &Suffix, uid_t *Owner = nullptr,
                         bool *SecondName = nullptr);
// The suffixes of the side files of Db in the folder open at DirFd that are of Kind.
QStringList DBSidesOfKindAt(int DirFd, const QString &Db, TDBSideKind Kind);
// The side files of File that are not taken (TDBSideKind::NotTaken): another
// user's, with their owners' names, or one with a second name.
struct TNotTakenDBSide {
    QString Side;
    QString Owner;
    bool SecondName = false;
};
QList<TNotTakenDBSide> NotTakenDBSides(const QString &File);
// The side files of File that are no regular files: never opened by a reader.
QStringList OddDBSides(const QString &File);
// The journal or log of File that cannot be read: what File holds whole is
// unknown until it can be, so File is neither shown nor archived meanwhile.
QStringList UnreadableDBSides(const QString &File);
// The journal of File where it holds a save cut short that this user may
// only read: SQLite must write it to roll that save back, so File cannot be
// read or written until it can. Empty when there is none.
QString ReadOnlyHotDBJournal(const QString &File);

// A private copy of the database File at Copy, for a folder that takes no
// writes: File and its "-journal" and "-wal" that are regular files (read
// through their folder's descriptor, never through a link) are copied (the
// copies owner read-write), then settled by a read-write connection on the
// copy, so a hot journal is rolled back there and File and its side files are
// only read. Any other side file is never opened: it is listed in Odd. At a
// name of the user's own (OwnDBFile), File is copied only where the file
// opened is the user's own with one name, else refused as SQLite's open
// refuses it (TakeRefusedOwnDB). Carried: a journal or log that held something
// came along. False when the copy could not be made or settled (nothing left
// at Copy). WriteError, when given: the system's error when the copy could
// not be written (a full disk), else 0.
bool SettledCopyOfDB(const QString &File, const QString &Copy, QStringList &Odd, bool &Carried,
                     int *WriteError = nullptr);

// Copies the file open at In, from its start, to the new file To (never
// through a link), flushed to the disk; To is the user's alone to read and
// write (0600) whatever the umask. False
// with nothing left at To when it fails; WriteError, when given, gets the
// system's error of a write to To that failed.
bool CopyFdToNewFile(int In, const QString &To, int *WriteError = nullptr);

// Moves the database From to To, where neither a file nor a side file may
// stand: settled first, so that it moves alone. False with Error, and nothing
// moved, when its side files cannot be settled. Every database put at a name
// comes here.
bool MoveDB(const QString &From, const QString &To, QString &Error);
// Moves the database File, and whatever side files it has, to a free name
// Stem[_n].sqlite in its folder (no file nor side file under that name): the
// side files first, so a cut never leaves them beside a database of another;
// when File itself does not move they go back beside it. The new name, or
// empty when File could not be moved.
QString SetAsideDB(const QString &File, const QString &Stem);

// Removes the database File and its side files (links as links). True when
// none of them stands afterwards.
bool RemoveDB(const QString &File);

// Side files of File standing without File (a database removed by hand):
// they belong to no database, and go before a database is put under the name.
bool DropOrphanDBSides(const QString &File);

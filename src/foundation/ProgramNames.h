#pragma once
// Every name the program reads or writes in its documents, temporary and
// backup folders, with whose file a read takes there and which of them a
// report script may write. The code takes these names, the trust of their
// reads and a script's writes from here.
#include "foundation/FileTrust.h"

#include <QtCore/QString>

#include <span>

// The folders a name stands in (a set).
enum TNameFolder : unsigned {
    InDocuments = 1,
    InTemp = 2,
    InBackup = 4,
};

// Whose file stands at a name, as a read there takes it.
enum class TWhose {
    Records,     // a database SQLite opens through the program's file layer, which judges it
                 // (only the user's own: another user's passes its folder over at the start,
                 // and is never opened, judged again on the file SQLite holds)
    SideFile,    // a database's journal or log: judged against the database the connection holds
    OwnInput,    // the user's own input: only the user's or root's file (TTrust::OwnFile)
    ProgramMade, // what the program wrote there: read back only as the user's own
    KeptAside,   // what the program set aside under a name of its own: packed only as the user's own
    WorkFolder,  // a folder the program works in: private, removed only with its mark
    Lock,        // the documents folder's lock: judged by its flock and its lines, whoever's
    Exchange,    // an exchange archive to take persons from: any regular file, checked
    ScriptNamed, // a name a report script gives its file: the regular file there
};

// What else a row says of its names (a set).
enum TNameFlag : unsigned {
    ScriptWrites = 1, // a report script may write a file at the name
    AnyCase = 2,      // the name is matched without regard to case (its ending is the user's choice)
};

// The names the code asks for by their row.
enum class TProgramName {
    Records,
    RecordsSide,
    WordBase,
    WordBaseSide,
    RecordsAside,
    RecordsOlder,
    RecordsWork,
    Export,
    ExportSide,
    AnySide,
    Groups,
    SysOpSet,
    MpOpSet,
    LegacySysOp,
    WindowPositions,
    Version,
    SearchHistory,
    SerialNumbers,
    ScriptMenu,
    MachineId,
    Lock,
    RestoreJournal,
    RestoreNote,
    JournalTemporary,
    NoteTemporary,
    JournalAside,
    RestoreStaging,
    RestoreKept,
    RestoreKeptDated,
    ImportStaging,
    KeptBad,
    KeptUnusable,
    WriterFolder,
    WorkFolderMark,
    PartFolder,
    ScriptStaging,
    Pages,
    Pictures,
    DateList,
    GoogleDriveSignIn,
    OneDriveSignIn,
    DropBoxSignIn,
    Archive,
    RecordsArchive,
    ExchangeArchive,
    ScriptFile,
    CompassFile,
};

struct TProgramNameRow {
    TProgramName Id;
    unsigned Folders;    // TNameFolder bits
    const char *Pattern; // '#' stands for a number, '*' for any text
    TWhose Whose;
    unsigned Flags = 0; // TNameFlag bits
};

// The table, in the order names are matched (a name takes the first row it fits).
std::span<const TProgramNameRow> ProgramNameRows();
// Id's name (its first row's), its '#' given as N.
QString ProgramFileName(TProgramName Id, int N = 0);
// Whose file a read of a name of Id takes.
TTrust NameTrust(TProgramName Id);
TTrust NameTrust(TWhose Whose);
// Whose file a read of Name in Folder takes: its row's; the user's own
// where no row has it.
TTrust NameTrust(TNameFolder Folder, const QString &Name);
// The first row that Name in Folder fits; null when none does.
const TProgramNameRow *ProgramNameRowOf(TNameFolder Folder, const QString &Name);
// Whether Name fits a row of Id, in whatever folder.
bool FitsProgramName(TProgramName Id, const QString &Name);
// Whether a report script may write a file at Name in Folder itself: where
// the row Name takes there says so; where no row has it, never.
bool ScriptMayWrite(TNameFolder Folder, const QString &Name);

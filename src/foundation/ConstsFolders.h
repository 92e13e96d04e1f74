#pragma once
// Program folders and the process-wide values many units share.
// Folder strings end with "/" so file names can be appended directly.
#include "foundation/HeldFolder.h"
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <atomic>

// Beside the executable (or the base folder given to InitConstsFolders).
extern QString SysPath;
extern QString DataPath;
extern QString ephePath;
extern QString ProgPath;
extern QString StylePath;
extern QString LangPath;
extern QString ImagePath;
// Documents, tmp and Backup are reached as held folders: DocFolder(),
// TempFolder() and BackupFolder() below.
// The user's standard folders.
extern QString SnapPath;     // Pictures; created at start
extern QString DownloadPath; // Downloads; may be empty

// Order of year, month and day in the system's short date format:
// 0 year-month-day, 1 month-day-year, 2 day-month-year.
extern int ShowDateOrder;

// Hosts of the maker's service, probed in this order. Configuration of our own:
// the shell may replace them before the first request; tests point them at 127.0.0.1.
extern std::array<QString, 3> VYRURLAry;

// Service paths and page templates, appended to "https://" + the remembered host.
// Kept as plain text: they hold no secret.
enum TURLDataIndex {
    udUpdateInf = 0, // update information (short service path)
    udNetDate,       // network date (short service path)
    udAgree,         // agreement page: %1 language code, %2 document key
    udManual,        // manual: %1 platform letter, %2 module ID
    udSetup,         // setup program download
    udSupport,       // remote-support program download
    udBooks,         // book page
    udProgList,      // script package catalogue
    udStyleList,     // style package list
    udBackupStore,   // online backup store
    udBackupFile,    // online backup store, file transfer
    udPage,          // plain page on the third host: %1 the value of the query key "p"
    udCount
};
extern std::array<QString, udCount> URLData;

// The remembered host of the maker's service; written by worker threads too.
QString GetVYRURL_OK();
void SetVYRURL_OK(const QString &Host);

// Whether the public search site answered the start-up test (set from a worker thread).
extern std::atomic<bool> HaveGoogle;

// Scale factor of line widths and paddings in the chart painters.
extern float RetinaScale;
// True: closed screen frames are freed; false: kept for reuse.
extern bool NowFrameFree;
// Safe-area insets of the main window.
extern QRectF MainInsetsRect;

// Sets every folder from BaseDir (the executable's folder when empty), the
// documents, temporary and backup folders as ChooseUserFolders chooses them
// (made when missing), and makes the pictures folder when missing.
// PicturesDir and DownloadsDir default to the user's standard folders.
void InitConstsFolders(const QString &BaseDir = QString(), const QString &PicturesDir = QString(),
                       const QString &DownloadsDir = QString());

// The folder that holds prog, style, lang, ... for an executable in ExeDir:
// ExeDir itself, or <prefix>/share/velmora for an executable in <prefix>/bin.
QString ProgramFolderOf(const QString &ExeDir);
// Whether ProgramDir is an installed program's folder: <prefix>/share/velmora
// beside <prefix>/bin.
bool InstalledProgramFolder(const QString &ProgramDir);
// The program folder's documents folder when InitConstsFolders chose the
// user's data folder instead because the program is installed; else empty.
extern QString ProgramDocPathRefused;
// InitConstsFolders chose the user's data folder because the program is installed.
extern bool ProgramInstalled;

// The documents, temporary and backup folders, held since InitConstsFolders
// for the whole run (ProgramFolder): every file of the program's there is
// read, written and moved through them. One that could not be held (another
// user's link at its name) stays closed, and the start says why.
const TFolder &DocFolder();
const TFolder &TempFolder();
const TFolder &BackupFolder();
// The user's other documents and backup folders (beside the program where
// the data folder's serve, or the other way round), held where the start
// found the user's own records, or a backup folder of the user's own,
// there; else closed.
const TFolder &OtherDocFolder();
const TFolder &OtherBackupFolder();
// The user's files at the program's names in the documents, temporary and
// backup folders, in the other set's, and in the documents and backup
// folders beside the owner's program that the start passed over
// (KeepFilesPrivate) lose the group's and others' bits an earlier version
// gave them. Called once the program holds its documents folder: a start
// that another program's lock keeps out touches nothing. Returns the files
// left as they were for a second name, each once, for the start to name.
QList<TShownName> KeepUsersFilesPrivate();
// What InitConstsFolders chose, and why.
struct TFolderChoice;
const TFolderChoice &ChosenUserFolders();
// Whether the user's other records still stand (a regular file of the
// user's own with one name in OtherDocFolder()), looked at without opening
// that folder; and their name as the user knows it.
bool OtherRecordsStand();
TShownName OtherRecordsShown();


// Date order of the system's short date format, and of a given format text.
int ShowDateOrder_();
int ShowDateOrderOf(const QString &ShortFormat);

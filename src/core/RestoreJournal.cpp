#include "core/RestoreJournal.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>

#include <fcntl.h>
#include <unistd.h>

std::function<void(int Step)> RestoreStepHook;

namespace {

const QByteArray kJournalHead = "VelmoraRestore 1";
const QByteArray kForward = "forward";
const QByteArray kBack = "back";

int StepCount = 0;

void step()
{
    if (RestoreStepHook)
        RestoreStepHook(StepCount);
    ++StepCount;
}

// Data (a file) or names (a folder) reach the disk.
void syncPath(const QString &Path, bool Folder)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | (Folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

struct TJournal {
    bool Forward = true;
    QString Source;
    QStringList Files;
    QList<bool> Had; // a current file stood under the name when the swap began
};

bool writeJournal(const QString &DocDir, const TJournal &J, QString &Error)
{
    QByteArray text = kJournalHead + '\n' + (J.Forward ? kForward : kBack) + '\n' +
                      QUrl::toPercentEncoding(J.Source) + '\n';
    for (int i = 0; i < J.Files.size(); ++i)
        text += J.Files[i].toUtf8() + (J.Had[i] ? " 1\n" : " 0\n");
    step();
    // Written whole and flushed to the disk (QSaveFile syncs before its rename).
    QSaveFile f(RestoreJournalFile(DocDir));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        Error = QStringLiteral("cannot write %1: %2").arg(RestoreJournalFile(DocDir), f.errorString());
        return false;
    }
    syncPath(DocDir, true);
    return true;
}

bool readJournal(const QString &DocDir, TJournal &J)
{
    QFile f(RestoreJournalFile(DocDir));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 4 || lines[0] != kJournalHead || (lines[1] != kForward && lines[1] != kBack))
        return false;
    J.Forward = lines[1] == kForward;
    J.Source = QUrl::fromPercentEncoding(lines[2]);
    for (int i = 3; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> parts = lines[i].split(' ');
        const QString name = QString::fromUtf8(parts[0]);
        if (parts.size() != 2 || name.isEmpty() || name.contains(u'/') || name.contains(QStringLiteral("..")))
            return false;
        J.Files << name;
        J.Had << (parts[1] == "1");
    }
    return !J.Files.isEmpty();
}

// Where one file of the swap stands: Before (current file in place, new one
// staged), Between (current one kept, new one staged), After (new one in
// place, current one kept); a file without a current one skips Between.
enum class TFileState { Before, Between, After, Unknown };

TFileState fileState(const QString &DocDir, const QString &Name, bool Had)
{
    const bool staged = QFileInfo::exists(RestoreStagingDir(DocDir) + Name);
    const bool kept = QFileInfo::exists(RestoreKeptDir(DocDir) + Name);
    const bool here = QFileInfo::exists(DocDir + Name);
    if (!Had)
        return kept ? TFileState::Unknown : staged && !here ? TFileState::Before
                                        : !staged && here   ? TFileState::After
                                                            : TFileState::Unknown;
    if (staged && !kept && here)
        return TFileState::Before;
    if (staged && kept && !here)
        return TFileState::Between;
    if (!staged && kept && here)
        return TFileState::After;
    return TFileState::Unknown;
}

bool move(const QString &From, const QString &To, QString &Error)
{
    step();
    if (QFile::rename(From, To))
        return true;
    Error = QStringLiteral("cannot move %1 to %2").arg(From, To);
    return false;
}

bool moveForward(const QString &DocDir, const TJournal &J, QString &Error)
{
    for (int i = 0; i < J.Files.size(); ++i) {
        const QString &f = J.Files[i];
        TFileState s = fileState(DocDir, f, J.Had[i]);
        if (s == TFileState::Unknown) {
            Error = QStringLiteral("%1 is neither old nor new").arg(f);
            return false;
        }
        if (s == TFileState::Before && J.Had[i]) {
            if (!move(DocDir + f, RestoreKeptDir(DocDir) + f, Error))
                return false;
            s = TFileState::Between;
        }
        if (s != TFileState::After && !move(RestoreStagingDir(DocDir) + f, DocDir + f, Error))
            return false;
    }
    return true;
}

bool moveBack(const QString &DocDir, const TJournal &J, QString &Error)
{
    for (int i = int(J.Files.size()) - 1; i >= 0; --i) {
        const QString &f = J.Files[i];
        TFileState s = fileState(DocDir, f, J.Had[i]);
        if (s == TFileState::Unknown) {
            Error = QStringLiteral("%1 is neither old nor new").arg(f);
            return false;
        }
        if (s == TFileState::After) {
            if (!move(DocDir + f, RestoreStagingDir(DocDir) + f, Error))
                return false;
            s = J.Had[i] ? TFileState::Between : TFileState::Before;
        }
        if (s == TFileState::Between && !move(RestoreKeptDir(DocDir) + f, DocDir + f, Error))
            return false;
    }
    return true;
}

void syncFolders(const QString &DocDir)
{
    syncPath(DocDir, true);
    syncPath(RestoreStagingDir(DocDir), true);
    syncPath(RestoreKeptDir(DocDir), true);
}

// The journal goes first: folders without one hold nothing needed.
void dropJournal(const QString &DocDir)
{
    step();
    QFile::remove(RestoreJournalFile(DocDir));
    syncPath(DocDir, true);
    QDir(RestoreStagingDir(DocDir)).removeRecursively();
    QDir(RestoreKeptDir(DocDir)).removeRecursively();
}

} // namespace

QString RestoreJournalFile(const QString &DocDir) { return DocDir + QStringLiteral("Restore.journal"); }
QString RestoreStagingDir(const QString &DocDir) { return DocDir + QStringLiteral("RestoreStaging/"); }
QString RestoreKeptDir(const QString &DocDir) { return DocDir + QStringLiteral("RestoreKept/"); }

bool SwapInRestore(const QString &DocDir, const QString &Source, const QStringList &Files, QString &Error)
{
    if (QFileInfo::exists(RestoreJournalFile(DocDir))) {
        Error = QStringLiteral("an earlier restore is unfinished");
        return false;
    }
    QDir(RestoreKeptDir(DocDir)).removeRecursively();
    if (!QDir().mkpath(RestoreKeptDir(DocDir))) {
        Error = QStringLiteral("cannot make %1").arg(RestoreKeptDir(DocDir));
        return false;
    }
    TJournal j;
    j.Source = Source;
    j.Files = Files;
    for (const QString &f : Files) {
        j.Had << QFileInfo::exists(DocDir + f);
        syncPath(RestoreStagingDir(DocDir) + f, false);
    }
    syncPath(RestoreStagingDir(DocDir), true);
    if (!writeJournal(DocDir, j, Error)) {
        QFile::remove(RestoreJournalFile(DocDir));
        return false;
    }
    if (!moveForward(DocDir, j, Error)) {
        QString undo;
        if (!UndoRestore(DocDir, undo))
            Error += QStringLiteral("; ") + undo;
        return false;
    }
    syncFolders(DocDir);
    return true;
}

bool UndoRestore(const QString &DocDir, QString &Error)
{
    TJournal j;
    if (!readJournal(DocDir, j)) {
        Error = QStringLiteral("cannot read %1").arg(RestoreJournalFile(DocDir));
        return false;
    }
    if (j.Forward) {
        j.Forward = false;
        if (!writeJournal(DocDir, j, Error))
            return false;
    }
    if (!moveBack(DocDir, j, Error))
        return false;
    syncFolders(DocDir);
    dropJournal(DocDir);
    return true;
}

void EndRestore(const QString &DocDir) { dropJournal(DocDir); }

TRestoreRecoveryNote RecoverRestore(const QString &DocDir, const std::function<bool()> &NewSetOpens)
{
    TRestoreRecoveryNote note;
    if (!QFileInfo::exists(RestoreJournalFile(DocDir))) {
        // A restore killed before its moves, or after its journal was removed.
        QDir(RestoreStagingDir(DocDir)).removeRecursively();
        QDir(RestoreKeptDir(DocDir)).removeRecursively();
        return note;
    }
    TJournal j;
    if (!readJournal(DocDir, j)) {
        note.Result = TRestoreRecovery::Failed;
        note.Error = QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(RestoreJournalFile(DocDir)));
        return note;
    }
    note.Source = j.Source;
    // The journal is written only once every new file is staged and flushed:
    // a swap that was going forward is finished, one that was being undone is
    // undone. A forward swap that cannot be finished is undone.
    QString error;
    if (j.Forward && moveForward(DocDir, j, error) && (!NewSetOpens || NewSetOpens())) {
        syncFolders(DocDir);
        dropJournal(DocDir);
        note.Result = TRestoreRecovery::Finished;
    } else if (UndoRestore(DocDir, error)) {
        note.Result = TRestoreRecovery::Undone;
    } else {
        note.Result = TRestoreRecovery::Failed;
        note.Error = error;
    }
    return note;
}

bool RestoreKeepsRecords(const QString &DocDir)
{
    const QString bir = QStringLiteral("VadBir.sqlite");
    return QFileInfo::exists(RestoreJournalFile(DocDir)) &&
           (QFileInfo::exists(RestoreKeptDir(DocDir) + bir) || QFileInfo::exists(RestoreStagingDir(DocDir) + bir));
}

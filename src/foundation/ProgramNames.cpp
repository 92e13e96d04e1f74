#include "foundation/ProgramNames.h"

#include "foundation/FolderWriter.h"

#include <QtCore/QRegularExpression>

#include <array>

namespace {

using N = TProgramName;
using W = TWhose;
constexpr unsigned D = InDocuments, T = InTemp, B = InBackup;

// What the program set aside and its work folders come first: their names
// carry the names they were made from.
constexpr TProgramNameRow kRows[] = {
    {N::KeptBad, D, "*.bad", W::KeptAside},
    {N::KeptBad, D, "*.bad#", W::KeptAside},
    {N::KeptUnusable, D | T | B, "*.unusable", W::KeptAside},
    {N::KeptUnusable, D | T | B, "*.unusable_#", W::KeptAside},
    {N::RecordsAside, D, "VadBir_unreadable*.sqlite*", W::KeptAside},
    {N::RecordsOlder, D, "VadBir_older*.sqlite*", W::KeptAside},
    {N::JournalAside, D, "Restore_unreadable*.journal", W::KeptAside},
    {N::WriterFolder, D | T | B, ".velmora-write.*", W::WorkFolder},
    // Inside each work folder of these folders: the program's mark on it.
    {N::WorkFolderMark, D | T | B, WorkFolderMark, W::ProgramMade},
    {N::PartFolder, T | B, "*.part.*", W::WorkFolder},
    {N::ScriptStaging, T, "ProgStage_*", W::WorkFolder},
    {N::RestoreStaging, D, "RestoreStaging", W::WorkFolder},
    {N::RestoreKept, D, "RestoreKept", W::WorkFolder},
    {N::RestoreKeptDated, D, "RestoreKept-*", W::WorkFolder},
    {N::ImportStaging, D, "ImportStaging", W::WorkFolder},
    {N::Records, D, "VadBir.sqlite", W::Records},
    {N::RecordsSide, D, "VadBir.sqlite-*", W::SideFile},
    {N::WordBase, D, "VadWord.sqlite", W::Records},
    {N::WordBaseSide, D, "VadWord.sqlite-*", W::SideFile},
    {N::ExportSide, D, "VadBirExport.sqlite-*", W::SideFile},
    // Looked for beside every file a restore moves.
    {N::AnySide, D, "*-journal", W::SideFile},
    {N::AnySide, D, "*-wal", W::SideFile},
    {N::AnySide, D, "*-shm", W::SideFile},
    {N::RecordsWork, D, "VadBir.converting", W::ProgramMade},
    {N::RecordsWork, D, "VadBir.building", W::ProgramMade},
    {N::Export, D, "VadBirExport.sqlite", W::ProgramMade},
    {N::Groups, D, "VadBirGroup.dat", W::OwnInput},
    {N::SysOpSet, D, "SysOp#.set", W::OwnInput},
    {N::MpOpSet, D, "MpOp#.set", W::OwnInput},
    {N::LegacySysOp, D, "SysOp.set", W::OwnInput},
    {N::WindowPositions, D, "DidIriz.pos", W::OwnInput},
    {N::Version, D, "ver.txt", W::ProgramMade},
    {N::SearchHistory, D, "WordFindHistory.txt", W::OwnInput},
    // A report script's counters, and the entries a script's menu remembers
    // (the name carries the script, the menu and whose script folder).
    {N::SerialNumbers, D, "SerialNo.dat", W::OwnInput},
    {N::ScriptMenu, D, "Menu_*.mnu", W::OwnInput},
    {N::MachineId, D, "HardwareID.dat", W::OwnInput},
    {N::Lock, D, ".velmora.lock", W::Lock},
    {N::RestoreJournal, D, "Restore.journal", W::OwnInput},
    {N::RestoreNote, D, "Restore.note", W::OwnInput},
    {N::JournalTemporary, D, "Restore.journal.*", W::ProgramMade},
    {N::NoteTemporary, D, "Restore.note.*", W::ProgramMade},
    // A compass file a report script saves: the only name of a script's in
    // the documents folder, after every name of the program's there.
    {N::CompassFile, D, "*.cmp", W::ProgramMade, ScriptWrites | AnyCase},
    // The date list a script leaves for the natal page.
    {N::DateList, T, "MpBirList.dat", W::OwnInput, ScriptWrites},
    {N::Pages, T, "*.htm", W::ProgramMade, ScriptWrites},
    {N::Pictures, T, "*.png", W::ProgramMade, ScriptWrites},
    {N::GoogleDriveSignIn, B, "GoogleDrive.ini", W::OwnInput},
    {N::OneDriveSignIn, B, "OneDrive.ini", W::OwnInput},
    {N::DropBoxSignIn, B, "DropBox.ini", W::OwnInput},
    {N::Archive, B, "*.zip", W::OwnInput},
    {N::RecordsArchive, B, "*.sqlite", W::OwnInput},
    {N::ExchangeArchive, B, "*.bir", W::Exchange},
    // The kinds of the program's data files are no script's anywhere.
    {N::ScriptFile, T, "*.sqlite", W::ScriptNamed, AnyCase},
    {N::ScriptFile, T, "*.set", W::ScriptNamed, AnyCase},
    {N::ScriptFile, T, "*.pos", W::ScriptNamed, AnyCase},
    // Any other name in the temporary folder is a script's to take.
    {N::ScriptFile, T, "*", W::ScriptNamed, ScriptWrites},
};

// Each row's pattern as an expression, made once.
const std::array<QRegularExpression, std::size(kRows)> &expressions()
{
    static const auto made = [] {
        std::array<QRegularExpression, std::size(kRows)> r;
        for (size_t i = 0; i < std::size(kRows); ++i) {
            QString re;
            for (const QChar c : QString::fromLatin1(kRows[i].Pattern))
                re += c == u'*' ? QStringLiteral(".*") : c == u'#' ? QStringLiteral("[0-9]+") : QRegularExpression::escape(c);
            r[i] = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                      (kRows[i].Flags & AnyCase) ? QRegularExpression::DotMatchesEverythingOption |
                                                                       QRegularExpression::CaseInsensitiveOption
                                                                 : QRegularExpression::DotMatchesEverythingOption);
        }
        return r;
    }();
    return made;
}

const TProgramNameRow &rowOf(TProgramName Id)
{
    for (const TProgramNameRow &r : kRows)
        if (r.Id == Id)
            return r;
    return kRows[std::size(kRows) - 1];
}

} // namespace

std::span<const TProgramNameRow> ProgramNameRows() { return kRows; }

QString ProgramFileName(TProgramName Id, int N)
{
    return QString::fromLatin1(rowOf(Id).Pattern).replace(u'#', QString::number(N));
}

TTrust NameTrust(TWhose Whose)
{
    return Whose == TWhose::OwnInput || Whose == TWhose::ProgramMade || Whose == TWhose::KeptAside ? TTrust::OwnFile
                                                                                                    : TTrust::AnyFile;
}

TTrust NameTrust(TProgramName Id) { return NameTrust(rowOf(Id).Whose); }

TTrust NameTrust(TNameFolder Folder, const QString &Name)
{
    const TProgramNameRow *row = ProgramNameRowOf(Folder, Name);
    return row ? NameTrust(row->Whose) : TTrust::OwnFile;
}

const TProgramNameRow *ProgramNameRowOf(TNameFolder Folder, const QString &Name)
{
    const auto &re = expressions();
    for (size_t i = 0; i < std::size(kRows); ++i)
        if ((kRows[i].Folders & Folder) && re[i].match(Name).hasMatch())
            return &kRows[i];
    return nullptr;
}

bool FitsProgramName(TProgramName Id, const QString &Name)
{
    const auto &re = expressions();
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].Id == Id && re[i].match(Name).hasMatch())
            return true;
    return false;
}

bool ScriptMayWrite(TNameFolder Folder, const QString &Name)
{
    const TProgramNameRow *row = ProgramNameRowOf(Folder, Name);
    return row && (row->Flags & ScriptWrites);
}

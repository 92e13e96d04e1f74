// The table of the names in the program's own folders: which row a name fits
// in which folder, the names the code takes from it, and whose file a read of
// each takes.
#include "foundation/ProgramNames.h"

#include <gtest/gtest.h>

namespace programnames {

TEST(ProgramNames, ANameFitsTheFirstRowOfItsFolder)
{
    const struct {
        TNameFolder Folder;
        const char *Name;
        TProgramName Row; // meaningless where None
        bool None;
    } cases[] = {
        {InDocuments, "SysOp0.set", TProgramName::SysOpSet, false},
        {InDocuments, "SysOp12.set", TProgramName::SysOpSet, false},
        {InDocuments, "SysOp.set", TProgramName::LegacySysOp, false},
        {InDocuments, "SysOpx.set", {}, true},
        {InDocuments, "MpOp3.set", TProgramName::MpOpSet, false},
        // What the program set aside carries the name it was made from.
        {InDocuments, "SysOp0.set.bad", TProgramName::KeptBad, false},
        {InDocuments, "SysOp0.set.bad2", TProgramName::KeptBad, false},
        {InDocuments, "VadBir.sqlite-journal.unusable_3", TProgramName::KeptUnusable, false},
        {InDocuments, "VadBir_unreadable_2.sqlite-journal", TProgramName::RecordsAside, false},
        {InDocuments, "VadBir.sqlite", TProgramName::Records, false},
        {InDocuments, "VadBir.sqlite-wal", TProgramName::RecordsSide, false},
        {InDocuments, "VadBirGroup.dat", TProgramName::Groups, false},
        {InDocuments, "SerialNo.dat", TProgramName::SerialNumbers, false},
        {InDocuments, "Menu_a18_Opt.0123456789ab.mnu", TProgramName::ScriptMenu, false},
        // Whatever a script or menu is called, its menu file is none of the program's others.
        {InDocuments, "Menu_VadBir_older.sqlite-x.0123456789ab.mnu", TProgramName::ScriptMenu, false},
        {InDocuments, "a18_Opt.mnu", {}, true},
        {InDocuments, "RestoreKept", TProgramName::RestoreKept, false},
        {InDocuments, "RestoreKept-20260307-101500", TProgramName::RestoreKeptDated, false},
        {InDocuments, "Restore.journal.x1Y2z3", TProgramName::JournalTemporary, false},
        {InDocuments, ".velmora-write.a1b2c3", TProgramName::WriterFolder, false},
        {InTemp, ".velmora-work", TProgramName::WorkFolderMark, false},
        {InDocuments, "RestoreStaging", TProgramName::RestoreStaging, false},
        {InDocuments, "ImportStaging", TProgramName::ImportStaging, false},
        // A compass file is known by its ending in either case, after every
        // name of the program's that ends so too.
        {InDocuments, "ring.cmp", TProgramName::CompassFile, false},
        {InDocuments, "RING.CMP", TProgramName::CompassFile, false},
        {InDocuments, "VadBir.sqlite-x.cmp", TProgramName::RecordsSide, false},
        {InDocuments, "Restore.journal.x.cmp", TProgramName::JournalTemporary, false},
        // A name of another folder is none of this one's.
        {InDocuments, "about.htm", {}, true},
        {InDocuments, "backup.zip", {}, true},
        {InDocuments, "MpBirList.dat", {}, true},
        {InTemp, "MpBirList.dat", TProgramName::DateList, false},
        {InTemp, "about.htm", TProgramName::Pages, false},
        {InTemp, "download.part.Xy12ab", TProgramName::PartFolder, false},
        {InTemp, "anything.txt", TProgramName::ScriptFile, false},
        {InBackup, "20260307.zip", TProgramName::Archive, false},
        {InBackup, "20260307.zip.part.Ab12Cd", TProgramName::PartFolder, false},
        {InBackup, "VadBirExport.bir", TProgramName::ExchangeArchive, false},
        {InBackup, "GoogleDrive.ini", TProgramName::GoogleDriveSignIn, false},
        {InBackup, "notes.txt", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TProgramNameRow *row = ProgramNameRowOf(c.Folder, QString::fromUtf8(c.Name));
        ASSERT_EQ(row == nullptr, c.None);
        if (row)
            EXPECT_EQ(int(row->Id), int(c.Row));
    }
}

// Every name the code takes from the table is a name of its own row, and the
// user's own input is read only as the user's own file.
TEST(ProgramNames, TheCodesNamesFitTheirRowsAndTheUsersInputIsTheUsersOwn)
{
    for (const TProgramNameRow &r : ProgramNameRows()) {
        SCOPED_TRACE(r.Pattern);
        if (QByteArray(r.Pattern).contains('*'))
            continue; // a pattern names no one file
        const QString name = ProgramFileName(r.Id, 5);
        for (const TNameFolder f : {InDocuments, InTemp, InBackup})
            if (r.Folders & f) {
                const TProgramNameRow *found = ProgramNameRowOf(f, name);
                ASSERT_NE(found, nullptr) << name.toStdString();
                EXPECT_EQ(int(found->Id), int(r.Id)) << name.toStdString();
            }
    }
    EXPECT_EQ(ProgramFileName(TProgramName::SysOpSet, 3), QStringLiteral("SysOp3.set"));
    EXPECT_EQ(ProgramFileName(TProgramName::Groups), QStringLiteral("VadBirGroup.dat"));
    const struct {
        TProgramName Id;
        TTrust Trust;
    } trusts[] = {
        {TProgramName::SysOpSet, TTrust::OwnFile},        {TProgramName::Groups, TTrust::OwnFile},
        {TProgramName::WindowPositions, TTrust::OwnFile}, {TProgramName::Archive, TTrust::OwnFile},
        {TProgramName::RestoreNote, TTrust::OwnFile},     {TProgramName::DateList, TTrust::OwnFile},
        {TProgramName::SerialNumbers, TTrust::OwnFile},   {TProgramName::ScriptMenu, TTrust::OwnFile},
        {TProgramName::Records, TTrust::AnyFile},         {TProgramName::RecordsSide, TTrust::AnyFile},
        {TProgramName::ExchangeArchive, TTrust::AnyFile}, {TProgramName::Lock, TTrust::AnyFile},
    };
    for (const auto &t : trusts)
        EXPECT_EQ(int(NameTrust(t.Id)), int(t.Trust)) << ProgramFileName(t.Id).toStdString();
    // A name no row has is read only as the user's own.
    EXPECT_EQ(int(NameTrust(InDocuments, QStringLiteral("unknown.txt"))), int(TTrust::OwnFile));
    EXPECT_EQ(int(NameTrust(InDocuments, QStringLiteral("VadBir.sqlite"))), int(TTrust::AnyFile));
}

} // namespace programnames

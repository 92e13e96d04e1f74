/*
 * Builds and owns the root object that ties the program together: its constructor settles an
 * interrupted restore, opens the databases, creates one engine per kind of chart, loads the
 * options and lines up the calendar settings. Most engines are handed the same TMyData, which
 * VadFate owns, so the natal record and its date options are shared state. Whatever goes wrong on
 * the way is gathered in StartNotes as key and arguments and turned into text only when asked for.
 * Options live in two files per set, one for SysOp and one for the engines, and a snapshot of each
 * tells a close whether anything needs writing. The remaining methods hand record rows to free
 * functions, adding the current options and a database pointer that may be null.
 */
#include "core/Soft.h"

#include "calendar/Date.h"
#include "core/DBFiles.h"
#include "core/HouseDraw.h"
#include "core/OutsideDB.h"
#include "core/RestoreJournal.h"
#include "core/SoftBir.h"
#include "core/SoftBirSub.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseOp.h"
#include "engines/house/FateHouseRec.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/FateSeldayOp.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/Public.h"
#include "foundation/UserFoldersSaid.h"
#include "foundation/VadMath.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include "compass/Compass.h"
#include <QtCore/QFileInfo>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The constructor does not assign this pointer, so it stays null until other code sets it.
TDidIriz *DidIriz1 = nullptr;

namespace {
// Far past any options file.
constexpr qint64 LegacyOpMaxBytes = 16 << 20;

// What stands at Name in Folder where Id's file is the user's own input:
// NotOwn or SecondName where it is passed over, else Read.
TNameRead passedOverAt(const TFolder &Folder, const QString &Name, TProgramName Id)
{
    // Other results, a missing file among them, are folded into Read, so Read here means only that
    // the name is not passed over; it does not promise that the file exists or could be read.
    const TNameRead r = TFolderFile(Folder, Name, NameTrust(Id)).Result();
    return r == TNameRead::NotOwn || r == TNameRead::SecondName ? r : TNameRead::Read;
}
}

// The order of the steps matters: the restore is settled before databases and options are opened,
// SysOp and the engines exist before OpLoad fills them, and TempDate and NowDate exist before
// SyncDateOp copies into them.
TDidIriz::TDidIriz(int DidIrizNo1, bool UseDB) : NowDidIriz(DidIrizNo1)
{
    // A program folder another user's link stands at is not used, and said.
    for (const TFolder *f : {&DocFolder(), &TempFolder(), &BackupFolder()})
        if (f->LinkRefused() && !f->LinkWayOpen().isEmpty())
            StartNotes << TStartNote{QStringLiteral("FolderLinkWayOpen"),
                                     {f->Shown().Words(), QDir::toNativeSeparators(f->LinkWayOpen())}};
        else if (f->LinkRefused())
            StartNotes << TStartNote{QStringLiteral("FolderLinkRefused"), {f->Shown().Words()}};
    // The folders passed over for the user's data folder, or kept closed
    // there, said as the choice of folders has them said.
    if (!UserFoldersNote(ChosenUserFolders()).isEmpty())
        StartNotes << TStartNote{QString(), {}, [] { return UserFoldersNote(ChosenUserFolders()); }};
    // Kept for the rest of the start: when the folder itself cannot be used, the later notes about
    // records that cannot be opened, copied or written would repeat the same cause and are held
    // back.
    const bool docPathError = !DocFolder().IsOpen() || !QFileInfo(DocFolder().At()).isWritable();
    if (docPathError && !DocFolder().LinkRefused() && !DocFolder().Refused())
        StartNotes << TStartNote{QStringLiteral("DocPathError"), {DocFolder().Shown().Words()}};
    // A restore cut short is finished or undone before any of its files is
    // read; its new files pass the restore's own checks first.
    RecoverRestore(
        DocFolder().At(),
        [](const QString &File, const QString &Name) -> QString {
            // The callback answers with an empty string to accept a file and with a reason to
            // refuse it. The two databases are checked as databases; any other name is taken to be
            // a settings file.
            if (Name == ProgramFileName(TProgramName::Records) || Name == ProgramFileName(TProgramName::WordBase)) {
                QString detail;
                const TOutsideKind kind = Name == ProgramFileName(TProgramName::Records) ? TOutsideKind::Records : TOutsideKind::WordBase;
                // The deadline is made anew for each file, so a slow first database does not use
                // up the time of the second.
                if (CheckOutsideDB(File, kind, QDeadlineTimer(OutsideDBTimeLimitMs), detail) == TOutsideCheck::Ok)
                    return QString();
                // An empty detail must not be returned as it is, because an empty string means the
                // file was accepted.
                return detail.isEmpty() ? QStringLiteral("not a database of the program") : detail;
            }
            try {
                // Loading is the whole check: the parsed document is thrown away, and an exception
                // from the loader becomes the reason for refusal.
                TVadXMLDocument doc;
                doc.LoadSettingsFile(FolderOfPath(File), NameOfPath(File), TTrust::AnyFile);
            } catch (const EVadError &e) {
                return e.message();
            }
            return QString();
        },
        [UseDB] {
            // Without databases there is nothing to try, so the answer is yes.
            if (!UseDB)
                return true;
            // A trial opening: the notes that OpenDB returns are dropped, and the probe is
            // destroyed when the callback returns, before the lasting VadDB below is opened on the
            // same files.
            TVadDB probe;
            probe.OpenDB();
            return probe.VadBirDB && probe.VadBirDB->Connected();
        });
    // Told until a start has shown them, so a start killed meanwhile loses none.
    for (const TRestoreNote &n : RestoreNotes(DocFolder().At()))
        StartNotes << TStartNote{n.Key, n.Args};
    // With UseDB false VadDB stays null. Each later use in this class either tests it or passes
    // the null on.
    if (UseDB) {
        VadDB = std::make_unique<TVadDB>();
        StartNotes << OpenDBNotes(VadDB->OpenDB(), *VadDB->Doc, docPathError);
        // The user's own records file that is read-only (only the user's own
        // is ever opened): every save would fail, so it is said now. A folder
        // that takes no writes has been said already.
        if (!docPathError && VadDB->VadBirDB && VadDB->VadBirDB->Connected() && !recordsWritable())
            StartNotes << TStartNote{QStringLiteral("BirDBNotWritable"),
                                     {DocFolder().Shown(ProgramFileName(TProgramName::Records)).Words()}};
    }
    SysOp = std::make_unique<TSysOp>();
    // VadFate is created first because the other engines are given its MyData. VadFate remains the
    // owner; the engines receive the plain pointer. VadSelday and VadCompass are built without it.
    VadFate = std::make_unique<TVadFate>(nullptr, VadDB.get());
    TMyData *my = VadFate->MyData.get();
    VadDivin = std::make_unique<TVadDivin>(my);
    VadPlum = std::make_unique<TVadPlum>(my);
    VadBgDivin = std::make_unique<TVadBgDivin>(my);
    VadGvDivin = std::make_unique<TVadGvDivin>(my);
    VadCMDJ = std::make_unique<TVadCMDJ>(my);
    VadGold = std::make_unique<TVadGold>(my);
    VadSixz = std::make_unique<TVadSixz>(my);
    VadSelday = std::make_unique<TVadSelday>();
    VadHouse = std::make_unique<TVadHouse>(my);
    VadCompass = std::make_unique<TVadCompass>();
    // Must exist before OpLoad, which ends by assigning the loaded options to it.
    NowCMDJOp = std::make_unique<TVadCMDJOp>(VadCMDJ->MyCMDJ->CMDJDate);
    UseBirDB = true;
    OpLoad(true);
    notePassedOverInput();
    // Both dates are needed by SyncDateOp, which writes through their pointers without testing
    // them.
    TempDate = std::make_unique<TVadDate>(false);
    NowDate = std::make_unique<TVadDate>(false);
    SyncDateOp();
}

// The explicit resets fix the order of destruction here, whatever the order in which the members
// are declared. Resetting a pointer that is already null does nothing, so a run without databases
// takes the same path.
TDidIriz::~TDidIriz()
{
    VadDB.reset();
    SysOp.reset();
    VadFate.reset();
    VadDivin.reset();
    VadPlum.reset();
    VadBgDivin.reset();
    VadGvDivin.reset();
    VadCMDJ.reset();
    VadGold.reset();
    VadSixz.reset();
    VadSelday.reset();
    VadHouse.reset();
    VadCompass.reset();
    TempDate.reset();
    NowDate.reset();
    MyDataList_Clear();
    NowCMDJOp.reset();
    VadMark = QImage();
    MoonBitmap = QImage();
}

// The mark of the current option set wins over VadMark. The result is a reference to one of the
// two images, so it must not be kept past a change of either. The argument has no effect.
const QImage &TDidIriz::ShowMark(bool) const
{
    return SysOp->MpMark.isNull() ? VadMark : SysOp->MpMark;
}

void TDidIriz::MyDataList_Clear()
{
    MyDataList.clear();
}

// Reads the two characters after the first one and looks them up in DidIrizData: "A12" searches
// for "12", while "A1" leaves one character and gives -1, as does an ID that is not in the table.
int TDidIriz::IndexOf(const QString &Str) const
{
    const QString id = Str.mid(1, 2);
    if (id.size() != 2)
        return -1;
    for (int i = 0; i < DidIrizCount; ++i)
        if (id == QLatin1String(DidIrizData[size_t(i)].ID))
            return i;
    return -1;
}

// Switches the language and converts the display strings held in the options in place, so wording
// the user changed is carried over and not replaced by defaults. Nothing happens without VadLang
// or when the language is already the one asked for.
void TDidIriz::UpdateLangID(int LangID1)
{
    if (!VadLang || LangID1 == VadLang->LangID())
        return;
    const int before = VadLang->LangID();
    // The set number is stored from 0 but shown from 1, so set 0 is named with 1.
    const auto defName = [this] { return VadFormat(Translate(QStringLiteral("MpOpSect")), {SysOp->MpOpSectSrn + 1}); };
    // Has to be taken while the old language is still in force; after SetLangID the same call
    // gives the new wording and the comparison below would no longer recognise an untouched name.
    const QString defBefore = defName();
    VadLang->SetLangID(LangID1);
    // Takes what VadLang now holds and not LangID1, so the stored option stays in step with the
    // language in use when the switch is refused.
    SysOp->LangID = VadLang->LangID();
    // A refused switch (a search holds the vocabulary) converts nothing.
    if (VadLang->LangID() == before)
        return;
    // A set still under its default name takes the name in the new language.
    if (SysOp->MpOpSectName == defBefore)
        SysOp->MpOpSectName = defName();
    // Both helpers write the result back into the string they are given, so every array passed
    // below is changed directly in the option object.
    auto conv = [](QString &s) { s = VadLang->ConvertC2C(s, false); };
    auto convAll = [&](auto &arr) {
        for (QString &s : arr)
            conv(s);
    };
    for (size_t i = 0; i < 2; ++i) {
        conv(SysOp->DateTypeCLShowStr[i]);
        conv(SysOp->DateTypeTWShowStr[i]);
    }
    TVadFateOp &f = *VadFate->VadFateOp;
    convAll(f.TenStarShowStr);
    for (size_t i = 0; i < 12; ++i) {
        conv(f.CSShowStr[i]);
        conv(f.TaisaGonShowStr[0][i]);
        conv(f.TaisaGonShowStr[1][i]);
        conv(f.TaisaShowStr[0][i]);
        conv(f.TaisaShowStr[1][i]);
    }
    convAll(f.GodShowStr);
    convAll(f.ShowStarStr);
    for (size_t i = 0; i < 12; ++i) {
        conv(f.ShowBorshyhStr[i]);
        conv(f.ShowJCStr[i]);
        conv(f.ShowSCStr[i]);
    }
    convAll(f.ShowMiscStarStr);
    convAll(f.ShowFlowStarStr);
    conv(f.Change4Symbol);
    conv(f.ProSymbol);
    TVadGoldOp &g = *VadGold->VadGoldOp;
    for (size_t i = 0; i < 12; ++i) {
        conv(g.SixzGodShowStr[i]);
        conv(g.GoldGodShowStr[i]);
    }
    convAll(VadSixz->VadSixzOp->SixzGodShowStr);
}

// This and the next three methods read the four word switches from SysOp at each call, so a
// changed option takes effect at the next calculation without being copied into VadFate.
void TDidIriz::AccName()
{
    VadFate->AccName(SysOp->UseWordStroke, SysOp->UseWordTS, SysOp->UseWordFive, SysOp->UseWordFiveSound);
}

void TDidIriz::AccComp()
{
    VadFate->AccComp(SysOp->UseWordStroke, SysOp->UseWordTS, SysOp->UseWordFive, SysOp->UseWordFiveSound);
}

void TDidIriz::AccNameComp()
{
    VadFate->AccNameComp(SysOp->UseWordStroke, SysOp->UseWordTS, SysOp->UseWordFive, SysOp->UseWordFiveSound);
}

void TDidIriz::AccFate()
{
    VadFate->AccFate(SysOp->UseWordStroke, SysOp->UseWordTS, SysOp->UseWordFive, SysOp->UseWordFiveSound);
}

// ---- option sets ----

namespace {

// The engine option objects in file order, with the modules each serves.
struct TMpOpEntry {
    // Module numbers as used in NowDidIriz. The second argument of Load, Save and Delete is the
    // module asked for, or a negative number for the whole set.
    std::vector<int> Modules;
    std::function<void(TVadXMLItem *, int)> Load, Save, Delete;
};

// A negative number matches every entry: -1 handles the whole file, while 5 matches only the entry
// whose list holds 5.
bool servesModule(const TMpOpEntry &E, int DidIrizNo1)
{
    if (DidIrizNo1 < 0)
        return true;
    for (int m : E.Modules)
        if (m == DidIrizNo1)
            return true;
    return false;
}

} // namespace

// Built afresh at each call. The callbacks hold plain pointers to the option objects, so the list
// must not outlive the engines of D.
static std::vector<TMpOpEntry> mpOpEntries(TDidIriz &D)
{
    std::vector<TMpOpEntry> e;
    TVadFateOp *fate = D.VadFate->VadFateOp.get();
    // The natal object writes the natal date's calendar options as a root
    // element beside its own with every save: a single-module save replaces
    // that element too (else copies pile up and the first, stale one is
    // read back), and modules without natal elements leave it alone.
    auto natal = [](int m) { return m < 0 || m == 1 || m == 3 || m == 6; };
    // Modules 13, 14, 18 and 19 find this entry, but the natal test turns them away and all three
    // callbacks do nothing for them. Numbers 1, 3, 6 and any negative one get through.
    e.push_back({{1, 3, 6, 13, 14, 18, 19},
                 [fate, natal](TVadXMLItem *r, int m) {
                     if (natal(m))
                         fate->LoadFromXML(r, m);
                 },
                 [fate, natal](TVadXMLItem *r, int m) {
                     if (natal(m))
                         fate->SaveToXML(r, m);
                 },
                 [fate, natal](TVadXMLItem *r, int m) {
                     if (!natal(m))
                         return;
                     XMLOpClassDelete(r, QStringLiteral("TVadDateOp"));
                     fate->DeleteFromXML(r, m);
                 }});
    // Wraps an option object whose load, save and delete do not depend on the module number, so
    // the number is dropped. Op must be a plain pointer that lives as long as the entry.
    auto add = [&e](std::vector<int> Modules, auto *Op) {
        e.push_back({Modules, [Op](TVadXMLItem *r, int) { Op->LoadFromXML(r); },
                     [Op](TVadXMLItem *r, int) { Op->SaveToXML(r); },
                     [Op](TVadXMLItem *r, int) { Op->DeleteFromXML(r); }});
    };
    add({5}, D.VadDivin->VadDivinOp.get());
    add({15}, D.VadPlum->VadPlumOp.get());
    add({16}, D.VadBgDivin->VadBgDivinOp.get());
    add({22}, D.VadGvDivin->VadGvDivinOp.get());
    add({2}, D.VadCMDJ->VadCMDJOp);
    add({11}, D.VadGold->VadGoldOp.get());
    add({12}, D.VadSixz->VadSixzOp.get());
    add({4}, D.VadSelday->VadSeldayOp.get());
    // Five modules share this one object: saving for module 8 also replaces what modules 9, 10, 20
    // and 21 read back.
    add({8, 9, 10, 20, 21}, D.VadHouse->VadHouseOp.get());
    return e;
}

// Loads the option set in two independent steps, so a bad SysOp file does not keep the engines'
// options from loading. Errors become start notes instead of leaving this method, and the snapshot
// is taken at the very end, when both halves are in memory.
void TDidIriz::OpLoad(bool SetSleep)
{
    const QString set0 = TSysOp::SysOpSectPathFile(0);
    // The old options are brought over only when nothing at all stands at the name of set 0. Even
    // a link or a damaged file there prevents it, so nothing is overwritten.
    if (DocFolder().IsOpen() && KindAt(DocFolder(), NameOfPath(set0)) == TPathKind::None)
        copyLegacyOpFile(set0);
    // Cleared on each load, then set again only for a file of the user's own that failed to load.
    FSysOpUnread = FMpOpUnread = false;
    // No file of the user's own at the name (none, another user's, a second
    // name): the values in force are written at the close, so it holds one.
    const auto notOwn = [](const QString &File, TProgramName Id) {
        struct stat st {};
        // The link itself is examined, not its target. A failed stat counts as no file, and the
        // owner is looked at only once the stat has succeeded. With the folder closed the answer
        // is false, so no write is asked for on this account.
        return DocFolder().IsOpen() &&
               (::fstatat(DocFolder().Fd(), QFile::encodeName(NameOfPath(File)).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                st.st_uid != ::geteuid() || passedOverAt(DocFolder(), NameOfPath(File), Id) != TNameRead::Read);
    };
    FSysOpMissing = notOwn(TSysOp::SysOpSectPathFile(SysOp->MpOpSectSrn), TProgramName::SysOpSet);
    try {
        SysOp->OpLoad(SetSleep);
    } catch (const EVadError &e) {
        // Another user's file passed over is none of the user's: the
        // defaults stand as stored, and a close keeps them where it can.
        FSysOpUnread = !keepOpFileAside(TSysOp::SysOpSectPathFile(SysOp->MpOpSectSrn), TProgramName::SysOpSet, e);
    }
    // Values that were refused do not raise an exception; they are listed by SysOp and reported
    // one by one.
    for (const TSysOp::TRefusedValue &v : SysOp->RefusedValues)
        StartNotes << TStartNote{v.Key, v.Args};
    // Worked out only after SysOp has loaded, so it uses the set number in force at that point.
    FMpOpMissing = notOwn(MpOpSectPathFile(SysOp->MpOpSectSrn), TProgramName::MpOpSet);
    try {
        MpOpLoad(-1, SysOp->MpOpSectSrn);
    } catch (const EVadError &e) {
        // False from keepOpFileAside means the user's own file was unusable. The flag then keeps
        // TakeOpAsStored from recording the current values as saved.
        FMpOpUnread = !keepOpFileAside(MpOpSectPathFile(SysOp->MpOpSectSrn), TProgramName::MpOpSet, e);
    }
    // MpOpLoad fills only the engine's own option object, so the working copy has to be refreshed
    // from it.
    NowCMDJOp->Assign(*VadCMDJ->VadCMDJOp);
    TakeOpAsStored();
}

// Records the values in force as the ones on disk, which is what opSave compares with when it is
// to write only changes. Skipping the record for one half leaves that half's previous snapshot
// standing.
void TDidIriz::TakeOpAsStored()
{
    // A file that could not be taken, or a value set back to its default, is
    // written over: the name then holds the user's own good file.
    if (!FSysOpUnread && SysOp->RefusedValues.isEmpty())
        SysOp->TakeAsStored();
    // The snapshot is the text a save would produce now, not the bytes read from the file, so a
    // file that is merely laid out differently does not count as changed. The name is kept with it
    // because the text alone does not tell which set it belongs to.
    if (!FMpOpUnread) {
        FMpOpStoredName = MpOpSectPathFile(SysOp->MpOpSectSrn);
        FMpOpStored = mpOpText(SysOp->MpOpSectSrn);
    }
}

void TDidIriz::notePassedOverInput()
{
    // The user's own input read later (the groups, the window's place):
    // another user's file at its name is said at the start, once.
    for (const TProgramName id : {TProgramName::Groups, TProgramName::WindowPositions}) {
        const QString name = ProgramFileName(id);
        // A file that is simply missing comes back as Read and gets no note.
        if (const TNameRead r = passedOverAt(DocFolder(), name, id); r != TNameRead::Read)
            StartNotes << TStartNote{WhyLeftKey(r), {DocFolder().Shown(name).Words()}};
    }
}

// Copies the old options file to the name of set 0, byte for byte, without parsing it; OpLoad then
// reads it like any other set. A failure only adds a note, and the start goes on.
void TDidIriz::copyLegacyOpFile(const QString &Set0)
{
    // Only the user's own file is taken as the user's options, read through
    // what was opened; the old file stays.
    const QString legacy = ProgramFileName(TProgramName::LegacySysOp);
    TFolderFile old(DocFolder(), legacy, NameTrust(TProgramName::LegacySysOp));
    QByteArray data;
    const QString name = DocFolder().Shown(legacy).Words();
    // The limit is 16 << 20, which is 16777216 bytes. When ReadAll fails, the branches below
    // choose the note from the result of the opening.
    if (old.IsOpen() && old.ReadAll(data, LegacyOpMaxBytes)) {
        if (!VadWriteFile(DocFolder(), NameOfPath(Set0), data)) {
            // Saved at once, because building the strings of the note could change errno.
            const int error = errno;
            StartNotes << TStartNote{QStringLiteral("OpSaveError"),
                                     {ShownPath(Set0).Words() + QStringLiteral(": ") + SystemErrorWords(error)}};
        }
    } else if (!WhyLeftKey(old.Result()).isEmpty()) {
        StartNotes << TStartNote{WhyLeftKey(old.Result()), {name}};
    } else if (old.Result() != TNameRead::Missing) {
        // A missing old file is left without a note, since there is then nothing to bring over.
        StartNotes << TStartNote{QStringLiteral("OpFileError"), {name}};
    }
}

// Deals with an options file that failed to load and adds the matching note. It returns true when
// the file was passed over as not being the user's own input, and false when the user's own file
// could not be taken, whether or not it was moved.
bool TDidIriz::keepOpFileAside(const QString &FileName, TProgramName Id, const EVadError &E)
{
    const TFolder folder = FolderOfPath(FileName);
    // Another user's file, or a second name, is none of the user's options:
    // passed over as it stands, and said.
    if (const TNameRead r = passedOverAt(folder, NameOfPath(FileName), Id); r != TNameRead::Read) {
        StartNotes << TStartNote{WhyLeftKey(r), {ShownPath(FileName).Words()}};
        return true;
    }
    // A file that cannot even be read is left where it is; a pipe or a device
    // (or a link to one), never read, goes aside as itself.
    QString kept;
    const TPathKind kind = KindAt(folder, NameOfPath(FileName));
    // A link is looked through only to tell a pipe or a device behind it.
    struct stat target {};
    // Flag 0 makes the stat follow the link. A link to a pipe is therefore odd, while a link to a
    // regular file, or one whose target is missing, is not.
    const bool odd = kind == TPathKind::Other ||
                     (kind == TPathKind::Link &&
                      ::fstatat(folder.Fd(), QFile::encodeName(NameOfPath(FileName)).constData(), &target, 0) == 0 &&
                      !S_ISREG(target.st_mode));
    // EVadFileError means the file could not be read, so it stays in place. Any other error means
    // its content was refused, and it is moved. An odd file is moved whatever the error was.
    if (!dynamic_cast<const EVadFileError *>(&E) || odd)
        kept = KeepFileAside(folder, NameOfPath(FileName));
    if (!kept.isEmpty())
        kept = folder.Shown(kept).Words();
    const QString name = ShownPath(FileName).Words();
    // An empty name covers both a file left in place on purpose and a move that failed; either way
    // the user is told only that the file could not be used.
    StartNotes << (kept.isEmpty() ? TStartNote{QStringLiteral("OpFileError"), {name}}
                                  : TStartNote{odd ? QStringLiteral("OpFileOdd") : QStringLiteral("OpFileBad"),
                                               {name, kept}});
    return false;
}

bool TDidIriz::recordsWritable()
{
    // As the system asks it of this user, through the held folder.
    const QByteArray name = QFile::encodeName(ProgramFileName(TProgramName::Records));
    // True here says only that read-only records are not the obstacle. A closed folder, a missing
    // file or something that is not a plain file also gives true.
    if (!DocFolder().IsOpen() || KindAt(DocFolder(), QFile::decodeName(name)) != TPathKind::File)
        return true;
    // AT_EACCESS asks for the effective user, the one that file operations use, instead of the
    // real one. ENOENT covers a file that vanished after the test above and is not treated as
    // read-only.
    return ::faccessat(DocFolder().Fd(), name.constData(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

// An empty string means there is no refusal; otherwise the result is a finished sentence in the
// current language.
QString TDidIriz::RecordsRefusal()
{
    if (recordsWritable())
        return {};
    return VadFormat(Translate(QStringLiteral("BirDBSaveRefused")),
                     {DocFolder().Shown(ProgramFileName(TProgramName::Records)).Words()});
}

// Turns the outcome of opening the databases into notes, using nothing but its arguments. The
// checks are independent, so one opening can give several notes; only the chain from ConvertFailed
// to OpenErrorKey picks a single cause, the first that applies. DocPathError drops notes that
// would repeat a folder problem already told.
QList<TDidIriz::TStartNote> TDidIriz::OpenDBNotes(const TOpenDBNote &Note, const TFolder &Doc, bool DocPathError)
{
    const auto native = [](const QString &File) { return ShownPath(File).Words(); };
    QList<TStartNote> notes;
    if (!Note.SetAsideFile.isEmpty())
        notes << TStartNote{QStringLiteral("BirDBUnreadable"), {native(Note.SetAsideFile)}};
    if (!Note.WordSetAside.isEmpty())
        notes << TStartNote{QStringLiteral("WordDBOdd"),
                            {Doc.Shown(ProgramFileName(TProgramName::WordBase)).Words(), native(Note.WordSetAside)}};
    // The key is chosen in a fixed order: a second name first, then anything that is not a side
    // file, then side files by database. A file named as the word base plus a side suffix thus
    // gives WordSideFileInTheWay.
    for (const QString &file : Note.NotRegular) {
        // A side file there keeps its database closed; the note says who may remove it.
        const bool side = std::any_of(DBSideSuffixes().cbegin(), DBSideSuffixes().cend(),
                                      [&file](const QString &S) { return file.endsWith(S); });
        // Compared by the start of the name, because a side file's name is the database's name
        // followed by a suffix.
        const bool word = NameOfPath(file).startsWith(ProgramFileName(TProgramName::WordBase));
        notes << TStartNote{Note.SecondName.contains(file) ? QStringLiteral("DBSecondNameStays")
                            : !side                        ? QStringLiteral("DBNotRegular")
                            : word                         ? QStringLiteral("WordSideFileInTheWay")
                                                           : QStringLiteral("DBSideFileInTheWay"),
                            {native(file)}};
    }
    // Each pair holds the name the file had and the name it was moved to, in the order the message
    // takes them.
    for (const auto &[file, aside] : Note.SecondNameAside)
        notes << TStartNote{QStringLiteral("DBSecondNameAside"), {native(file), native(aside)}};
    for (const auto &[side, aside] : Note.SideFilesAside)
        notes << TStartNote{QStringLiteral("DBSideFileAside"), {native(side), native(aside)}};
    for (const QString &side : Note.SideFilesIgnored)
        notes << TStartNote{QStringLiteral("DBSideFileIgnored"), {native(side)}};
    for (const auto &[side, db] : Note.SideFilesUnreadable)
        notes << TStartNote{QStringLiteral("DBSideFileUnreadable"), {native(side), native(db)}};
    for (const auto &[side, db] : Note.SideFilesReadOnly)
        notes << TStartNote{QStringLiteral("DBSideFileReadOnly"), {native(side), native(db)}};
    for (const auto &[side, db] : Note.SideFilesNotTaken)
        notes << TStartNote{QStringLiteral("DBSideFileNotTaken"), {native(side), native(db)}};
    // Another user's journal or log: named with its owner, set aside or in
    // the way; one with a second name, as such; one beside no database, as
    // another user's file at a name of the program's.
    for (const TForeignDBSide &f : Note.SideFilesForeign)
        notes << (f.Db.isEmpty() ? TStartNote{QStringLiteral("ForeignNameAside"), {native(f.Side), f.Owner, native(f.Aside)}}
                  : f.SecondName ? (f.Aside.isEmpty()
                                      ? TStartNote{QStringLiteral("DBSideFileSecondNameStays"), {native(f.Side), native(f.Db)}}
                                      : TStartNote{QStringLiteral("DBSideFileSecondNameAside"), {native(f.Side), native(f.Aside)}})
                  : f.Aside.isEmpty()
                      ? TStartNote{QStringLiteral("DBSideFileForeign"), {native(f.Side), native(f.Db), f.Owner}}
                      : TStartNote{QStringLiteral("DBSideFileForeignAside"), {native(f.Side), f.Owner, native(f.Aside)}});
    if (!Note.WordCopyFailedOf.isEmpty())
        notes << TStartNote{QStringLiteral("WordDBReadCopyError"), {native(Note.WordCopyFailedOf)}};
    if (!Note.NoLocksIn.isEmpty())
        notes << TStartNote{QStringLiteral("DiskNoLocks"), {native(Note.NoLocksIn)}};
    if (!Note.ReadOnlyCopyOf.isEmpty())
        notes << TStartNote{QStringLiteral("BirDBReadOnlyCopy"), {native(Note.ReadOnlyCopyOf)}};
    // What the folder refuses has been said once: the records and the word
    // base there fail for the same cause.
    if (Note.ConvertFailed)
        notes << TStartNote{QStringLiteral("BirDBConvertError"), {Note.ConvertError}};
    else if (Note.CopyFailed)
        notes << TStartNote{QStringLiteral("BirDBCopyError"), {Doc.Shown(ProgramFileName(TProgramName::Records)).Words()}};
    else if (!Note.OpenFailedOf.isEmpty() && !DocPathError)
        notes << TStartNote{QStringLiteral("DBOpenFailed"), {native(Note.OpenFailedOf), Note.OpenFailedWhy}};
    else if (!Note.OpenErrorKey.isEmpty() && !DocPathError)
        notes << TStartNote{Note.OpenErrorKey, Note.OpenErrorArgs};
    // The error text serves only as a sign that the copy failed; it is not passed to the message.
    if (!Note.WordCopyError.isEmpty() && !DocPathError)
        notes << TStartNote{QStringLiteral("WordDBCopyError"), {}};
    if (!Note.WordRefusedKey.isEmpty())
        notes << TStartNote{Note.WordRefusedKey, Note.WordRefusedArgs};
    return notes;
}

QString TDidIriz::StartNotesText() const
{
    return NotesText(StartNotes);
}

// A note comes in one of two forms: a function that supplies finished text, or a key with
// arguments. Both are worked out here, at the time of showing, so they follow the language in
// force now and not the one at the start.
QString TDidIriz::NotesText(const QList<TStartNote> &Notes)
{
    QStringList texts;
    for (const TStartNote &n : Notes) {
        if (n.Words) {
            // Empty text is skipped, as it would leave a gap between two paragraphs.
            if (const QString words = n.Words(); !words.isEmpty())
                texts << words;
            continue;
        }
        // VadFormat takes a pointer and a count, so the arguments are gathered in one contiguous
        // array that lives until the call returns.
        const std::vector<TFormatArg> args(n.Args.cbegin(), n.Args.cend());
        texts << VadFormat(Translate(n.Key), args.data(), int(args.size()));
    }
    return texts.join(QStringLiteral("\n\n"));
}

// Writes both files whether or not anything changed, and reports any failure.
void TDidIriz::OpSave() { opSave(false); }

// Writes only what differs from the snapshots, or what has no file of the user's own yet.
void TDidIriz::OpSaveChanged() { opSave(true); }

void TDidIriz::opSave(bool ChangedOnly)
{
    // Both files are tried; the error is the user's sentence naming each file
    // that was not written (the system's own words stay out of it).
    // At a close, what the user did not change is not worth a word: a
    // remembered place (the group or chart last shown), or the defaults of a
    // first start, written where they can be.
    QStringList failed;
    const auto shown = [](const QString &File) { return DocFolder().Shown(NameOfPath(File)).Words(); };
    // An explicit save counts as a change of settings, so a failure is always named in the error.
    TSysOp::TChange change = ChangedOnly ? SysOp->Change() : TSysOp::TChange::Setting;
    // Nothing changed but no file exists: treated as Remembered, the file is still written, yet a
    // failure stays silent.
    if (change == TSysOp::TChange::None && FSysOpMissing)
        change = TSysOp::TChange::Remembered;
    if (change != TSysOp::TChange::None) {
        try {
            SysOp->OpSave();
            // Cleared only after the write has succeeded, so a failed attempt is made again at the
            // next save.
            FSysOpMissing = false;
        } catch (const EVadError &) {
            if (change == TSysOp::TChange::Setting)
                failed << shown(TSysOp::SysOpSectPathFile(SysOp->MpOpSectSrn));
        }
    }
    const QString mpOp = MpOpSectPathFile(SysOp->MpOpSectSrn);
    // The comparisons stop at the first that settles it, so the text is built only if the name is
    // the same. After a switch from set 0 to set 1 the name differs, and the file is written even
    // when all values are equal.
    const bool mpChanged = !ChangedOnly || mpOp != FMpOpStoredName || mpOpText(SysOp->MpOpSectSrn) != FMpOpStored;
    if (mpChanged || FMpOpMissing) {
        try {
            MpOpSave(-1, SysOp->MpOpSectSrn);
            FMpOpMissing = false;
        } catch (const EVadError &) {
            // A write made only because the file was missing may fail without a word.
            if (mpChanged)
                failed << shown(mpOp);
        }
    }
    // Done before the error is thrown, so the words are reloaded even if a file could not be
    // written; the options in memory remain in force for this run.
    VadFate->ReloadWord();
    // Failures that were kept silent above are not in the list, so they count as success here.
    if (failed.isEmpty()) {
        OpSaveFailureTold = false;
        return;
    }
    // Thrown only after both files were tried, so one sentence can name them both.
    throw EVadFileError(VadFormat(Translate(QStringLiteral("OpSaveError")), {failed.join(QStringLiteral(", "))}) +
                        u'\n' + Translate(QStringLiteral("OpSaveKeptForRun")));
}

QString TDidIriz::MpOpSectPathFile(int SectNo1)
{
    // Set numbers wrap around at six: 6 leads to the file of set 0 and 7 to that of set 1.
    return HeldPath(DocFolder(), ProgramFileName(TProgramName::MpOpSet, FloorMod(SectNo1, 6)));
}

// Loads the options of one module, or of all with a negative number. Without a file the options
// stay as they are. A file that cannot be loaded throws before any engine has been touched, and
// the caller must deal with it.
void TDidIriz::MpOpLoad(int DidIrizNo1, int SectNo1)
{
    const QString file = MpOpSectPathFile(SectNo1);
    if (KindAt(DocFolder(), NameOfPath(file)) == TPathKind::None)
        return;
    TVadXMLDocument doc;
    doc.LoadSettingsFile(DocFolder(), NameOfPath(file), NameTrust(TProgramName::MpOpSet));
    for (const TMpOpEntry &e : mpOpEntries(*this))
        if (servesModule(e, DidIrizNo1))
            e.Load(doc.Root(), DidIrizNo1);
}

// Fills doc with what a save would write. For the whole set it is built from memory alone; for a
// single module the existing file is loaded first, so the options of the others survive, and a
// file that fails to load throws here.
void TDidIriz::mpOpForm(TVadXMLDocument &doc, int DidIrizNo1, int SectNo1)
{
    const QString file = MpOpSectPathFile(SectNo1);
    doc.Root()->SetName(QStringLiteral("MpOp"));
    // The other modules' options are kept from the user's own file only.
    if (DidIrizNo1 >= 0 && KindAt(DocFolder(), NameOfPath(file)) != TPathKind::None &&
        passedOverAt(DocFolder(), NameOfPath(file), TProgramName::MpOpSet) == TNameRead::Read)
        doc.LoadSettingsFile(DocFolder(), NameOfPath(file), NameTrust(TProgramName::MpOpSet));
    const auto entries = mpOpEntries(*this);
    // The module's old elements go before the new ones are saved; otherwise the file would hold
    // two copies. For module 8 the house element is deleted and written anew while the rest stays
    // as loaded. A whole set starts from an empty root and has nothing to delete.
    if (DidIrizNo1 >= 0)
        for (const TMpOpEntry &e : entries)
            if (servesModule(e, DidIrizNo1))
                e.Delete(doc.Root(), DidIrizNo1);
    for (const TMpOpEntry &e : entries)
        if (servesModule(e, DidIrizNo1))
            e.Save(doc.Root(), DidIrizNo1);
}

// Uses the same form as MpOpSave, so the two texts can be compared directly. With -1 the file on
// disk is not read.
QByteArray TDidIriz::mpOpText(int SectNo1)
{
    TVadXMLDocument doc;
    mpOpForm(doc, -1, SectNo1);
    return doc.XMLString().toUtf8();
}

void TDidIriz::MpOpSave(int DidIrizNo1, int SectNo1)
{
    const QString file = MpOpSectPathFile(SectNo1);
    TVadXMLDocument doc;
    mpOpForm(doc, DidIrizNo1, SectNo1);
    doc.SaveToFile(DocFolder(), NameOfPath(file));
    // Reached only if the file was written. A single-module save leaves the snapshot alone,
    // because the other modules' values in the file may differ from those in memory.
    if (DidIrizNo1 < 0) {
        FMpOpStoredName = file;
        FMpOpStored = doc.XMLString().toUtf8();
    }
}

// ---- dates ----

int TDidIriz::NowHourMode() const
{
    // The natal date answers for each module without a case of its own below, such as 1 or 3.
    const TVadDate *d = VadFate->MyData->FateDate.get();
    switch (NowDidIriz) {
    case 5: d = VadDivin->MyDivin->DivinDate.get(); break;
    case 15: d = VadPlum->MyPlum->DivinDate.get(); break;
    case 16: d = VadBgDivin->MyBgDivin->BgDivinDate.get(); break;
    case 22: d = VadGvDivin->MyGvDivin->GvDivinDate.get(); break;
    case 2: d = VadCMDJ->MyCMDJ->CMDJDate; break;
    case 11: d = VadGold->MyGold->GoldDate.get(); break;
    case 12: d = VadSixz->MySixz->SixzDate.get(); break;
    case 4: d = VadSelday->SeldayDate.get(); break;
    case 8:
    case 9:
    case 10:
    case 20:
    case 21: d = VadHouse->MyHouse->HouseDate.get(); break;
    default: break;
    }
    return d->DateOp.HourMode();
}

// Makes the natal date's calendar options the common ones for all other dates. The hour mode is
// left to each date, which is why NowHourMode has to pick the date of the current module.
void TDidIriz::SyncDateOp()
{
    const TDateOp &src = VadFate->MyData->FateDate->DateOp;
    TVadDate *const dates[] = {TempDate.get(),
                               NowDate.get(),
                               VadDivin->MyDivin->DivinDate.get(),
                               VadPlum->MyPlum->DivinDate.get(),
                               VadBgDivin->MyBgDivin->BgDivinDate.get(),
                               VadGvDivin->MyGvDivin->GvDivinDate.get(),
                               VadCMDJ->MyCMDJ->CMDJDate,
                               VadGold->MyGold->GoldDate.get(),
                               VadSixz->MySixz->SixzDate.get(),
                               VadSelday->SeldayDate.get(),
                               VadHouse->MyHouse->HouseDate.get(),
                               VadHouse->MyHouse->FlowDate.get()};
    for (TVadDate *d : dates)
        d->DateOp.AssignNoHourMode(src);
    // Starts at 2 to leave out TempDate and NowDate, which get the options but are not
    // recalculated here. The order of the array is therefore part of the logic: a date that should
    // be recalculated must not be put in the first two places.
    for (size_t i = 2; i < std::size(dates); ++i)
        dates[i]->AccDate();
}

// ---- the person row ----

void TDidIriz::DBToMyData(const QSqlQuery &DataSet1, TMyData &MyData1, bool ReAcc)
{
    ::DBToMyData(DataSet1.record(), MyData1, VadFate->MyData->FateDate->DateOp.UseTrueSunTime() != 0);
    // AccFate takes no record; it recalculates VadFate. ReAcc therefore makes sense when MyData1
    // is the data VadFate works on.
    if (ReAcc)
        AccFate();
}

qint64 TDidIriz::MyDataToDB_Name(const TMyData &MyData1)
{
    // Without databases a null pointer is passed, and the free function has to cope with it.
    return ::MyDataToDB_Name(VadDB ? VadDB->VadBirDB.get() : nullptr, MyData1);
}

qint64 TDidIriz::MyDataToDB_Company(const TMyData &MyData1)
{
    return ::MyDataToDB_Company(VadDB ? VadDB->VadBirDB.get() : nullptr, MyData1);
}

// ---- word base ----

bool TDidIriz::VadWordDBDef()
{
    // Answers false when the program runs without databases.
    return VadDB && VadDB->RestoreWordDB();
}

// Decides by a lookup of the first character in the word base, so a character the base lacks gives
// false, and so do blank text and a run without databases. The rest of the string has no
// influence.
bool TDidIriz::IsChinese(const QString &Str)
{
    if (VadTrim(Str).isEmpty() || !VadDB)
        return false;
    // Filled by the lookup and then dropped; only whether the character was found matters.
    TVadWord w;
    return VadDB->LoadVadWord(OneUCS4Char(Str, 0), w, SysOp->UseWordStroke, SysOp->UseWordTS, SysOp->UseWordFive,
                              SysOp->UseWordFiveSound, 0);
}

// ---- the sub-record rows ----

TSubRowOptions TDidIriz::SubRowOptions() const
{
    // Put together at each call, so the row readers work with the options of the moment. Words is
    // borrowed from VadDB and is null without databases, so the result should not be stored beyond
    // the call.
    TSubRowOptions op;
    op.UseTrueSunTime = VadFate->MyData->FateDate->DateOp.UseTrueSunTime() != 0;
    op.Words = VadDB.get();
    op.UseWordStroke = SysOp->UseWordStroke;
    op.UseWordTS = SysOp->UseWordTS;
    op.UseWordFive = SysOp->UseWordFive;
    op.UseWordFiveSound = SysOp->UseWordFiveSound;
    return op;
}

// The record readers from here on share one pattern: the row fills the object given, then ReAcc
// recalculates the engine. AccDivin takes no argument and works on the engine's own record, so
// ReAcc fits only when MyDivin1 is that record.
void TDidIriz::DBToMyDivin(const QSqlQuery &DataSet1, TMyDivin &MyDivin1, bool ReAcc)
{
    ::DBToMyDivin(DataSet1.record(), MyDivin1, SubRowOptions());
    if (ReAcc)
        VadDivin->AccDivin();
}

void TDidIriz::DBToMyPlum(const QSqlQuery &DataSet1, TMyPlum &MyPlum1, bool ReAcc)
{
    ::DBToMyPlum(DataSet1.record(), MyPlum1, SubRowOptions());
    if (ReAcc)
        VadPlum->AccPlum();
}

// The last argument is ignored: nothing is recalculated, so a caller that needs fresh results must
// start the calculation itself.
void TDidIriz::DBToMyBgDivin(const QSqlQuery &DataSet1, TMyBgDivin &MyBgDivin1, bool)
{
    ::DBToMyBgDivin(DataSet1.record(), MyBgDivin1, SubRowOptions());
}

// As for TMyBgDivin, the row is only read in and the last argument changes nothing.
void TDidIriz::DBToMyGvDivin(const QSqlQuery &DataSet1, TMyGvDivin &MyGvDivin1, bool)
{
    ::DBToMyGvDivin(DataSet1.record(), MyGvDivin1, SubRowOptions());
}

void TDidIriz::DBToMyCMDJ(const QSqlQuery &DataSet1, TMyCMDJ &MyCMDJ1, bool ReAcc)
{
    ::DBToMyCMDJ(DataSet1.record(), MyCMDJ1, SubRowOptions());
    if (ReAcc)
        VadCMDJ->AccCMDJ();
}

void TDidIriz::DBToMyGold(const QSqlQuery &DataSet1, TMyGold &MyGold1, bool ReAcc)
{
    ::DBToMyGold(DataSet1.record(), MyGold1, SubRowOptions());
    if (ReAcc)
        VadGold->AccGold();
}

void TDidIriz::DBToMySixz(const QSqlQuery &DataSet1, TMySixz &MySixz1, bool ReAcc)
{
    ::DBToMySixz(DataSet1.record(), MySixz1, SubRowOptions());
    if (ReAcc)
        VadSixz->AccSixz();
}

void TDidIriz::DBToMyHouse(const QSqlQuery &DataSet1, TMyHouse &MyHouse1, bool ReAcc)
{
    ::DBToMyHouse(DataSet1.record(), MyHouse1, SubRowOptions());
    if (ReAcc)
        VadHouse->AccHouse();
}

namespace {
// Gives null both without VadDB and when VadDB holds no records database, so the callers below
// need no test of their own.
TSQLDB *rootBirDB(const std::unique_ptr<TVadDB> &DB) { return DB ? DB->VadBirDB.get() : nullptr; }
} // namespace

// This and the other writers of sub-records pass BirKey1 and IsNew1 on unchanged and return the
// free function's answer as it is. The record is const, so a caller that needs the returned number
// must keep it itself.
qint64 TDidIriz::MyDivinToDB(const TMyDivin &MyDivin1, qint64 BirKey1, bool IsNew1)
{
    return ::MyDivinToDB(rootBirDB(VadDB), MyDivin1, BirKey1, IsNew1);
}

qint64 TDidIriz::MyPlumToDB(const TMyPlum &MyPlum1, qint64 BirKey1, bool IsNew1)
{
    return ::MyPlumToDB(rootBirDB(VadDB), MyPlum1, BirKey1, IsNew1);
}

qint64 TDidIriz::MyBgDivinToDB(const TMyBgDivin &MyBgDivin1, qint64 BirKey1, bool IsNew1)
{
    return ::MyBgDivinToDB(rootBirDB(VadDB), MyBgDivin1, BirKey1, IsNew1);
}

qint64 TDidIriz::MyGvDivinToDB(const TMyGvDivin &MyGvDivin1, qint64 BirKey1, bool IsNew1)
{
    return ::MyGvDivinToDB(rootBirDB(VadDB), MyGvDivin1, BirKey1, IsNew1);
}

qint64 TDidIriz::MyCMDJToDB(const TMyCMDJ &MyCMDJ1, qint64 BirKey1, bool IsNew1)
{
    return ::MyCMDJToDB(rootBirDB(VadDB), MyCMDJ1, BirKey1, IsNew1);
}

qint64 TDidIriz::MyGoldToDB(const TMyGold &MyGold1, qint64 BirKey1, bool IsNew1)
{
    return ::MyGoldToDB(rootBirDB(VadDB), MyGold1, BirKey1, IsNew1);
}

qint64 TDidIriz::MySixzToDB(const TMySixz &MySixz1, qint64 BirKey1, bool IsNew1)
{
    return ::MySixzToDB(rootBirDB(VadDB), MySixz1, BirKey1, IsNew1);
}

qint64 TDidIriz::MyHouseToDB(const TMyHouse &MyHouse1, qint64 BirKey1, bool IsNew1)
{
    return ::MyHouseToDB(rootBirDB(VadDB), MyHouse1, BirKey1, IsNew1);
}

// Works on the record passed in, with the current word options, and does not start a calculation
// of VadPlum.
void TDidIriz::AccMyPlumWord(TMyPlum &MyPlum1) { ::AccMyPlumWord(MyPlum1, SubRowOptions()); }

// Releases the caller's query before counting and does not fill it again, so DataSet1 is null on
// return and must be opened anew.
int TDidIriz::BirsCountRefresh(std::unique_ptr<QSqlQuery> &DataSet1, qint64 iKey)
{
    DataSet1.reset();
    // Any negative key stands for the person now in VadFate; 0 is passed on as it is.
    if (iKey < 0)
        iKey = VadFate->MyData->Key;
    return ::BirsCountRefresh(rootBirDB(VadDB), NowDidIriz, iKey);
}

// The drawing belongs to the caller. Key, table and field together say where it is stored, so
// reading back what HouseDrawToDB wrote takes the same three values.
std::unique_ptr<THouseDraw> TDidIriz::DBToHouseDraw(qint64 Key1, const QString &TableName1, const QString &FieldName1)
{
    return ::DBToHouseDraw(rootBirDB(VadDB), Key1, TableName1, FieldName1);
}

void TDidIriz::HouseDrawToDB(qint64 Key1, const QString &TableName1, const QString &FieldName1,
                             const THouseDraw &Drawing)
{
    ::HouseDrawToDB(rootBirDB(VadDB), Key1, TableName1, FieldName1, Drawing);
}

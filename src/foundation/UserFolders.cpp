#include "foundation/UserFolders.h"

#include <algorithm>
#include <cerrno>

namespace {
// Whether the folder beside the program at Index serves its owner: held, no
// other user may make an entry in it or change a folder on its way, the
// user may write it (or it is the user's own documents folder holding the
// user's records on a disk that takes no writes), and no other user's file
// stands at a name the program takes as the user's.
bool writableEnough(const TFolderFact &F, int Index)
{
    return F.Writable || (Index == 0 && F.Own && (F.Records || F.KeptRecords));
}

bool serves(const TFolderFacts &F, int Index)
{
    const TFolderFact &f = F.Beside[size_t(Index)];
    return !F.Above && f.Stands == TFolderFact::Held && !f.Way && writableEnough(f, Index) && f.ForeignFile.isEmpty();
}

// Why the folder beside the program at Index does not serve.
TPassedOverFolder passedOver(const TFolderFacts &F, int Index)
{
    const TFolderFact &f = F.Beside[size_t(Index)];
    TPassedOverFolder p;
    p.Folder = UserFolderIn(F.Program, Index);
    p.Instead = F.Data.isEmpty() ? QString() : UserFolderIn(F.Data, Index);
    if (F.Above) {
        p.Why = TPassedOver::Way;
        p.Way = F.Above;
    } else if (f.Stands == TFolderFact::Link) {
        p.Why = TPassedOver::Link;
        p.LinkOwner = f.LinkOwner;
        p.Way.Folder = f.Way.Folder;
    } else if (f.Stands != TFolderFact::Held) {
        p.Why = TPassedOver::NotMade;
        p.Error = f.Error ? f.Error : EIO;
    } else if (f.Way) {
        p.Why = TPassedOver::Way;
        p.Way = f.Way;
    } else if (!writableEnough(f, Index)) {
        p.Why = TPassedOver::NotWritable;
    } else {
        p.Why = TPassedOver::ForeignFile;
        p.File = f.ForeignFile;
        p.FileOwner = f.ForeignOwner;
        p.FileRemovable = f.ForeignRemovable;
    }
    return p;
}

bool sameWay(const TOpenWay &A, const TOpenWay &B)
{
    return A.By == B.By && A.Folder == B.Folder && A.User == B.User && A.Group == B.Group;
}

// The user's own backup folder that no other user may change, as seen.
bool ownClosedFolder(const TFolderFact &F)
{
    return (F.Stands == TFolderFact::Held || F.Stands == TFolderFact::Seen) && F.Own && !F.Way;
}
} // namespace

std::array<bool, 3> FoldersInData(const TFolderFacts &F)
{
    std::array<bool, 3> inData{false, false, false};
    if (F.Program.isEmpty() || !F.ProgramThere || F.Data.isEmpty())
        return inData;
    for (int i = 0; i < 3; ++i)
        inData[size_t(i)] = F.Installed || !F.Owner || !serves(F, i);
    return inData;
}

TFolderChoice ChooseUserFolders(const TFolderFacts &F)
{
    TFolderChoice c;
    c.Program = F.Program;
    c.Data = F.Data;
    c.Home = F.Home;
    c.User = F.User;
    c.UserNames = F.UserNames;
    c.GroupNames = F.GroupNames;
    c.Installed = F.Installed;
    QString *const paths[] = {&c.Docs, &c.Temp, &c.Backup};
    for (int i = 0; i < 3; ++i)
        *paths[i] = UserFolderIn(F.Program, i);
    // Nothing is chosen for a program folder that is not there.
    if (F.Program.isEmpty() || !F.ProgramThere)
        return c;
    c.Owner = F.Owner && !c.Installed;
    const std::array<bool, 3> inData = FoldersInData(F);
    if (F.Data.isEmpty()) {
        // No data folder serves: of the owner's, those that serve stay in
        // use, the rest closed; of another user's program folder, all three.
        TClosedFolders none;
        none.NoData = F.NoData;
        none.NoDataOwner = F.NoDataOwner;
        none.NoDataWay = F.NoDataWay;
        for (int i = 0; i < 3; ++i)
            if (!c.Owner || !serves(F, i))
                none.Folders << *paths[i];
        none.Records = none.Folders.contains(c.Docs);
        if (!none.Folders.isEmpty())
            c.Closed << none;
        return c;
    }
    for (int i = 0; i < 3; ++i)
        if (inData[size_t(i)]) {
            *paths[i] = UserFolderIn(F.Data, i);
            if (c.Owner)
                c.Passed << passedOver(F, i);
        }
    // The data folder's that another user may change stay closed: where the
    // data folder itself or its way is open, each for that one reason.
    TClosedFolders linked;
    linked.Link = F.DataLink;
    linked.LinkOwner = F.DataLinkOwner;
    linked.Way.Folder = F.DataLinkWay;
    for (int i = 0; i < 3; ++i) {
        if (!inData[size_t(i)])
            continue;
        if (!F.DataLink.isEmpty()) {
            linked.Folders << *paths[i];
            continue;
        }
        const TOpenWay way = F.DataWay ? F.DataWay : F.InData[size_t(i)].Way;
        if (!way)
            continue;
        auto same = std::find_if(c.Closed.begin(), c.Closed.end(), [&way](const TClosedFolders &C) { return sameWay(C.Way, way); });
        if (same == c.Closed.end()) {
            TClosedFolders closed;
            closed.Way = way;
            c.Closed << closed;
            same = c.Closed.end() - 1;
        }
        same->Folders << *paths[i];
    }
    if (!linked.Folders.isEmpty())
        c.Closed << linked;
    for (TClosedFolders &closed : c.Closed)
        closed.Records = closed.Folders.contains(c.Docs);
    // The other place's records and archives, where the user keeps a set of
    // the own there too: the data folder's beside the program's in use; beside
    // the program, the owner's left in a folder passed over (whoever's the
    // folder), or a set an earlier version kept there for a user who does not
    // own the program folder.
    const TFolderFact &inUse = inData[0] ? F.InData[0] : F.Beside[0];
    c.RecordsMark = inUse.Records ? inUse.RecordsMark : QString();
    if (!c.Installed) {
        const TFolderFact &docs = inData[0] ? F.Beside[0] : F.InData[0];
        if (docs.Records) {
            c.OtherDocs = UserFolderIn(inData[0] ? F.Program : F.Data, 0);
            c.OtherRecordsMark = docs.RecordsMark;
            c.NewRecords = inUse.RecordsMissing;
        }
        if (inData[2] ? !F.Above && ownClosedFolder(F.Beside[2]) : ownClosedFolder(F.InData[2]))
            c.OtherBackup = UserFolderIn(inData[2] ? F.Program : F.Data, 2);
    }
    return c;
}

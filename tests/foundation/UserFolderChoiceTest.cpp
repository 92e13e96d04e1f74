// The choice of the documents, temporary and backup folders from what was
// seen of them, and its words, without a file or a user of the machine: the
// facts are written here as the gatherer would have found them.
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/UserFolderWords.h"
#include "foundation/UserFolders.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <gtest/gtest.h>

#include <functional>

namespace choicetest {
// The two accounts these cases play with: kOwner is the user the program runs as, put into User by
// ownersStart, and kEve is somebody else. Root's folders carry the plain number 0.
constexpr uid_t kOwner = 1000, kEve = 1001;
// The paths end in a slash because names are appended straight to them, and because places and
// placeOf compare prefixes. The program and data paths must not begin with one another, or a
// folder would get the wrong letter.
const QString kProgram = QStringLiteral("/srv/velmora/");
const QString kHome = QStringLiteral("/home/u/");
// Built on kHome, so that a home others may change lies on the way of the data folder; homeOpen
// depends on that.
const QString kData = kHome + QStringLiteral(".local/share/Velmora/");

// The index is 0 for Documents, 1 for tmp and 2 for Backup, the order Beside and InData use too.
// So beside(0) is /srv/velmora/Documents/, with the closing slash the expected words also show.
QString beside(int I) { return kProgram + QLatin1String(UserFolderNames[size_t(I)]) + u'/'; }

// A folder that serves as it stands, without records in it. Cases start from this and spoil a fact
// or two, so the reason they expect has a clear cause.
TFolderFact heldOwn()
{
    TFolderFact f;
    f.Stands = TFolderFact::Held;
    f.Own = true;
    f.Writable = true;
    f.RecordsMissing = true;
    return f;
}

// Who else may make an entry in the folder itself.
TOpenWay adders(TRenamers By, const QString &Folder, uid_t Owner, bool Sticky)
{
    // Adds is what sets this apart from the ways homeOpen fills in: the words then speak of making
    // entries in the folder, not of writing in it. Root's Documents with mode 1777 is owner 0 with
    // Sticky true; the user's own at 0775 is kOwner with Sticky false.
    TOpenWay w;
    w.By = By;
    w.Folder = Folder;
    w.FolderOwner = Owner;
    w.Sticky = Sticky;
    w.Adds = true;
    return w;
}

// Turns Records and RecordsMissing round together, so a fact never says both. The mark stands for
// one particular set: the cases give "1:10" to the set beside the program and "1:20" to the one in
// the data folder, two different sets.
void ownRecords(TFolderFact &F, const char *Mark)
{
    F.Records = true;
    F.RecordsMissing = false;
    F.RecordsMark = QLatin1String(Mark);
}

// The program folder's owner starting it: every folder there and in the
// data folder the user's own, nothing else in them.
TFolderFacts ownersStart()
{
    // The starting point of each case, built anew every time so that no change leaks into the
    // next. Left untouched it gives "PPP" with nothing passed over or closed. The ways Above,
    // DataWay and NoDataWay are not filled in; a case that needs one open sets it.
    TFolderFacts f;
    f.User = kOwner;
    f.Program = kProgram;
    f.ProgramThere = true;
    f.Owner = true;
    f.Home = kHome;
    f.Data = kData;
    // Nothing in the data folder yet.
    for (int i = 0; i < 3; ++i) {
        f.Beside[size_t(i)] = heldOwn();
        f.InData[size_t(i)].RecordsMissing = true;
    }
    // The words name owners from this table, as in "the user eve", so the result does not depend
    // on which accounts the machine has.
    f.UserNames.insert(kOwner, QStringLiteral("u"));
    f.UserNames.insert(kEve, QStringLiteral("eve"));
    f.UserNames.insert(0, QStringLiteral("root"));
    return f;
}

// A letter for each of the three folders: P beside the program, D in the data folder.
QString places(const TFolderChoice &C)
{
    // The order is Documents, tmp, Backup, so "DPP" means that Documents alone moved to the data
    // folder. A path under neither root, an empty one included, becomes "?", which no case expects
    // and which therefore fails the comparison.
    QString s;
    for (const QString *p : {&C.Docs, &C.Temp, &C.Backup})
        s += p->startsWith(kProgram) ? u'P' : p->startsWith(kData) ? u'D' : u'?';
    return s;
}

// Folders passed over, as name:reason in the order of the choice's list, for example
// "Documents:Way tmp:Way Backup:Way". The order counts, since the cases compare the whole string.
QString passed(const TFolderChoice &C)
{
    // Indexed by the number of p.Why, so the names must keep the order of that enumeration. A
    // reason added there needs its name here at the same place, or the index runs past the array.
    static const char *const why[] = {"Way", "Link", "NotMade", "NotWritable", "ForeignFile"};
    QStringList s;
    for (const TPassedOverFolder &p : C.Passed)
        s << QDir(p.Folder).dirName() + u':' + QLatin1String(why[int(p.Why)]);
    return s.join(u' ');
}

// The closed folders by name, "+records" where the records are among them.
QString closed(const TFolderChoice &C)
{
    QStringList s;
    for (const TClosedFolders &c : C.Closed) {
        QStringList names;
        for (const QString &f : c.Folders)
            names << QDir(f).dirName();
        // The suffix belongs to the group, not to the last folder: "Documents,tmp,Backup+records"
        // is one group of three with the records in it. Separate groups would be parted by a
        // space.
        s << names.join(u',') + (c.Records ? QStringLiteral("+records") : QString());
    }
    return s.join(u' ');
}

// No folder gives an empty string, which equals the "" in the cases. Emptiness is asked first,
// because an empty path would otherwise fall through to "D".
QString placeOf(const QString &Folder)
{
    return Folder.isEmpty() ? QString() : Folder.startsWith(kProgram) ? QStringLiteral("P") : QStringLiteral("D");
}
} // namespace choicetest

using namespace choicetest;

// Each case changes the facts of ownersStart through Seen and compares the whole choice, the empty
// answers included, so a folder wrongly passed over or closed shows up even where the places are
// right.
TEST(UserFolderChoice, EachFolderServesWhereNoOtherUserMayAddToIt)
{
    // Places has one letter per folder and must have three. OtherDocs and OtherBackup tell where a
    // second set stands that is not in use. NewRecords is expected where the chosen Documents has
    // no records while the other place has some.
    struct TCase {
        const char *What;
        std::function<void(TFolderFacts &)> Seen;
        const char *Places;
        const char *Passed;
        const char *Closed;
        const char *OtherDocs;
        const char *OtherBackup;
        bool NewRecords;
    };
    const TCase cases[] = {
        {"the owner's own folders", [](TFolderFacts &) {}, "PPP", "", "", "", "", false},
        {"root's shared Documents (1777) holding the owner's records, a first start",
         [](TFolderFacts &F) {
             // Documents alone is open, so it alone moves. The records left beside the program
             // become the other set, "P", and the data folder has none yet, hence NewRecords.
             F.Beside[0].Own = false;
             F.Beside[0].Way = adders(TRenamers::Others, beside(0), 0, true);
             ownRecords(F.Beside[0], "1:10");
         },
         "DPP", "Documents:Way", "", "P", "", true},
        {"the same at the next start, the data folder's set made",
         [](TFolderFacts &F) {
             // One fact more than the case before: records in the data folder too. That alone
             // turns NewRecords off, while the other set is still reported.
             F.Beside[0].Own = false;
             F.Beside[0].Way = adders(TRenamers::Others, beside(0), 0, true);
             ownRecords(F.Beside[0], "1:10");
             ownRecords(F.InData[0], "1:20");
         },
         "DPP", "Documents:Way", "", "P", "", false},
        {"the owner's own Documents made sticky, a group holding others may write it",
         [](TFolderFacts &F) { F.Beside[0].Way = adders(TRenamers::Group, beside(0), kOwner, true); }, "DPP",
         "Documents:Way", "", "", "", false},
        {"another user's ver.txt beside the owner's records",
         [](TFolderFacts &F) {
             // The folder is still the user's own, writable and closed to others; a single file of
             // another owner in it is enough to pass it over.
             F.Beside[0].ForeignFile = QStringLiteral("ver.txt");
             F.Beside[0].ForeignOwner = kEve;
             ownRecords(F.Beside[0], "1:10");
         },
         "DPP", "Documents:ForeignFile", "", "P", "", true},
        {"the owner's Documents on a disk that takes no writes, with the records",
         [](TFolderFacts &F) {
             // Records keep Documents in its place even though it takes no writes. Compare tmp
             // further down, also the user's own and not writable, which moves to the data folder
             // because nothing holds it.
             F.Beside[0].Writable = false;
             ownRecords(F.Beside[0], "1:10");
         },
         "PPP", "", "", "", "", false},
        {"the same, only the records a cut restore kept aside",
         [](TFolderFacts &F) {
             // Records stays false here, so KeptRecords must hold the folder by itself, just as
             // the records do in the case above.
             F.Beside[0].Writable = false;
             F.Beside[0].KeptRecords = true;
         },
         "PPP", "", "", "", "", false},
        {"root's Documents the owner may not write",
         [](TFolderFacts &F) {
             // Without records to hold it, a folder that cannot be written is passed over; this
             // one is not the user's own either.
             F.Beside[0].Own = false;
             F.Beside[0].Writable = false;
         },
         "DPP", "Documents:NotWritable", "", "", "", false},
        {"another user's link at tmp",
         [](TFolderFacts &F) {
             // The fact is reset first, so that none of heldOwn's answers (own, writable) remain
             // for something that is a link and not a held folder.
             F.Beside[1] = TFolderFact();
             F.Beside[1].Stands = TFolderFact::Link;
             F.Beside[1].LinkOwner = kEve;
         },
         "PDP", "tmp:Link", "", "", "", false},
        {"a file at Backup's name",
         [](TFolderFacts &F) {
             F.Beside[2] = TFolderFact();
             F.Beside[2].Stands = TFolderFact::NotMade;
             F.Beside[2].Error = ENOTDIR;
         },
         "PPD", "Backup:NotMade", "", "", "", false},
        {"a folder on the program folder's way others may change",
         [](TFolderFacts &F) {
             // The open folder lies above the program folder, so all three are passed over
             // although each of them is in order by itself.
             F.Above.By = TRenamers::Others;
             F.Above.Folder = QStringLiteral("/srv/");
         },
         "DDD", "Documents:Way tmp:Way Backup:Way", "", "", "", false},
        {"Documents passed over, and the data folder's Documents others may add to",
         [](TFolderFacts &F) {
             // Both places for Documents are open. The choice still names the one in the data
             // folder, hence "D", but lists it as closed, and the records with it: a place in the
             // choice does not mean the folder may be used.
             F.Beside[0].Way = adders(TRenamers::Others, beside(0), kOwner, false);
             F.InData[0].Way = adders(TRenamers::Others, kData + QStringLiteral("Documents/"), kOwner, true);
         },
         "DPP", "Documents:Way", "Documents+records", "", "", false},
        {"all three passed over, the data folder others may add to",
         [](TFolderFacts &F) {
             // Here the data folder itself is open, not one folder in it, so everything that moved
             // there is closed as one group.
             F.Above.By = TRenamers::Others;
             F.Above.Folder = QStringLiteral("/srv/");
             F.DataWay = adders(TRenamers::Others, kData, kOwner, true);
         },
         "DDD", "Documents:Way tmp:Way Backup:Way", "Documents,tmp,Backup+records", "", "", false},
        {"tmp passed over, another user's link at the data folder",
         [](TFolderFacts &F) {
             // Only tmp needs the data folder, so only tmp is closed by the link. Documents and
             // Backup stay beside the program and in use, and the group has no "+records".
             F.Beside[1].Writable = false;
             F.DataLink = kData;
             F.DataLinkOwner = kEve;
         },
         "PDP", "tmp:NotWritable", "tmp", "", "", false},
        {"another user's program folder",
         [](TFolderFacts &F) {
             // For a user who does not own the program folder, the data folder is the plain
             // choice. Nothing counts as passed over, so Passed stays empty and there is nothing
             // to explain.
             F.Owner = false;
             for (TFolderFact &f : F.Beside)
                 f = TFolderFact();
         },
         "DDD", "", "", "", "", false},
        {"another user's program folder, the user's records and Backup an earlier version left there",
         [](TFolderFacts &F) {
             // Seen, not Held: the folders are looked at for what the user left there, but not
             // used. The records make Documents the other set, and Own makes Backup the other
             // backup folder.
             F.Owner = false;
             for (TFolderFact &f : F.Beside) {
                 f = TFolderFact();
                 f.Stands = TFolderFact::Seen;
             }
             ownRecords(F.Beside[0], "1:10");
             F.Beside[2].Own = true;
         },
         "DDD", "", "", "P", "P", true},
        {"the same, that Backup others may add to",
         [](TFolderFacts &F) {
             F.Owner = false;
             for (TFolderFact &f : F.Beside) {
                 f = TFolderFact();
                 f.Stands = TFolderFact::Seen;
             }
             F.Beside[2].Own = true;
             // The Backup is the user's own as before, but since others may add to it, it is no
             // longer reported as the other backup folder.
             F.Beside[2].Way = adders(TRenamers::Others, beside(2), kOwner, true);
         },
         "DDD", "", "", "", "", false},
        {"another user's program folder, no data folder of the user's",
         [](TFolderFacts &F) {
             // With no data folder to go to, the places fall back to "P", yet all three are
             // closed: the paths are named, not used.
             F.Owner = false;
             F.Data.clear();
             F.NoData = QStringLiteral("/home/eve/");
             F.NoDataOwner = kEve;
         },
         "PPP", "", "Documents,tmp,Backup+records", "", "", false},
        {"the owner without a data folder, Documents others may add to",
         [](TFolderFacts &F) {
             // tmp and Backup still serve beside the program, so Documents alone is closed. It is
             // not passed over as well, as there is no other folder to take its place.
             F.Data.clear();
             F.Beside[0].Way = adders(TRenamers::Others, beside(0), 0, true);
         },
         "PPP", "", "Documents+records", "", "", false},
        {"installed",
         [](TFolderFacts &F) {
             // Beside still holds the three good folders of ownersStart. They must count for
             // nothing here: no place beside the program, and no other Backup although Beside[2]
             // is the user's own.
             F.Installed = true;
             F.Owner = false;
         },
         "DDD", "", "", "", "", false},
        {"installed, no data folder of the user's",
         [](TFolderFacts &F) {
             F.Installed = true;
             F.Owner = false;
             F.Data.clear();
             F.NoDataWay = adders(TRenamers::Others, kHome, kOwner, true);
         },
         "PPP", "", "Documents,tmp,Backup+records", "", "", false},
        {"the owner's folders serve, the data folder holds the user's records and Backup",
         [](TFolderFacts &F) {
             // The loop replaces the whole fact, so it has to run before ownRecords, or the
             // records in the data folder would be wiped again. With the set beside the program in
             // use, the one in the data folder is the other, "D".
             for (int i : {0, 2})
                 F.InData[size_t(i)] = heldOwn();
             ownRecords(F.Beside[0], "1:10");
             ownRecords(F.InData[0], "1:20");
         },
         "PPP", "", "", "D", "D", false},
        {"a program folder that is not there", [](TFolderFacts &F) { F.ProgramThere = false; }, "PPP", "", "", "", "", false},
    };
    // Seen runs on a fresh set of facts, and the trace puts the case's name on each failure, which
    // the short letter strings would not explain by themselves.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TFolderFacts facts = ownersStart();
        c.Seen(facts);
        const TFolderChoice choice = ChooseUserFolders(facts);
        EXPECT_EQ(places(choice), QLatin1String(c.Places));
        EXPECT_EQ(passed(choice), QLatin1String(c.Passed));
        EXPECT_EQ(closed(choice), QLatin1String(c.Closed));
        EXPECT_EQ(placeOf(choice.OtherDocs), QLatin1String(c.OtherDocs));
        EXPECT_EQ(placeOf(choice.OtherBackup), QLatin1String(c.OtherBackup));
        EXPECT_EQ(choice.NewRecords, c.NewRecords);
        // What is made and held in the data folder is what the choice uses.
        const std::array<bool, 3> inData = FoldersInData(facts);
        // FoldersInData has to agree with the choice folder by folder: for "PDP" it must be false,
        // true, false. Without a data folder it must be false three times.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(inData[size_t(i)], !facts.Data.isEmpty() && c.Places[i] == 'D') << i;
    }
}

namespace choicetest {
// The words in the language Lang, the interface's as it was afterwards.
QString inLanguage(int Lang, const std::function<QString()> &Words)
{
    // Asked before VadPublicInit, which may create VadLang. What was set up here is taken down
    // again at the end; a VadLang that was there before keeps living and gets its language back.
    // Words has to do its translating inside the call, while Lang is set.
    const bool made = !VadLang;
    VadPublicInit();
    const int was = VadLang->LangID();
    VadLang->SetLangID(Lang);
    const QString words = Words();
    VadLang->SetLangID(was);
    if (made)
        VadPublicDone();
    return words;
}

// The installed program's user, no data folder of the user's.
void installedNoData(TFolderFacts &F)
{
    // Says nothing about why there is no data folder. The case adds that itself, either an open
    // NoDataWay or another user's folder in NoData.
    F.Installed = true;
    F.Owner = false;
    F.Data.clear();
}

// The user's home others may change by By, on the way of the data folder
// the installed program (or the owner, Documents not serving) keeps closed.
std::function<void(TFolderFacts &)> homeOpen(TRenamers By, bool Installed)
{
    // Captured by value, because the returned function runs long after the arguments are gone. For
    // the owner, Documents is opened as well: with all three folders serving, nothing would need
    // the data folder and its way would not matter.
    return [=](TFolderFacts &F) {
        if (Installed) {
            F.Installed = true;
            F.Owner = false;
        } else {
            F.Beside[0].Way = adders(TRenamers::Others, beside(0), 0, true);
        }
        // Unlike in installedNoData, Data stays set: the folder is known but its way is open. Adds
        // is not set, so the words say that others may write in the home. Cases that change Folder
        // afterwards must do so after this has run.
        F.DataWay.By = By;
        F.DataWay.Folder = kHome;
        F.DataWay.FolderOwner = kOwner;
        F.DataWay.Group = 100;
    };
}

// One note to a line, so a searched phrase can be found in whichever note has it but cannot match
// across the end of one and the start of the next.
QString allNotes(const TFolderChoice &C)
{
    QStringList s;
    for (const TFolderNote &n : FolderNotes(C))
        s << n.Words();
    return s.join(u'\n');
}
} // namespace choicetest

// A folder others may add to: what to do names the command where the user
// can, and leaves root's to the administrator (or as it is, the files being
// in the data folder); three folders passed over for one reason are one
// list, written as the interface's language writes lists.
TEST(UserFolderChoice, TheWordsSayWhyAndWhatToDoInTheInterfacesLanguage)
{
    // Lang is 0 for Traditional Chinese, 1 for Simplified and 3 for English. Said and NotSaid are
    // fragments, so the rest of a sentence may change freely; NotSaid mostly guards against advice
    // that does not fit the case.
    struct TCase {
        const char *What;
        std::function<void(TFolderFacts &)> Seen;
        int Lang;
        std::vector<const char *> Said;
        std::vector<const char *> NotSaid;
    };
    // Opens only Documents beside the program, the data folder staying good. The advice follows
    // the mode: 1777 needs chmod o-t,go-w and ends as 0755, while 0775 without the sticky bit
    // needs just go-w.
    const auto docsAdders = [](TRenamers By, uid_t Owner, bool Sticky) {
        return [=](TFolderFacts &F) { F.Beside[0].Way = adders(By, beside(0), Owner, Sticky); };
    };
    const auto above = [](TFolderFacts &F) {
        // FolderOwner is not set here; the case of root's folder further down counts on this way
        // being the administrator's to mend.
        F.Above.By = TRenamers::Others;
        F.Above.Folder = QStringLiteral("/srv/");
    };
    const TCase cases[] = {
        {"root's Documents 1777", docsAdders(TRenamers::Others, 0, true), 3,
         {"Other users may make entries in /srv/velmora/Documents/: its sticky bit",
          "Only the administrator can change that (chmod o-t,go-w); you may also leave it so"},
         {"chmod +t"}},
        {"the owner's own Documents 1777", docsAdders(TRenamers::Others, kOwner, true), 3,
         {"make it writable by you alone (chmod o-t,go-w)"}, {"administrator"}},
        {"the owner's own Documents 0775 of a shared group", docsAdders(TRenamers::Group, kOwner, false), 3,
         {"which has no sticky bit", "(chmod go-w)"}, {"o-t", "chmod +t"}},
        {"root's Documents 1777, Traditional", docsAdders(TRenamers::Others, 0, true), 0,
         {"其他使用者可以在 /srv/velmora/Documents/ 裡新增項目：", "只有系統管理員能改變它（chmod o-t,go-w）"},
         {" 只有"}},
        {"all three, English", above, 3,
         {"So /srv/velmora/Documents/, /srv/velmora/tmp/, and /srv/velmora/Backup/ are not used for your files",
          "anything in it. So"},
         {}},
        {"all three, Traditional", above, 0, {"/srv/velmora/Documents/、/srv/velmora/tmp/ 和 /srv/velmora/Backup/", "任何項目。因此"}, {"。 "}},
        {"all three, Simplified", above, 1, {"/srv/velmora/Documents/、/srv/velmora/tmp/ 和 /srv/velmora/Backup/"}, {"。 "}},
        // The user's own home: called so, with the one command that makes
        // it serve, and no word of a program folder to a user who runs none.
        {"the installed program, the home anyone may write", homeOpen(TRenamers::Others, true), 3,
         {"Other users may write in /home/u/ (your home folder), which",
          "make your home folder writable by you alone (chmod go-w /home/u/)", "Your records stay closed."},
         {"chmod +t", "beside the program", "/srv/"}},
        {"the installed program, the home sticky and everyone may add to it",
         [](TFolderFacts &F) {
             // The reason is the open home, so the words must give that and the command for it,
             // and not claim that the home cannot be found.
             installedNoData(F);
             F.NoDataWay = adders(TRenamers::Others, kHome, kOwner, true);
         },
         3,
         {"Other users may make entries in /home/u/ (your home folder): its sticky bit",
          "(chmod o-t,go-w /home/u/)", "Your records stay closed."},
         {"chmod +t", "beside the program", "/srv/", "cannot be found"}},
        {"the installed program, the home sticky, Traditional",
         [](TFolderFacts &F) {
             // Full-width Chinese brackets carry their own spacing, so a plain space after one
             // must not appear.
             installedNoData(F);
             F.NoDataWay = adders(TRenamers::Others, kHome, kOwner, true);
         },
         0, {"其他使用者可以在 /home/u/（您的家目錄）裡新增項目", "（chmod o-t,go-w /home/u/）"}, {"） ", "程式資料夾"}},
        {"the program folder's owner, the home sticky, Documents not serving",
         [](TFolderFacts &F) {
             // Two things are wrong at once: Documents does not serve, and there is no data folder
             // to replace it. As the open folder is the user's own home, the advice is to mend it,
             // not to start with another HOME.
             F.Data.clear();
             F.Beside[0].Way = adders(TRenamers::Others, beside(0), 0, true);
             F.NoDataWay = adders(TRenamers::Others, kHome, kOwner, true);
         },
         3, {"/srv/velmora/Documents/ cannot keep your files", "(your home folder): its sticky bit", "(chmod o-t,go-w /home/u/)"},
         {"chmod +t", "home folder of your own (HOME)"}},
        {"the home another user may write by its access list",
         [](TFolderFacts &F) {
             // homeOpen sets no User, so the listed account is added after it. The command clears
             // the access list of the home alone; -R would strip the lists of everything below it
             // too, so it must not be offered.
             homeOpen(TRenamers::ListedUser, true)(F);
             F.DataWay.User = kEve;
         },
         3, {"The access list (ACL) of /home/u/ (your home folder) lets the user eve write", "(setfacl -b /home/u/)"},
         {"-R", "chmod"}},
        {"the home taking another user's entry from the default access list of /home/",
         [](TFolderFacts &F) {
             // A default list is copied when a folder is made. Dropping it from /home/ with -k
             // leaves the entry the home already took, so the words must give -b for the home as
             // well.
             homeOpen(TRenamers::ListedUser, true)(F);
             F.DataWay.User = kEve;
             F.DataWay.Inherited = QStringLiteral("/home/");
         },
         3, {"(setfacl -k /home/;", "(setfacl -b /home/u/)", "from the default access list of the folder above it, /home/"},
         {"-R"}},
        {"a home of a shared group, Traditional", homeOpen(TRenamers::Group, false), 0,
         {"/home/u/（您的家目錄）", "請讓您的家目錄只有您能寫入（chmod go-w /home/u/）"}, {"+t"}},
        {"the home named in a command as the shell takes it",
         [](TFolderFacts &F) {
             // Home and the open folder change together, so that it is still the user's home. The
             // space calls for quotes, and the apostrophe has to leave them: the quote is closed,
             // \' written, and the quote opened again. A plain path such as /home/u/ stays
             // unquoted.
             homeOpen(TRenamers::Others, true)(F);
             F.Home = F.DataWay.Folder = QStringLiteral("/home/u v's/");
         },
         3, {"(chmod go-w '/home/u v'\\''s/')"}, {}},
        // A folder of the user's own on the way: no sticky bit, which would
        // leave others free to add to it; a folder of root's is the
        // administrator's to mend either way.
        {"the user's own ~/.local anyone may write",
         [](TFolderFacts &F) {
             // The owner is still kOwner from homeOpen, so the user can mend it. The folder is no
             // longer Home itself, so it must not be called the home folder.
             homeOpen(TRenamers::Others, true)(F);
             F.DataWay.Folder = kHome + QStringLiteral(".local/");
         },
         3, {"make it writable by you alone (chmod go-w /home/u/.local/)"}, {"chmod +t", "home folder"}},
        {"the owner's own program folder anyone may write",
         [](TFolderFacts &F) {
             // The open folder is the program folder itself and belongs to the user, so the
             // command is addressed to the user; the case after this one has root's folder
             // instead.
             F.Above.By = TRenamers::Others;
             F.Above.Folder = kProgram;
             F.Above.FolderOwner = kOwner;
         },
         3, {"make it writable by you alone (chmod go-w /srv/velmora/)"}, {"chmod +t"}},
        {"root's folder above the program folder anyone may write", above, 3,
         {"have the administrator make it writable by its owner alone (chmod go-w) or give it the sticky bit (chmod +t)"}, {}},
        {"the installed program, a home of another user's",
         [](TFolderFacts &F) {
             // Nothing is open here; the folder simply belongs to somebody else. The words
             // therefore name the owner, and the installed program's user hears nothing of the
             // program folder.
             installedNoData(F);
             F.NoData = QStringLiteral("/home/eve/");
             F.NoDataOwner = kEve;
         },
         3, {"/home/eve/, which belongs to the user eve", "your records stay closed"}, {"beside the program", "/srv/"}},
        {"the home anyone may write, Simplified", homeOpen(TRenamers::Others, true), 1, {"（您的家目录）", "请让您的家目录"}, {"目錄"}},
        {"no data folder: HOME a sticky folder everyone may add to, as /tmp",
         [](TFolderFacts &F) {
             // The folder is neither the user's nor the user's home, so no chmod may be suggested;
             // a different HOME is the way out.
             F.Data.clear();
             F.Beside[0].Way = adders(TRenamers::Others, beside(0), 0, true);
             F.NoDataWay = adders(TRenamers::Others, QStringLiteral("/tmp/"), 0, true);
         },
         3, {"Other users may make entries in /tmp/: its sticky bit", "Start the program with a home folder of your own (HOME)"},
         {"chmod"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TFolderFacts facts = ownersStart();
        c.Seen(facts);
        const TFolderChoice choice = ChooseUserFolders(facts);
        // The choice is made once, outside the language; only the notes are put into words under
        // c.Lang.
        const QString words = inLanguage(c.Lang, [&] { return allNotes(choice); });
        for (const char *s : c.Said)
            EXPECT_TRUE(words.contains(QString::fromUtf8(s))) << words.toStdString() << "\nlacks: " << s;
        for (const char *s : c.NotSaid)
            EXPECT_FALSE(words.contains(QString::fromUtf8(s))) << words.toStdString() << "\nhas: " << s;
    }
}

// The user's records in the folder passed over: named with the entry that
// brings them across as the menu shows it. A first start that makes a new
// set here says just that, and the next start does not say it again as two
// sets.
TEST(UserFolderChoice, TheOtherSetIsNamedWithTheEntryThatBringsItAcross)
{
    // The same facts serve two starts: first with records beside the program alone, then with a
    // set in the data folder as well. Nothing else changes between first and next.
    TFolderFacts facts = ownersStart();
    facts.Beside[0].Way = adders(TRenamers::Others, beside(0), 0, true);
    ownRecords(facts.Beside[0], "1:10");
    const TFolderChoice first = ChooseUserFolders(facts);
    ownRecords(facts.InData[0], "1:20");
    const TFolderChoice next = ChooseUserFolders(facts);
    for (const int lang : {0, 1, 3}) {
        SCOPED_TRACE(lang);
        // The paths must be spelled as the words spell them, native separators included, or the
        // comparisons of the openings below would fail.
        const QString inUse = QDir::toNativeSeparators(kData + QStringLiteral("Documents/VadBir.sqlite"));
        const QString other = QDir::toNativeSeparators(kProgram + QStringLiteral("Documents/VadBir.sqlite"));
        const QString said = inLanguage(lang, [&] { return TwoRecordSetsWords(first); });
        const QString entry = inLanguage(lang, [] { return Translate(QStringLiteral("MenuBirImport")); });
        const QString screen = inLanguage(lang, [] { return Translate(QStringLiteral("BirDB")); });
        // The third argument is left empty to get just the opening with the two paths, in use
        // first and other second. What said has beyond that has to follow it, since the check is
        // for a beginning.
        const QString made = inLanguage(lang, [&] { return VadFormat(Translate(QStringLiteral("RecordsNewSet")), {inUse, other, QString()}); });
        EXPECT_TRUE(said.startsWith(made)) << said.toStdString();
        for (const QString &named : {entry, screen})
            EXPECT_TRUE(said.contains(named)) << said.toStdString() << "\nlacks: " << named.toStdString();
        // No entry of the main menu's: the full restore is not the way.
        EXPECT_FALSE(said.contains(inLanguage(lang, [] { return Translate(QStringLiteral("PartMenuRestore")); })));
        // Once both places have records, the same function must open with the text for two sets
        // instead of the one for a new set.
        const QString two = inLanguage(lang, [&] { return TwoRecordSetsWords(next); });
        const QString both = inLanguage(lang, [&] { return VadFormat(Translate(QStringLiteral("RecordsTwoSets")), {inUse, other, QString()}); });
        EXPECT_TRUE(two.startsWith(both)) << two.toStdString();
    }
    // Asserted, not merely expected, because first() below may not be called on an empty list.
    ASSERT_FALSE(FolderNotes(first).isEmpty());
    ASSERT_FALSE(FolderNotes(next).isEmpty());
    // The two notes differ in their words but must carry the same mark, so that the second start
    // can be recognised as the matter already told.
    EXPECT_EQ(FolderNotes(first).first().Mark, FolderNotes(next).first().Mark);
}

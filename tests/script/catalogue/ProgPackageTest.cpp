/*
 * Tests how script packages are found in a catalogue, checked and unpacked. The first tests cover
 * the rules for relative paths, the choice of catalogue sections by module, the catalogue address,
 * and the checksum and ZIP signature. The rest build archives in memory with makeZip and give them
 * to ProgUnzip, with either a path or a held folder as the target. They expect an archive to go in
 * whole or not at all: entries are staged first and then moved into place, and a failure leaves
 * the target as it was. Some tests change TempPath, the umask, the host table or the move
 * function, which the whole process shares, and so must restore them.
 */
#include "CatalogueFixture.h"
#include "foundation/ProgramFolderPaths.h"
#include "script/catalogue/ProgPackage.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

TEST(ProgPackage, RelativePathRules)
{
    struct Case {
        const char *rel;
        bool ok;
    };
    // The rules work on whole path parts. "a51/..x.prg" passes because "..x.prg" is not "..", and
    // "a51/" passes as a folder, while "a51//x" has an empty part in the middle. Backslashes,
    // drive letters and control characters such as a tab are refused on every platform.
    const Case cases[] = {
        {"a51/x.prg", true},    {"a51/", true},          {"x.prg", true},       {"", false},
        {"../x", false},        {"a51/../../x", false},  {"/etc/x", false},     {"C:/x", false},
        {"c:x", false},         {"a51\\..\\x", false},   {"./x", false},        {"a51//x", false},
        {"a51/.", false},       {"a\tb", false},         {"..", false},         {"a51/..x.prg", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProgRelPathOk(U8(c.rel)), c.ok) << c.rel;
    // Joined as it stands, this would give /tmp/p2/x, which also begins with the text "/tmp/p".
    // Comparing the start of the string is therefore not enough to tell that a path stays inside
    // the folder.
    EXPECT_TRUE(ProgSafeJoin(QStringLiteral("/tmp/p"), QStringLiteral("../p2/x")).isEmpty());
    EXPECT_EQ(ProgSafeJoin(QStringLiteral("/tmp/p"), QStringLiteral("tw/a51/x.prg")), QStringLiteral("/tmp/p/tw/a51/x.prg"));
}

TEST(ProgPackage, CatalogueSectionsByModule)
{
    QString text = QString::fromUtf8(testutil::readFile(testutil::sourceDir() + "/tests/script/catalogue/data/ProgCatalogue.xml"));
    ASSERT_FALSE(text.isEmpty());
    // The catalogue in the data folder is a template. The base address must be https, since other
    // addresses are refused and the package names below would be missing.
    text.replace(QStringLiteral("{base}"), QStringLiteral("https://h.test"));
    // "ab" is not a full digest. It only has to come back unchanged in Sha256 further down, as
    // reading the catalogue checks no package data.
    text.replace(QStringLiteral("{sha:basic}"), QStringLiteral("ab"));
    TVadXMLDocument xml;
    xml.LoadFromString(text);
    struct Case {
        const char *soft;
        QStringList sections;
        QStringList names;
        int refused;
    };
    // The refusals counted are those in the sections that apply to the module: a51 and a01 share
    // 八字套件 and both get 2, while a03 and a00 get 0 from the same catalogue. An unknown module gets
    // empty lists, not an error.
    const Case cases[] = {
        // A section naming several modules applies to each; bad markers and
        // non-https addresses are refused.
        {"a51", {U8("八字套件"), U8("文字資料")}, {U8("八字基礎"), U8("八字進階"), U8("字庫")}, 2},
        {"a01", {U8("八字套件")}, {U8("八字基礎"), U8("八字進階")}, 2},
        {"a03", {U8("紫微套件")}, {U8("紫微")}, 0},
        {"a00", {U8("文字資料")}, {U8("字庫")}, 0},
        {"a99", {}, {}, 0},
    };
    for (const Case &c : cases) {
        // Starting at -1 proves that the function sets the count even when it refuses nothing.
        int refused = -1;
        const QList<TProgSection> secs = ReadProgCatalogue(xml.Root(), U8(c.soft), &refused);
        QStringList sections, names;
        for (const TProgSection &s : secs) {
            sections << s.Name;
            for (const TProgPackage &p : s.Progs)
                names << p.Name;
        }
        EXPECT_EQ(sections, c.sections) << c.soft;
        EXPECT_EQ(names, c.names) << c.soft;
        EXPECT_EQ(refused, c.refused) << c.soft;
    }
    // The count is an optional argument and may be left out.
    const QList<TProgSection> a51 = ReadProgCatalogue(xml.Root(), QStringLiteral("a51"));
    EXPECT_EQ(a51[0].Progs[0].Sha256, QStringLiteral("ab"));
    EXPECT_FALSE(a51[0].Progs[0].IsVadWord);
    EXPECT_TRUE(a51[1].Progs[0].IsVadWord);
}

TEST(ProgPackage, CatalogueAddressIsASettingOnTheMakersHost)
{
    const auto hosts = VYRURLAry;
    ResetIsOnline();
    // A host that doesn't count as the maker's gives an empty address, even with a second one
    // filled in. Callers can take an empty result to mean that no catalogue is available.
    VYRURLAry = {QStringLiteral("www.velmora.example"), QStringLiteral("x.example"), QString()};
    EXPECT_TRUE(ProgCatalogueURL().isEmpty());
    VYRURLAry = {QStringLiteral("www.maker.test"), QString(), QString()};
    // The address is put together from https, the first host in the table and the path kept in
    // URLData.
    EXPECT_EQ(ProgCatalogueURL(), QStringLiteral("https://www.maker.test") + URLData[udProgList]);
    VYRURLAry = hosts;
}

TEST(ProgPackage, Sha256AndZipSignature)
{
    const QByteArray d("package");
    EXPECT_TRUE(ProgSha256Ok(d, QString()));
    // Catalogues may write the digest in either case, so the comparison must not depend on it.
    EXPECT_TRUE(ProgSha256Ok(d, sha256(d).toUpper()));
    EXPECT_FALSE(ProgSha256Ok(d, sha256("other")));
    EXPECT_TRUE(IsZipData(makeZip({{QStringLiteral("a.txt"), "a"}})));
    // A server may answer with an error page instead of the package. The signature check tells the
    // two apart before unpacking is tried.
    EXPECT_FALSE(IsZipData("<html>not found</html>"));
}

TEST(ProgPackage, UnzipRefusesHostileArchivesAndWritesNothing)
{
    struct Case {
        const char *what;
        QList<ZipEntry> entries;
        bool ok;
    };
    // These 3,145,728 zero bytes shrink to very little when compressed, so the limit of 1,048,576
    // set below only catches them if the unpacked size is counted.
    const QByteArray zeros(3 << 20, '\0');
    QList<ZipEntry> many;
    // Twelve entries go over the limit of 10, though each is harmless by itself.
    for (int i = 0; i < 12; ++i)
        many << ZipEntry{QStringLiteral("tw/m%1.prg").arg(i), "m"};
    // The two flags after an entry's data mark a link and a folder, in that order. Several of the
    // refused archives begin with a good entry, so an unpacker that wrote to the target as it read
    // would leave that file behind.
    const Case cases[] = {
        {"plain", {{QStringLiteral("tw/a51/"), {}, false, true}, {QStringLiteral("tw/a51/x.prg"), "x"}}, true},
        {"parent", {{QStringLiteral("tw/ok.prg"), "x"}, {QStringLiteral("../x"), "x"}}, false},
        {"absolute", {{QStringLiteral("tw/ok.prg"), "x"}, {QStringLiteral("/etc/x"), "x"}}, false},
        {"nested parent", {{QStringLiteral("tw/../../x"), "x"}}, false},
        {"backslash", {{QStringLiteral("tw\\..\\..\\x"), "x"}}, false},
        {"drive", {{QStringLiteral("C:/x"), "x"}}, false},
        {"symlink", {{QStringLiteral("tw/ok.prg"), "x"}, {QStringLiteral("tw/link"), "/etc/passwd", true}}, false},
        {"bomb", {{QStringLiteral("tw/ok.prg"), "x"}, {QStringLiteral("tw/zero.bin"), zeros}}, false},
        {"too many entries", many, false},
    };
    // The limits are lowered so that small archives can exceed them. The plain case must still
    // pass under the same values.
    TProgUnzipLimits limits;
    limits.MaxBytes = 1 << 20;
    limits.MaxEntries = 10;
    for (const Case &c : cases) {
        // Each case gets a new folder, so that a completely empty target is a fair test of a
        // refusal.
        QTemporaryDir dest;
        QString error;
        EXPECT_EQ(ProgUnzip(makeZip(c.entries), dest.path(), error, {}, limits), c.ok) << c.what << " " << error.toStdString();
        if (c.ok) {
            EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/a51/x.prg"))), QByteArray("x"));
        } else {
            EXPECT_FALSE(error.isEmpty()) << c.what;
            // Nothing reached the target, not even the good entries before the bad one.
            EXPECT_TRUE(QDir(dest.path()).isEmpty()) << c.what;
        }
    }
    // The staging folders are gone.
    EXPECT_TRUE(QDir(TempPath).entryList({QStringLiteral("ProgStage_*")}, QDir::Dirs).isEmpty());
}

TEST(ProgPackage, UnzipReplacesFilesAndHonoursTheFilter)
{
    QTemporaryDir dest;
    testutil::writeFile(dest.filePath(QStringLiteral("tw/a.prg")), "old");
    const QByteArray zip = makeZip({{QStringLiteral("tw/a.prg"), "new"}});
    QString error;
    EXPECT_TRUE(ProgUnzip(zip, dest.path(), error));
    EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/a.prg"))), QByteArray("new"));
    // The filter accepts only names without a slash. An entry it turns down makes the whole unpack
    // fail; the entry is not just skipped.
    EXPECT_FALSE(ProgUnzip(zip, dest.path(), error, [](const QString &Rel) { return !Rel.contains(u'/'); }));
    EXPECT_FALSE(ProgUnzip(QByteArray(), dest.path(), error));
    EXPECT_FALSE(ProgUnzip("<html>", dest.path(), error));
}

// Into a held folder: the entries go where it is now, whatever was put at its
// name since, and an entry that would climb out of it is refused.
TEST(ProgPackage, UnzipIntoAHeldFolder)
{
    QTemporaryDir base;
    const QString docs = base.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(docs));
    // Holding the folder keeps hold of the folder itself and not of its name, which is what makes
    // the rename below harmless to the unpack.
    const TFolder held = TFolder::Hold(docs);
    ASSERT_TRUE(held.IsOpen());
    ASSERT_TRUE(QDir().rename(docs, base.filePath(QStringLiteral("Moved"))));
    // A second folder now stands at the old name. An unpack that looked the path up again would
    // write here, and the check for an empty folder would fail.
    ASSERT_TRUE(QDir().mkpath(docs));
    QString error;
    EXPECT_TRUE(ProgUnzip(makeZip({{QStringLiteral("VadWord.sqlite"), "w"}}), held, error)) << error.toStdString();
    EXPECT_EQ(testutil::readFile(base.filePath(QStringLiteral("Moved/VadWord.sqlite"))), QByteArray("w"));
    EXPECT_TRUE(QDir(docs).isEmpty());
    // From the held folder, now called Moved, this entry would land in base as "x", so that is
    // where the next line looks.
    EXPECT_FALSE(ProgUnzip(makeZip({{QStringLiteral("../x"), "x"}}), held, error));
    EXPECT_FALSE(QFileInfo::exists(base.filePath(QStringLiteral("x"))));
    // A default-constructed folder holds nothing. The unpack must fail and not fall back on some
    // other place such as the current folder.
    EXPECT_FALSE(ProgUnzip(makeZip({{QStringLiteral("x"), "x"}}), TFolder(), error));
}

// Permission bits without a file type are a plain file; a folder of the
// target that is a link elsewhere is never written through.
TEST(ProgPackage, UnzipModesAndLinkedFolders)
{
    QTemporaryDir dest, outside;
    // The first mode is permission bits alone, the second also carries the regular-file type. Both
    // must be taken as plain files, since archives are written either way.
    QByteArray zip = makeZip({{QStringLiteral("tw/x.prg"), "x", false, false, 0644},
                              {QStringLiteral("tw/y.prg"), "y", false, false, S_IFREG | 0600}});
    QString error;
    EXPECT_TRUE(ProgUnzip(zip, dest.path(), error)) << error.toStdString();
    EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/x.prg"))), QByteArray("x"));
    // tw/a51 is a link to a folder outside: refused, nothing written there.
    QDir(dest.path()).mkpath(QStringLiteral("tw"));
    ASSERT_TRUE(QFile::link(outside.path(), dest.filePath(QStringLiteral("tw/a51"))));
    // The good entry comes first, so the later check that tw/ok.prg is missing shows that the
    // linked folder was noticed before anything was moved in.
    zip = makeZip({{QStringLiteral("tw/ok.prg"), "k"}, {QStringLiteral("tw/a51/x.prg"), "x"}});
    EXPECT_FALSE(ProgUnzip(zip, dest.path(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("link"))) << error.toStdString();
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dest.filePath(QStringLiteral("tw/ok.prg"))));
    // The same through a link as the target's own first folder.
    QTemporaryDir dest2;
    // Here the link is the first folder below the target, so the same archive would have both its
    // entries written outside.
    ASSERT_TRUE(QFile::link(outside.path(), dest2.filePath(QStringLiteral("tw"))));
    EXPECT_FALSE(ProgUnzip(zip, dest2.path(), error));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

// The program runs with the umask 077: a package for the program's script
// folder is still read by every user of the program (files 0644, the
// folders it makes 0755, the script folder itself where missing), one into
// the user's documents folder the user's alone (0600, 0700).
TEST(ProgPackage, UnzipUnderTheProgramsUmaskGivesItsScriptsToEveryUser)
{
    const mode_t was = ::umask(077);
    // The umask belongs to the whole process. The guard restores it even when an ASSERT leaves the
    // test early.
    const auto restore = qScopeGuard([was] { ::umask(was); });
    // The archive gives x.prg the mode 0600 and y.prg none. Neither decides the result, as the
    // expected modes depend on the target alone.
    const QByteArray zip = makeZip({{QStringLiteral("tw/sub/x.prg"), "x", false, false, 0600},
                                    {QStringLiteral("tw/empty/"), QByteArray(), false, true},
                                    {QStringLiteral("y.prg"), "y"}});
    // lstat describes a link itself instead of what it leads to. The mask drops the file type, so
    // a regular file with mode 0100644 gives 0644, and a missing entry gives -1, which matches no
    // expected mode.
    const auto modeOf = [](const QString &Path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    for (const bool program : {true, false}) {
        SCOPED_TRACE(program ? "the program's script folder, not there yet" : "the user's documents folder");
        QTemporaryDir base;
        // The program case uses two levels that don't exist yet, so the unpack has to create the
        // script folder itself.
        const QString dest = base.filePath(program ? QStringLiteral("velmora/prog") : QStringLiteral("Documents"));
        if (!program)
            ASSERT_TRUE(QDir().mkpath(dest) && QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                                 QFileDevice::ExeOwner));
        const TFolder held = program ? TFolder() : TFolder::Hold(dest);
        QString error;
        // The overload decides who may read the result: a path gives the modes for every user, a
        // held folder those for its owner alone.
        ASSERT_TRUE(program ? ProgUnzip(zip, dest, error) : ProgUnzip(zip, held, error)) << error.toStdString();
        const int file = program ? 0644 : 0600, folder = program ? 0755 : 0700;
        struct TMode {
            const char *Name;
            int Mode;
        };
        // The empty name stands for the target folder. In the program case the unpack made it with
        // 0755; in the other it keeps the 0700 set above.
        const TMode modes[] = {{"", program ? folder : 0700}, {"tw", folder}, {"tw/sub", folder}, {"tw/empty", folder},
                               {"tw/sub/x.prg", file},       {"y.prg", file}};
        for (const TMode &m : modes)
            EXPECT_EQ(modeOf(dest + u'/' + QLatin1String(m.Name)), m.Mode) << m.Name;
    }
}

// A move that fails half-way puts back what it replaced and takes away what it added.
TEST(ProgPackage, UnzipIsAllOrNothing)
{
    QTemporaryDir dest;
    ASSERT_TRUE(QDir(dest.path()).mkpath(QStringLiteral("tw")));
    testutil::writeFile(dest.filePath(QStringLiteral("tw/a.prg")), "old a");
    testutil::writeFile(dest.filePath(QStringLiteral("tw/b.prg")), "old b");
    // The archive mixes two replaced files with a new one in a new folder, so undoing it needs
    // both restoring and removing.
    const QByteArray zip = makeZip({{QStringLiteral("tw/a.prg"), "new a"},
                                    {QStringLiteral("tw/new/c.prg"), "new c"},
                                    {QStringLiteral("tw/b.prg"), "new b"}});
    const auto move = ProgUnzipMove;
    int moves = 0;
    // Stands in for the rename. Calls 1 and 2 really move; at call 3 the count is no longer below
    // 3, so && stops before renameat and the move is reported as failed.
    ProgUnzipMove = [&](int FromFd, const QByteArray &From, int ToFd, const QByteArray &To) {
        return ++moves < 3 && ::renameat(FromFd, From.constData(), ToFd, To.constData()) == 0;
    };
    QString error;
    EXPECT_FALSE(ProgUnzip(zip, dest.path(), error));
    // The real function must be back before the second unpack below, which has to succeed.
    ProgUnzipMove = move;
    // Exactly three calls means that nothing goes through this function after the failure, the
    // putting back included. Otherwise the replacement would make that fail too.
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/a.prg"))), QByteArray("old a"));
    EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/b.prg"))), QByteArray("old b"));
    // The folder created for c.prg has to go as well as the file.
    EXPECT_FALSE(QFileInfo::exists(dest.filePath(QStringLiteral("tw/new"))));
    // Two entries are the original a.prg and b.prg. A leftover backup or a half-moved file would
    // raise the number.
    EXPECT_EQ(QDir(dest.filePath(QStringLiteral("tw"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
    EXPECT_TRUE(QDir(TempPath).entryList({QStringLiteral("ProgStage_*")}, QDir::Dirs).isEmpty());
    // Then the whole archive goes in.
    EXPECT_TRUE(ProgUnzip(zip, dest.path(), error)) << error.toStdString();
    EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/new/c.prg"))), QByteArray("new c"));
}

// An archive cut short says so instead of "not a ZIP archive".
TEST(ProgPackage, CutShortArchiveSaysSo)
{
    QTemporaryDir dest;
    // A ZIP keeps its list of entries at the end, so half the data still begins with the signature
    // but has lost the list. That makes it possible to tell a cut archive from data that was never
    // one.
    const QByteArray whole = makeZip({{QStringLiteral("tw/a.prg"), QByteArray(4000, 'a')}});
    QString error;
    EXPECT_FALSE(ProgUnzip(whole.left(whole.size() / 2), dest.path(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("cut short"))) << error.toStdString();
    EXPECT_FALSE(ProgUnzip("<html>", dest.path(), error));
    EXPECT_EQ(error, QStringLiteral("not a ZIP archive"));
}

// A temporary folder on another disk than the target: the package is staged
// beside the target instead, so that it still moves in by rename, and nothing
// of the stage stays in either folder.
TEST(ProgPackage, UnzipAcrossDisksStagesBesideTheTarget)
{
    QTemporaryDir dest;
    // On Linux this folder is normally a file system in memory, so it has another device number
    // than the ordinary temporary folder.
    QTemporaryDir otherDisk(QStringLiteral("/dev/shm/velmora-test-XXXXXX"));
    struct stat a {}, b {};
    // A rename can't cross file systems, which is the case under test. Without two different
    // device numbers there is nothing to prove, so the test is skipped.
    if (!otherDisk.isValid() || ::stat(QFile::encodeName(dest.path()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(otherDisk.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second disk";
    const QString oldTemp = TempPath;
    // TempPath is used as a prefix and needs its closing slash.
    TempPath = otherDisk.path() + u'/';
    QDir(dest.path()).mkpath(QStringLiteral("tw"));
    testutil::writeFile(dest.filePath(QStringLiteral("tw/a.prg")), "old");
    QString error;
    EXPECT_TRUE(ProgUnzip(makeZip({{QStringLiteral("tw/a.prg"), "new"}, {QStringLiteral("tw/b/c.prg"), "c"}}), dest.path(), error))
        << error.toStdString();
    TempPath = oldTemp;
    EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/a.prg"))), QByteArray("new"));
    EXPECT_EQ(testutil::readFile(dest.filePath(QStringLiteral("tw/b/c.prg"))), QByteArray("c"));
    // Hidden names are listed too, so a stage left in the target under a name starting with a dot
    // would be found.
    EXPECT_EQ(QDir(dest.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("tw")});
    EXPECT_TRUE(QDir(otherDisk.path()).isEmpty());
}

// An unpack killed midway leaves its stage in the temporary folder; the next
// unpack removes it, never a folder of that look that is not one of its
// stages, nor a stage of an unpack still running.
TEST(ProgPackage, AKilledUnpacksStageGoesAtTheNext)
{
    QTemporaryDir dest, temp;
    const QString oldTemp = TempPath;
    TempPath = temp.path() + u'/';
    // The stage is created and filled by code that is then killed, so no destructor gets to run
    // for it and the folder stays on disk as after a crash.
    ASSERT_TRUE(testutil::killedAfter([] {
        const auto *stage = new THeldFolder(FolderAt(TempPath), QLatin1String(ProgStagePrefix)); // the kill comes first
        return stage->IsOpen() && testutil::writeFile(stage->Shown().Words() + QStringLiteral("a.prg"), "part");
    }));
    // This folder matches the stage pattern by name but was made with a plain mkpath, so the name
    // alone must not be enough for removal.
    ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("ProgStage_looks1")));
    testutil::writeFile(temp.filePath(QStringLiteral("ProgStage_looks1/keep")), "keep");
    // Stands for an unpack still running: the object is alive and holds its stage through the
    // whole of the next unpack.
    const THeldFolder live(FolderAt(TempPath), QLatin1String(ProgStagePrefix));
    ASSERT_TRUE(live.IsOpen());
    // Three folders are there before the unpack: the killed one's stage, the lookalike and the
    // live stage. Only the first may disappear.
    EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("ProgStage_*")}, QDir::Dirs).size(), 3);
    QString error;
    EXPECT_TRUE(ProgUnzip(makeZip({{QStringLiteral("tw/a.prg"), "a"}}), dest.path(), error)) << error.toStdString();
    TempPath = oldTemp;
    QStringList left = QDir(temp.path()).entryList({QStringLiteral("ProgStage_*")}, QDir::Dirs);
    left.sort();
    // The shown path ends in a slash. chopped(1) removes it, and section then takes the last part,
    // which is the folder's bare name. That name isn't known beforehand, so both lists are sorted
    // before they are compared.
    QStringList want{QStringLiteral("ProgStage_looks1"), live.Shown().Words().chopped(1).section(u'/', -1)};
    want.sort();
    EXPECT_EQ(left, want);
    EXPECT_EQ(testutil::readFile(temp.filePath(QStringLiteral("ProgStage_looks1/keep"))), QByteArray("keep"));
}

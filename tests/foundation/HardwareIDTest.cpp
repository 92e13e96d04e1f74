#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/HardwareID.h"
#include "common/ChildDeadline.h"
#include "common/MarkSearch.h"
#include "common/TestUtil.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QString idOf(const QString &raw)
{
    return QStringLiteral("W") +
           QString::fromLatin1(QCryptographicHash::hash(raw.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper() +
           QStringLiteral("0");
}
}

class HardwareIdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + QStringLiteral("/root/");
        QDir().mkpath(root);
        savedDoc = DocPath;
        DocPath = tmp.path() + QStringLiteral("/doc/");
        QDir().mkpath(DocPath);
    }
    void TearDown() override
    {
        DocPath = savedDoc;
        SetHardwareIdTabletTest(nullptr);
        ClearHardwareID();
    }
    void put(const QString &rel, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(root + rel).path());
        ASSERT_TRUE(testutil::writeFile(root + rel, data));
    }
    QTemporaryDir tmp;
    QString root;
    QString savedDoc;
};

TEST_F(HardwareIdTest, DigestOfTheMachineDescriptionsInOrder)
{
    put(QStringLiteral("etc/machine-id"), "0123456789abcdef0123456789abcdef\n");
    put(QStringLiteral("sys/class/dmi/id/board_vendor"), "Board Maker\n");
    put(QStringLiteral("sys/class/dmi/id/board_name"), "B-1\n");
    put(QStringLiteral("sys/class/dmi/id/bios_version"), "1.07\n");
    put(QStringLiteral("sys/class/dmi/id/bios_vendor"), "Bios Maker\n");
    put(QStringLiteral("sys/class/dmi/id/product_serial"), "PS-9\n");
    // board_serial and board_version absent: nothing from them.
    const QString raw = QStringLiteral("Board MakerB-1" "0123456789abcdef0123456789abcdef" "1.07Bios MakerPS-9");
    THardwareId id(true, root);
    EXPECT_EQ(id.FBuffer, raw);
    const QString hw = GetHardwareID_(root);
    EXPECT_EQ(hw, idOf(raw));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^W[0-9A-F]{32}[02]$")).match(hw).hasMatch());
    // The processor is read only when selected.
    put(QStringLiteral("proc/cpuinfo"), "processor\t: 0\nvendor_id\t: GenuineX\nmodel name\t: X CPU @ 2GHz\n\n"
                                        "processor\t: 1\nvendor_id\t: Other\n");
    THardwareId cpu(false, root);
    cpu.FMotherBoardInfo = cpu.FOSInfo = cpu.FBIOSInfo = 0;
    cpu.FProcessorInfo = (1u << Pr_Manufacturer) | (1u << Pr_Name) | (1u << Pr_ProcessorId);
    cpu.GenerateHardwareId();
    EXPECT_EQ(cpu.FBuffer, QStringLiteral("GenuineXX CPU @ 2GHz"));
    EXPECT_EQ(GetHardwareID_(root), hw);
}

TEST_F(HardwareIdTest, MachineWithoutSourcesGetsAStoredRandomValue)
{
    const QString empty = idOf(QString());
    const QString first = GetHardwareID_(root);
    EXPECT_NE(first, empty);
    const QString stored = DocPath + QStringLiteral("HardwareID.dat");
    ASSERT_TRUE(QFileInfo::exists(stored));
    EXPECT_EQ(QFileInfo(stored).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // The same on the next run, different on another machine.
    EXPECT_EQ(GetHardwareID_(root), first);
    DocPath = tmp.path() + QStringLiteral("/doc2/");
    QDir().mkpath(DocPath);
    EXPECT_NE(GetHardwareID_(root), first);
    // Nowhere to keep it: still not the digest of nothing, and stable within the run.
    DocPath = tmp.path() + QStringLiteral("/missing/");
    const QString loose = GetHardwareID_(root);
    EXPECT_NE(loose, empty);
    EXPECT_EQ(GetHardwareID_(root), loose);
}

// A documents folder anyone may write, on a machine without identity sources,
// with another user's entry at HardwareID.dat: a link to a private file of
// the user's holding a value, that user's own file, the user's file that
// others may write, or a pipe. None is taken (the identity keys the user's backups
// in the online store): the identity comes at once as on a first start, the
// user's own new value replaces the entry, and the private file's value turns
// up nowhere. Only the user's own file is read. A read that opens the pipe
// would wait for ever: the cases run in a child, under the suite's wait.
TEST_F(HardwareIdTest, OnlyTheUsersOwnStoredValueIsTaken)
{
    static const char kChild[] = "VELMORA_HARDWARE_ID_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    const QString mine = tmp.path() + QStringLiteral("/mine/");
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    const QString secret = mine + QStringLiteral("value");
    const QByteArray mark = "PRIVATE0VALUE0OF0THE0USER0000001";
    ASSERT_TRUE(testutil::writeFile(secret, mark));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(DocPath).constData(), 0777), 0);
    const QString stored = DocPath + QStringLiteral("HardwareID.dat");
    const QByteArray s = QFile::encodeName(stored);
    const bool asRoot = ::geteuid() == 0;
    const struct {
        const char *Name;
        const char *Kind;
        QByteArray Value; // what stands in a file at the name
        bool Taken;
    } cases[] = {
        {"another user's link to the user's private file", "link", {}, false},
        {"another user's file", "theirs", "THEIR0VALUE0000000000000000000001", false},
        {"the user's file that others may write", "loose", "LOOSE0VALUE0000000000000000000001", false},
        {"the user's own file", "own", "OWN0VALUE00000000000000000000001", true},
        {"another user's pipe", "pipe", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString kind = QLatin1String(c.Kind);
        if (kind == u"theirs" && !asRoot)
            continue; // needs root to give a file away
        ::unlink(s.constData());
        if (kind == u"pipe")
            ASSERT_EQ(::mkfifo(s.constData(), 0666), 0);
        if (kind == u"link")
            ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), s.constData()), 0);
        if (!c.Value.isEmpty()) {
            ASSERT_TRUE(testutil::writeFile(stored, c.Value));
            ASSERT_EQ(::chmod(s.constData(), kind == u"loose" ? 0666 : kind == u"own" ? 0600 : 0644), 0);
        }
        if (asRoot && kind != u"own" && kind != u"loose")
            ASSERT_EQ(::lchown(s.constData(), 65534, 65534), 0);

        const QString id = GetHardwareID_(root);
        EXPECT_EQ(id == idOf(QString::fromLatin1(c.Value)), c.Taken);
        EXPECT_NE(id, idOf(QString::fromLatin1(mark)));
        EXPECT_NE(id, idOf(QString()));
        struct stat st {};
        ASSERT_EQ(::lstat(s.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 077, 0u);
        if (c.Taken)
            EXPECT_EQ(testutil::readFile(stored), c.Value);
        // The value made stands at the name: the same identity next time.
        EXPECT_EQ(GetHardwareID_(root), id);
        EXPECT_EQ(testutil::filesHolding({DocPath}, mark), "");
        EXPECT_EQ(testutil::readFile(secret), mark);
    }
}

TEST_F(HardwareIdTest, CachedAfterTheFirstCallWithTabletDigit)
{
    static int asked = 0;
    asked = 0;
    SetHardwareIdTabletTest([] { ++asked; return true; });
    ClearHardwareID();
    const QString a = GetHardwareID();
    const QString b = GetHardwareID();
    EXPECT_EQ(a, b);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(a.size(), 34);
    EXPECT_TRUE(a.endsWith(QLatin1Char('2')));
}

TEST(HardwareId, VariantTexts)
{
    EXPECT_EQ(VarStrNull(QVariant()), QString());
    EXPECT_EQ(VarStrNull(QVariant(QStringLiteral("abc"))), QStringLiteral("abc"));
    EXPECT_EQ(VarStrNull(QVariant(QStringList{"1.07", "BIOS 2"})), QStringLiteral("[1.07|BIOS 2]"));
    const QVariantList mixed{QVariant(7), QVariant(2.5), QVariant(QVariantList{QVariant("a"), QVariant()}),
                             QVariant(qint64(5)), QVariant::fromValue(uchar(65))};
    EXPECT_EQ(VarArrayToStr(mixed), QStringLiteral("[7|2.5|[a|]||A]"));
    EXPECT_EQ(VarArrayToStr({}), QStringLiteral("[]"));
    THardwareId id(false);
    id.FBuffer = QStringLiteral("AB");
    EXPECT_EQ(id.GetHardwareIdHex(), QStringLiteral("4100"));
}

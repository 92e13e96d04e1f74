// The online services' configuration file.
#include "app/OnlineConfig.h"
#include "foundation/ConstsFolders.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds small ini texts to LoadOnlineConfig and checks both places it fills: the caller's
// TOnlineConfig, and the global tables VYRURLAry and URLData. Those tables outlive a test, so the
// fixture copies them first and restores them afterwards; the copies also give the expected value
// where an entry is refused.
class OnlineConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::array<QString, 3> hosts = VYRURLAry;
    std::array<QString, udCount> paths = URLData;
    void TearDown() override
    {
        // Runs even after a failed ASSERT, so changed hosts never leak into the next test.
        VYRURLAry = hosts;
        URLData = paths;
    }
    QString write(const QByteArray &Text)
    {
        const QString file = dir.filePath(QStringLiteral("Velmora.ini"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        // The QFile destructor flushes and closes, so the text is on disk before the caller loads
        // it.
        return file;
    }
};

TEST_F(OnlineConfigTest, ShippedWithoutServicesOrRegistrations)
{
    TOnlineConfig c;
    EXPECT_TRUE(c.StoreSalt.isEmpty());
    EXPECT_FALSE(c.GoogleDrive.Configured());
    EXPECT_FALSE(c.OneDrive.Configured());
    EXPECT_FALSE(c.DropBox.Configured());
    EXPECT_FALSE(LoadOnlineConfig(dir.filePath(QStringLiteral("missing.ini")), c));
}

TEST_F(OnlineConfigTest, ReadsHostsPathsSaltAndRegistrations)
{
    TOnlineConfig c;
    // Two entries are bad, yet the load must still succeed and skip only those.
    ASSERT_TRUE(LoadOnlineConfig(write("[Maker]\nHost1=store.example.org\nHost2=bad/host?x\n"
                                       "StyleList=/styles/list.xml\nBackupStore=//elsewhere/x\n"
                                       "[Store]\nSalt=s4lt\n"
                                       "[DropBox]\nClientId=abc\nSecret=def\n"),
                                 c));
    // Keys count from one, the array from zero: Host1 lands in entry 0.
    EXPECT_EQ(VYRURLAry[0], QStringLiteral("store.example.org"));
    EXPECT_EQ(VYRURLAry[1], hosts[1]) << "a host with a path is refused";
    EXPECT_EQ(URLData[udStyleList], QStringLiteral("/styles/list.xml"));
    // A leading double slash would name another host in a URL.
    EXPECT_EQ(URLData[udBackupStore], paths[udBackupStore]) << "a path must stay on the host";
    EXPECT_EQ(c.StoreSalt, QStringLiteral("s4lt"));
    EXPECT_TRUE(c.DropBox.Configured());
    EXPECT_EQ(c.DropBox.Secret, QStringLiteral("def"));
    EXPECT_FALSE(c.GoogleDrive.Configured());
}

} // namespace

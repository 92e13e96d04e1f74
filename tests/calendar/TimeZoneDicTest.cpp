#include "calendar/TimeZoneDic.h"

#include "foundation/VadError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString zdT(const char *utf8) { return QString::fromUtf8(utf8); }

bool zdWrite(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class ZoneDicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ids = dir.filePath(QStringLiteral("TimeZone.id"));
        tw = dir.filePath(QStringLiteral("tw/TimeZone.lng"));
        en = dir.filePath(QStringLiteral("en_/TimeZone.lng"));
        ASSERT_TRUE(zdWrite(ids, "Asia/Taipei\r\nAsia/Tokyo\r\nEurope/London\r\n"));
        ASSERT_TRUE(zdWrite(tw, zdT("\xEF\xBB\xBF台北標準時間\r\n日本標準時間\r\n格林威治標準時間\r\n").toUtf8()));
        ASSERT_TRUE(zdWrite(en, "Taipei Standard Time\nJapan Standard Time\nGreenwich Mean Time"));
    }
    QTemporaryDir dir;
    QString ids, tw, en;
};


TEST_F(ZoneDicTest, NamesFollowTheLanguageFileWhileIdsStay)
{
    TVadTimeZoneDic dic;
    dic.Init(ids, tw);
    EXPECT_EQ(dic.IDList, (QStringList{"Asia/Taipei", "Asia/Tokyo", "Europe/London"}));
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Taipei")), zdT("台北標準時間")); // BOM not part of the name
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Europe/London")), zdT("格林威治標準時間"));
    dic.Init(ids, en); // last line without a line break
    EXPECT_EQ(dic.IDList.size(), 3);
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Tokyo")), QStringLiteral("Japan Standard Time"));
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Europe/London")), QStringLiteral("Greenwich Mean Time"));
    QStringList list{QStringLiteral("old")};
    dic.InitList(list);
    EXPECT_EQ(list, (QStringList{"Taipei Standard Time (Asia/Taipei)", "Japan Standard Time (Asia/Tokyo)",
                                 "Greenwich Mean Time (Europe/London)"}));
}

TEST_F(ZoneDicTest, UnknownIdsComeBackUnchanged)
{
    TVadTimeZoneDic dic;
    EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Taipei")), QStringLiteral("Asia/Taipei")); // empty dictionary
    dic.Init(ids, en);
    const char *rows[] = {"Mars/Olympus", "asia/taipei", "Asia/Taipei ", ""};
    for (const char *r : rows)
        EXPECT_EQ(dic.DisplayName(QString::fromLatin1(r)), QString::fromLatin1(r)) << r;
}

TEST_F(ZoneDicTest, BadFilesRaiseAndKeepTheDictionary)
{
    ASSERT_TRUE(zdWrite(dir.filePath(QStringLiteral("short.lng")), "A\nB\n"));
    ASSERT_TRUE(zdWrite(dir.filePath(QStringLiteral("long.lng")), "A\nB\nC\nD\n"));
    ASSERT_TRUE(zdWrite(dir.filePath(QStringLiteral("twice.id")), "Asia/Taipei\nAsia/Tokyo\nAsia/Taipei\n"));
    TVadTimeZoneDic dic;
    dic.Init(ids, en);
    struct {
        QString idFile, nameFile;
        bool fileError;
    } rows[] = {
        {dir.filePath(QStringLiteral("missing.id")), en, true},
        {ids, dir.filePath(QStringLiteral("missing.lng")), true},
        {ids, dir.filePath(QStringLiteral("short.lng")), false},
        {ids, dir.filePath(QStringLiteral("long.lng")), false},
        {dir.filePath(QStringLiteral("twice.id")), tw, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.idFile.toStdString() + " " + r.nameFile.toStdString());
        if (r.fileError)
            EXPECT_THROW(dic.Init(r.idFile, r.nameFile), EVadFileError);
        else
            EXPECT_THROW(dic.Init(r.idFile, r.nameFile), EVadError);
        EXPECT_EQ(dic.IDList.size(), 3);
        EXPECT_EQ(dic.NameList.size(), 3);
        EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Tokyo")), QStringLiteral("Japan Standard Time"));
    }
}

#ifdef VELMORA_ZONEDIC_DIR
// The generated files: same length in every language, Taipei named per language.
TEST(ZoneDicGenerated, EveryLanguageNamesEveryZone)
{
    const QString root = QStringLiteral(VELMORA_ZONEDIC_DIR);
    struct {
        const char *code, *taipei;
    } langs[] = {{"tw", "台北標準時間"}, {"cn", "台北标准时间"}, {"jp", "台北標準時"}, {"en_", "Taipei Standard Time"}};
    for (const auto &l : langs) {
        SCOPED_TRACE(l.code);
        TVadTimeZoneDic dic;
        ASSERT_NO_THROW(dic.Init(root + QStringLiteral("/data/TimeZone.id"),
                                 root + QStringLiteral("/lang/") + QString::fromLatin1(l.code) + QStringLiteral("/TimeZone.lng")));
        EXPECT_GT(dic.IDList.size(), 300);
        EXPECT_TRUE(dic.IDList.contains(QStringLiteral("Asia/Shanghai")));
        EXPECT_EQ(dic.DisplayName(QStringLiteral("Asia/Taipei")), zdT(l.taipei));
        for (const QString &n : dic.NameList)
            EXPECT_FALSE(n.trimmed().isEmpty());
    }
}
#endif

// The group tree and its file: defaults, both file forms, the tool-bar edits
// and the group condition against real rows.
#include "app/BirGroup.h"
#include "common/TestUtil.h"
#include "core/VadDB.h"
#include "foundation/HeldFolder.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString R8(const char *s) { return QString::fromUtf8(s); }

// Names in tree order with their depth, "name@depth#number".
QStringList shape(const QTreeWidget &t)
{
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *i, int d) {
        out << QStringLiteral("%1@%2#%3").arg(i->text(0)).arg(d).arg(static_cast<TVadTreeViewItem *>(i)->Tag);
        for (int k = 0; k < i->childCount(); ++k)
            walk(i->child(k), d + 1);
    };
    for (int k = 0; k < t.topLevelItemCount(); ++k)
        walk(t.topLevelItem(k), 0);
    return out;
}

class BirGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lang.SetLangID(0);
        file = dir.filePath(QStringLiteral("VadBirGroup.dat"));
        g.OnMessage = [this](const QString &t) { messages << t; };
        g.OnModify = [this] { ++modified; };
    }
    // The plain form of the program's XML files: UTF-16LE with a byte-order mark.
    void write(const char *xml)
    {
        const QString t = QChar(0xFEFF) + QStringLiteral("<?xml version=\"1.0\"?>\r\n") + QString::fromUtf8(xml);
        testutil::writeFile(file, QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * 2));
    }
    TVadLang lang{nullptr, QString()};
    QTemporaryDir dir;
    QString file;
    QTreeWidget tree;
    TBirGroupTree g{&tree};
    QStringList messages;
    int modified = 0;
};

TEST_F(BirGroupTest, MissingFileGivesTheSixDefaultsWrittenOnceSilently)
{
    g.Load(file);
    EXPECT_EQ(shape(tree), (QStringList{R8("全部@0#1"), R8("生日@0#2"), R8("親戚@0#3"), R8("朋友@0#4"),
                                        R8("客戶@0#5"), R8("命例@0#6")}));
    EXPECT_EQ(g.Counter, 6);
    // The defaults are no change of the user's, but they take the free name
    // at the next save, as a remembered place is kept: silently.
    EXPECT_FALSE(g.Modify);
    EXPECT_TRUE(g.Remember);
    EXPECT_EQ(modified, 0);
    EXPECT_TRUE(g.Save(file));
    EXPECT_FALSE(g.Save(file));
    {
        QTreeWidget written;
        int counter = 0;
        ASSERT_TRUE(LoadBirGroupFile(&written, file, counter));
        EXPECT_EQ(shape(written), shape(tree));
    }
    g.Goto(3);
    ASSERT_TRUE(g.Rename(R8("家人")));
    EXPECT_TRUE(g.Modify);
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(g.Save(file));
    EXPECT_FALSE(g.Modify);
    QTreeWidget again;
    int counter = 0;
    ASSERT_TRUE(LoadBirGroupFile(&again, file, counter));
    EXPECT_EQ(shape(again), shape(tree));
    EXPECT_EQ(shape(again)[2], R8("家人@0#3"));
}

// A file that cannot be written: the user's change is said (the save throws);
// a group's last shown record alone is kept when it can be, else let go.
TEST_F(BirGroupTest, ARefusedSaveIsSaidOnlyForTheUsersChange)
{
    const QString nowhere = dir.filePath(QStringLiteral("gone/VadBirGroup.dat"));
    g.Load(file);
    g.Remember = true;
    EXPECT_FALSE(g.Save(nowhere));
    EXPECT_TRUE(g.Remember);
    g.Add(R8("同事"));
    EXPECT_THROW(g.Save(nowhere), EVadError);
    EXPECT_TRUE(g.Modify);
    // Where it can be written both go, and the flags are clear.
    EXPECT_TRUE(g.Save(file));
    EXPECT_FALSE(g.Modify);
    EXPECT_FALSE(g.Remember);
    EXPECT_FALSE(g.Save(file));
}

TEST_F(BirGroupTest, OlderFormLoadsAndIsWrittenBackInTheCurrentForm)
{
    // Names as element names with "ID"; the counter is the highest number, not the last.
    write("<BirGroup><全部 ID=\"1\"/><Work ID=\"9\"><Team ID=\"4\"/></Work></BirGroup>");
    g.Load(file);
    EXPECT_EQ(shape(tree), (QStringList{R8("全部@0#1"), R8("Work@0#9"), R8("Team@1#4")}));
    EXPECT_EQ(g.Counter, 9);
    EXPECT_FALSE(g.Modify);
    g.Goto(4);
    EXPECT_EQ(g.Add(QStringLiteral("  New  ")), 10);
    g.Save(file);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(testutil::readFile(file).constData() + 2));
    EXPECT_TRUE(text.contains(QStringLiteral("<9 Name=\"Work\" Count=\"0\" Last=\"0\" Add=\"\" Zip=\"\" Tel=\"\" Memo=\"\"")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ID=")));
    QTreeWidget again;
    int counter = 0;
    ASSERT_TRUE(LoadBirGroupFile(&again, file, counter));
    EXPECT_EQ(shape(again), (QStringList{R8("全部@0#1"), R8("Work@0#9"), R8("Team@1#4"), R8("New@1#10")}));
    EXPECT_EQ(counter, 10);
}

TEST_F(BirGroupTest, CurrentFormKeepsTheGroupDataAndSkipsNamesThatAreNoNumber)
{
    write("<BirGroup><1 Name=\"A &amp; B\" Count=\"3\" Last=\"17\" Add=\"Road 5\" Zip=\"100\" Tel=\"02\" Memo=\"m\"/>"
          "<x Name=\"bad\"/><7 Name=\"Seven\"/></BirGroup>");
    g.Load(file);
    EXPECT_EQ(shape(tree), (QStringList{QStringLiteral("A & B@0#1"), QStringLiteral("Seven@0#7")}));
    const TVadTreeViewItem *i = g.Item(1);
    EXPECT_EQ(i->GetData_(QStringLiteral("Last")).toInt(), 17);
    EXPECT_EQ(i->GetData_(QStringLiteral("Add")).toString(), QStringLiteral("Road 5"));
    EXPECT_EQ(i->GetData_(QStringLiteral("Memo")).toString(), QStringLiteral("m"));
    g.Modify = true;
    g.Save(file);
    QTreeWidget again;
    int counter = 0;
    ASSERT_TRUE(LoadBirGroupFile(&again, file, counter));
    EXPECT_EQ(static_cast<TVadTreeViewItem *>(ItemByTag(&again, 1))->GetData_(QStringLiteral("Tel")).toString(),
              QStringLiteral("02"));
}

// A person key beyond 32 bits as a group's last choice, and the highest group
// number a file can hold: read and written as they are, and no group number
// overflows when one is added.
TEST_F(BirGroupTest, LargeKeysAndTheLastGroupNumber)
{
    write("<BirGroup><1 Name=\"One\" Last=\"4294967303\"/><2147483647 Name=\"Top\"/></BirGroup>");
    g.Load(file);
    EXPECT_EQ(g.Item(1)->GetData_(QStringLiteral("Last")).toLongLong(), 4294967303LL);
    EXPECT_EQ(g.Add(QStringLiteral("More")), 0);
    EXPECT_EQ(g.Count(), 2);
    g.Modify = true;
    g.Save(file);
    QTreeWidget again;
    int counter = 0;
    ASSERT_TRUE(LoadBirGroupFile(&again, file, counter));
    EXPECT_EQ(counter, INT_MAX);
    EXPECT_EQ(static_cast<TVadTreeViewItem *>(ItemByTag(&again, 1))->GetData_(QStringLiteral("Last")).toLongLong(),
              4294967303LL);
}

TEST_F(BirGroupTest, UnreadableOrEmptyFiles)
{
    write("<BirGroup><1 Name=\"broken\"></2></BirGroup>");
    g.Load(file);
    EXPECT_EQ(g.Count(), 6);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("VadBirGroup.dat.bad")));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".bad")));
    EXPECT_FALSE(QFile::exists(file));
    // The defaults shown in its place are no change of the user's.
    EXPECT_FALSE(g.Modify);
    const QByteArray first = testutil::readFile(file + QStringLiteral(".bad"));
    // A file that holds no document at all is kept aside too, beside the first.
    messages.clear();
    testutil::writeFile(file, QByteArray("\x01\x02garbage"));
    g.Load(file);
    EXPECT_EQ(g.Count(), 6);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("VadBirGroup.dat.bad1")));
    EXPECT_EQ(testutil::readFile(file + QStringLiteral(".bad")), first);
    EXPECT_EQ(testutil::readFile(file + QStringLiteral(".bad1")), QByteArray("\x01\x02garbage"));
    // A root without groups is a first start, without a message.
    write("<BirGroup></BirGroup>");
    messages.clear();
    g.Load(file);
    EXPECT_EQ(g.Count(), 6);
    EXPECT_TRUE(messages.isEmpty());
}

// A link another user planted at the name an unreadable file is kept under,
// leading nowhere or to a private file: stepped over and left as it was,
// never written through; the file is kept under the next free name, which the
// message names.
TEST_F(BirGroupTest, AnUnreadableFileIsKeptUnderAFreeNameNeverThroughALink)
{
    QTemporaryDir other;
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "a link to a private file" : "a link that leads nowhere");
        const QString target = other.filePath(exists ? QStringLiteral("private") : QStringLiteral("made"));
        if (exists) {
            ASSERT_TRUE(testutil::writeFile(target, "private"));
        }
        QFile::remove(file + QStringLiteral(".bad"));
        QFile::remove(file + QStringLiteral(".bad1"));
        ASSERT_TRUE(QFile::link(target, file + QStringLiteral(".bad")));
        write("<BirGroup><1 Name=\"broken\"></2></BirGroup>");
        const QByteArray bytes = testutil::readFile(file);
        messages.clear();
        g.Load(file);
        EXPECT_EQ(g.Count(), 6);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(file + QStringLiteral(".bad1"))) << messages[0].toStdString();
        EXPECT_EQ(testutil::readFile(file + QStringLiteral(".bad1")), bytes);
        EXPECT_EQ(QFileInfo(file + QStringLiteral(".bad")).symLinkTarget(), target);
        if (exists) {
            EXPECT_EQ(testutil::readFile(target), QByteArray("private"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
}

// The system refuses the move (here: the kept name would be too long, which
// even root cannot pass): the message says so and saving leaves the file alone.
TEST_F(BirGroupTest, UnreadableFileThatCannotBeMovedIsNotWrittenOver)
{
    file = dir.filePath(QString(250, u'g') + QStringLiteral(".dat"));
    write("<BirGroup><1 Name=\"broken\"></2></BirGroup>");
    const QByteArray bytes = testutil::readFile(file);
    g.Load(file);
    EXPECT_EQ(g.Count(), 6);
    ASSERT_EQ(messages.size(), 1);
    // It names the file where it stays and claims no kept copy.
    EXPECT_TRUE(messages[0].contains(file)) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral(".bad"))) << messages[0].toStdString();
    g.Add(R8("新類別"));
    EXPECT_TRUE(g.Modify);
    g.Save(file);
    EXPECT_EQ(testutil::readFile(file), bytes);
    EXPECT_TRUE(g.Modify);
    // The record editor's and the move dialog's group pickers offer the defaults.
    QTreeWidget picker;
    LoadBirGroupPicker(&picker, file);
    EXPECT_EQ(shape(picker), (QStringList{R8("全部@0#1"), R8("生日@0#2"), R8("親戚@0#3"), R8("朋友@0#4"),
                                          R8("客戶@0#5"), R8("命例@0#6")}));
    EXPECT_EQ(testutil::readFile(file), bytes);
}

// A pipe under the group file's name (a read would wait for a writer): the
// records screen and the group pickers show the defaults at once and the
// screen says so, keeping the pipe aside as itself. Should a read wait all the
// same, a writer comes by after a while and the test fails on what was said.
TEST_F(BirGroupTest, APipeAtTheFileIsNeverWaitedOn)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> waited{false};
    std::thread writer([&] {
        std::unique_lock<std::mutex> lock(m);
        // A read that waits for a writer past a minute is let go by one.
        if (cv.wait_for(lock, std::chrono::seconds(60), [&] { return done; }))
            return;
        while (!done) {
            // Opens only while a reader waits; closing it ends that read.
            const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                waited = true;
                ::close(fd);
            }
            cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; });
        }
    });
    QTreeWidget picker;
    LoadBirGroupPicker(&picker, file);
    const int pickerCount = picker.topLevelItemCount();
    g.Load(file);
    {
        const std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    writer.join();
    EXPECT_FALSE(waited) << "a read waited on the pipe";
    EXPECT_EQ(pickerCount, 6);
    EXPECT_EQ(g.Count(), 6);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("VadBirGroup.dat.bad"))) << messages[0].toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(file + QStringLiteral(".bad")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The defaults are written at the name once the user changes them.
    g.Add(R8("同事"));
    EXPECT_TRUE(g.Save(file));
    QTreeWidget again;
    int counter = 0;
    EXPECT_TRUE(LoadBirGroupFile(&again, file, counter));
}

TEST_F(BirGroupTest, AddRenameAndFind)
{
    g.Load(file);
    // No selection: a top-level group.
    tree.setCurrentItem(nullptr);
    EXPECT_EQ(g.Add(QStringLiteral("   ")), 0);
    EXPECT_EQ(g.Add(R8("同學")), 7);
    EXPECT_EQ(g.SelectedGroup(), 7);
    // A sub-group selected: its sibling.
    g.Goto(3);
    g.Right(); // 親戚 under 生日
    EXPECT_EQ(g.Add(R8("表親")), 8);
    EXPECT_EQ(shape(tree).mid(1, 3), (QStringList{R8("生日@0#2"), R8("親戚@1#3"), R8("表親@1#8")}));
    EXPECT_TRUE(g.Rename(R8("  家人 ")));
    EXPECT_EQ(g.GroupText(8), R8("家人"));
    EXPECT_EQ(g.GroupText(99), QString());
    // Simplified text finds the Traditional name, wrapping to the top.
    g.Goto(6);
    EXPECT_TRUE(g.Find(R8("亲戚")));
    EXPECT_EQ(g.SelectedGroup(), 3);
    std::function<void(QWidget *, const QString &)> old = DialogHooks.ShowMessage;
    QStringList shown;
    DialogHooks.ShowMessage = [&](QWidget *, const QString &t) { shown << t; };
    EXPECT_FALSE(g.Find(QStringLiteral("zzz")));
    DialogHooks.ShowMessage = old;
    EXPECT_EQ(g.SelectedGroup(), 3);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("zzz")));
}

TEST_F(BirGroupTest, MovesAndIndents)
{
    g.Load(file);
    g.Goto(1);
    g.Up(); // already first
    g.Right(); // the first cannot be indented
    g.Left(); // a top-level group cannot be outdented
    EXPECT_EQ(shape(tree)[0], R8("全部@0#1"));
    g.Goto(4);
    g.Up();
    EXPECT_EQ(shape(tree).mid(2, 2), (QStringList{R8("朋友@0#4"), R8("親戚@0#3")}));
    g.Goto(6);
    g.Down(); // already last
    g.Right(); // under 客戶
    g.Goto(5);
    g.Right(); // 客戶 with 命例 under 親戚
    EXPECT_EQ(shape(tree).mid(3), (QStringList{R8("親戚@0#3"), R8("客戶@1#5"), R8("命例@2#6")}));
    EXPECT_FALSE(g.NowEdit);
    g.Goto(6);
    g.Left(); // right after its former parent
    EXPECT_EQ(shape(tree).mid(3), (QStringList{R8("親戚@0#3"), R8("客戶@1#5"), R8("命例@1#6")}));
    g.Goto(5);
    g.Left();
    EXPECT_EQ(shape(tree).mid(3), (QStringList{R8("親戚@0#3"), R8("命例@1#6"), R8("客戶@0#5")}));
}

TEST_F(BirGroupTest, DeleteKeepsGroupOneAndMovesTheSelection)
{
    g.Load(file);
    g.Goto(1);
    EXPECT_FALSE(g.Delete());
    g.Goto(3);
    g.Right(); // 親戚 under 生日
    g.Goto(2);
    ASSERT_TRUE(g.Delete()); // with its sub-group
    EXPECT_EQ(g.SelectedGroup(), 1);
    EXPECT_EQ(g.Item(3), nullptr);
    EXPECT_EQ(g.Count(), 4);
    // The first group in display order: the selection moves to the next one.
    tree.insertTopLevelItem(0, tree.takeTopLevelItem(1));
    g.Goto(4);
    ASSERT_EQ(tree.indexOfTopLevelItem(tree.currentItem()), 0);
    ASSERT_TRUE(g.Delete());
    EXPECT_EQ(g.SelectedGroup(), 1);
}

TEST(BirWhere, TagLinesWithRealRows)
{
    QTemporaryDir dir;
    TVadDB db;
    db.Doc = &ProgramFolder(dir.path() + u'/');
    db.DataDir = dir.path() + u'/';
    db.OpenDB();
    QSqlQuery q(db.VadBirDB->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Bir")));
    struct Row { int group; const char *tag; };
    const Row rows[] = {{5, ""}, {2, "g7\r\ng5\r\ng9"}, {2, "g55"}, {3, "g5"}, {4, "xg5"}, {1, "g5\n"}};
    for (const Row &r : rows) {
        q.prepare(QStringLiteral("INSERT INTO Bir (iGroup, tName, tTag) VALUES (?, 'x', ?)"));
        q.addBindValue(r.group);
        q.addBindValue(QString::fromLatin1(r.tag));
        ASSERT_TRUE(q.exec());
    }
    auto count = [&](const QString &where) {
        QSqlQuery c(db.VadBirDB->Database());
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT COUNT(*) FROM Bir WHERE ") + where)) << where.toStdString();
        c.next();
        return c.value(0).toInt();
    };
    EXPECT_EQ(count(BirWhere(5, false)), 1);
    EXPECT_EQ(count(BirWhere(5, true)), 4); // own group, a middle line, a single line, a line ending in LF
    EXPECT_EQ(count(BirWhere(55, true)), 1);
    EXPECT_EQ(count(BirWhere(2, true)), 2);
    db.CloseDB();
}

} // namespace

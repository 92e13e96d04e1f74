/*
 * Builds two small SQLite word files in a temporary folder, points the global path variables
 * there, and starts a root object with a shown widget behind the frame host. A test that derives
 * from the fixture reads rows back through the root object's database and types into widgets with
 * synthetic input method events. The paths, the root pointer and the frame host are globals, so
 * setup saves or sets them and teardown puts them back. The files are written before the root
 * object is constructed, and teardown clears the global pointers before it destroys what they
 * point to.
 */
#pragma once
// A root object over a small word base made here (and its documents), with
// folders of its own and a plain widget as the frame host.
#include "core/Soft.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/Word.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "ui/FrameHost.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace wordtest {

struct TRow {
    // Either a plain code point or a packed surrogate pair; it goes through KeyUnicode before it
    // is used as the table key.
    quint32 U;
    int Radical, Stroke, StrokeKX, Five, NameUse, Big5, GB;
    const char16_t *CT, *CS, *IWord, *YWord, *Pinyin, *PinyinShow, *Phonetic;
};

// 𠀀 (U+20000) as the tools pack it: its two UTF-16 units.
inline constexpr quint32 ExtB = 0xD840DC00u;

// The first four rows share the pinyin chen2, and 陳 and 陈 name each other through CS and CT. Only
// 陈 has differing stroke counts: 7 strokes matches 陈 and 辰 by Stroke, but 辰 alone by StrokeKX. U
// must stay unique, since it becomes the primary key.
inline const TRow Rows[] = {
    {0x9673, 169, 16, 16, 1, 2, 0xB3AF, 0, u"", u"陈", u"", u"", u"chen2", u"chén", u"ㄔㄣˊ"}, // 陳
    {0x9648, 169, 7, 10, 1, 2, 0, 0xB3C2, u"陳", u"", u"", u"", u"chen2", u"chén", u"ㄔㄣˊ"},  // 陈
    {0x6668, 72, 11, 11, 1, 2, 0xB1E1, 0xB3BF, u"", u"", u"", u"", u"chen2", u"chén", u"ㄔㄣˊ"}, // 晨
    {0x8FB0, 160, 7, 7, 1, 2, 0xA8B0, 0xB3BD, u"", u"", u"", u"", u"chen2", u"chén", u"ㄔㄣˊ"}, // 辰
    {0x5927, 36, 3, 3, 1, -1, 0xA46A, 0xB4F3, u"", u"", u"", u"", u"da4", u"dà", u"ㄉㄚˋ"},      // 大
    {0x6587, 66, 4, 4, 4, 2, 0xA4E5, 0xCEC4, u"", u"", u"", u"", u"wen2", u"wén", u"ㄨㄣˊ"},     // 文
    // Twelve Kangxi strokes under 口 for the finder: fire, wood, and one beyond the basic plane.
    {0x559C, 29, 12, 12, 1, 2, 0xB3DF, 0xCFB2, u"", u"", u"", u"火", u"xi3", u"xǐ", u"ㄒㄧˇ"},   // 喜
    {0x5584, 29, 12, 12, 0, 2, 0xB5BD, 0xC9C6, u"", u"", u"木", u"", u"shan4", u"shàn", u"ㄕㄢˋ"}, // 善
    {ExtB, 29, 12, 12, 0, 0, 0, 0, u"", u"", u"", u"", u"he1", u"hē", u"ㄏㄜ"},
    // A pinyin holding the LIKE wildcards, found only when they are taken
    // literally; naming use 3 as the generator stores it for coded characters.
    {0x4E00, 0, 1, 1, 3, 3, 0xA440, 0xD2BB, u"", u"", u"", u"", u"x%_y", u"yī", u"ㄧ"}, // 一
};

// Must return void, because the ASSERT macros leave it with a plain return.
inline void makeWordBase(const QString &File, const QString &DocFile)
{
    const QString name = QStringLiteral("wordtest-make");
    {
        // The inner scope destroys the database handle and the query before removeDatabase runs;
        // Qt warns that the connection is still in use otherwise. The second block can then take
        // the same connection name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(File);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, iRadical INTEGER DEFAULT 0, iStroke INTEGER DEFAULT 0, "
            "iStrokeKX INTEGER DEFAULT 0, iPageKX INTEGER DEFAULT 0, iFive INTEGER DEFAULT 0, iNameUse INTEGER "
            "DEFAULT 0, iBIG5 INTEGER DEFAULT 0, iGB2312 INTEGER DEFAULT 0, tCT TEXT DEFAULT '', tCS TEXT DEFAULT '', "
            "tIWord TEXT DEFAULT '', tYWord TEXT DEFAULT '', tPinyin TEXT DEFAULT '', tPinyinShow TEXT DEFAULT '', "
            "tPhonetic TEXT DEFAULT '', tNote TEXT DEFAULT '')")));
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO Word (iUnicode,iRadical,iStroke,iStrokeKX,iFive,iNameUse,iBIG5,iGB2312,tCT,tCS,tIWord,"
            "tYWord,tPinyin,tPinyinShow,tPhonetic) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")));
        for (const TRow &r : Rows) {
            // The order must follow the column list of the INSERT exactly, since values are bound
            // by position. iPageKX and tNote are not listed and keep their defaults.
            const QVariant v[] = {qlonglong(KeyUnicode(r.U)), r.Radical, r.Stroke, r.StrokeKX, r.Five, r.NameUse,
                                  r.Big5, r.GB, QString::fromUtf16(r.CT), QString::fromUtf16(r.CS),
                                  QString::fromUtf16(r.IWord), QString::fromUtf16(r.YWord),
                                  QString::fromUtf16(r.Pinyin), QString::fromUtf16(r.PinyinShow),
                                  QString::fromUtf16(r.Phonetic)};
            // The 15 matches the array length and the placeholders; a new column means changing
            // all three. Each pass overwrites the previous row's bindings, so the statement is
            // prepared once.
            for (int i = 0; i < 15; ++i)
                q.bindValue(i, v[i]);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // With an empty name only the main word file is made.
    if (DocFile.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DocFile);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, tOrder TEXT DEFAULT '', tCangjie TEXT DEFAULT '', "
            "tSplit TEXT DEFAULT '', tKXChapter TEXT DEFAULT '', tKXDoc TEXT DEFAULT '', bKXGlyphs BLOB DEFAULT x'', "
            "tSWDoc1 TEXT DEFAULT '', tSWDoc2 TEXT DEFAULT '', tSWFQ TEXT DEFAULT '', tDNADoc TEXT DEFAULT '')")));
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Word (iUnicode,tKXDoc) VALUES (?,?)")));
        // Only 陳 gets a document row, so a lookup of any other character here finds none.
        q.addBindValue(qlonglong(KeyUnicode(0x9673)));
        q.addBindValue(QStringLiteral("《說文》列也。又姓。"));
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// GoogleTest constructs a new fixture object for each test, so every test starts with its own
// folder and freshly written files.
class WordToolsEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first assignment below; TearDown restores by index, so this order must
        // match there.
        old = {DocPath, DataPath, TempPath, ImagePath};
        // The closing slash is needed because file names are appended directly, as in DataPath +
        // "VadWord.sqlite".
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        DataPath = dir.filePath(QStringLiteral("data")) + u'/';
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        ImagePath = dir.filePath(QStringLiteral("image")) + u'/';
        // SQLite can create a missing file but not a missing folder.
        for (const QString &p : {DocPath, DataPath, TempPath, ImagePath})
            QDir().mkpath(p);
        makeWordBase(DataPath + QStringLiteral("VadWord.sqlite"), DataPath + QStringLiteral("VadWordDoc.sqlite"));
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, true);
        // The global only borrows the object; soft keeps ownership.
        DidIriz1 = soft.get();
        soft->SysOp->UseWordFive = 1; // the stored element
        soft->SysOp->UseWordStroke = 0;
        host = std::make_unique<QWidget>();
        host->resize(480, 720);
        host->show();
        // Child widgets can receive keyboard focus only in the active window.
        QApplication::setActiveWindow(host.get());
        frameHost = std::make_unique<TPlainFrameHost>(host.get());
        oldHost = FrameHost_;
        FrameHost_ = frameHost.get();
    }
    void TearDown() override
    {
        // The global goes back first, so it never points to a destroyed host. frameHost was built
        // on the widget and is released before it.
        FrameHost_ = oldHost;
        frameHost.reset();
        host.reset();
        DidIriz1 = nullptr;
        soft.reset();
        lang.reset();
        DocPath = old[0];
        DataPath = old[1];
        TempPath = old[2];
        ImagePath = old[3];
    }
    // One row of the working word base.
    QSqlQuery wordRow(quint32 U)
    {
        // Returns the query already positioned on its row, so the caller reads values without
        // calling next(). EXPECT is used because ASSERT cannot return from a non-void function; a
        // missing row fails the test but still returns the query.
        QSqlQuery q(soft->VadDB->VadWordDB->Database());
        q.prepare(QStringLiteral("SELECT * FROM Word WHERE iUnicode=?"));
        q.addBindValue(qlonglong(KeyUnicode(U)));
        EXPECT_TRUE(q.exec());
        EXPECT_TRUE(q.next());
        return q;
    }

    // Declared first and so destroyed last: the folder is deleted only after the other members are
    // gone.
    QTemporaryDir dir;
    std::array<QString, 4> old;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    TFrameHost *oldHost = nullptr;
};

// Text as an input method commits it (how Chinese reaches a text box).
inline void commitText(QWidget *W, const QString &Text)
{
    // sendEvent delivers synchronously and takes no ownership, so an event on the stack is fine.
    // The text arrives whole, without key events.
    QInputMethodEvent e;
    e.setCommitString(Text);
    QApplication::sendEvent(W, &e);
}

} // namespace wordtest

#include "LangTest.h"

#include "foundation/Consts.h"
#include "foundation/FuncC2C.h"
#include "foundation/Lang.h"
#include "foundation/LangStr.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>

namespace {

QString langText(const char *utf8) { return QString::fromUtf8(utf8); }

// "key=text" lines of an embedded table.
QList<QPair<QString, QString>> langEntries(const char *table)
{
    QList<QPair<QString, QString>> out;
    for (const QString &l : QString::fromUtf8(table).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        out.append({l.left(eq), l.mid(eq + 1)});
    }
    return out;
}

bool langWriteUtf8(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

// Restores the embedded vocabulary and language state a test changed.
struct LangVocabularyGuard {
    ~LangVocabularyGuard()
    {
        VadConstLoadFromStr(VadConstText());
        VadConstLoadFromStr(VadRadicalText());
    }
};

// Counts its InitLang calls into a shared log.
struct LangLogItem : TVadLangItem {
    LangLogItem(TVadLang *p, QStringList &log, const QString &name, int *deleted = nullptr)
        : TVadLangItem(p), Log(log), Name(name), Deleted(deleted)
    {
    }
    ~LangLogItem() override
    {
        if (Deleted)
            ++*Deleted;
    }
    void InitLang() override { Log << Name + QLatin1Char(':') + QString::number(Parent ? Parent->LangID() : -9); }
    QStringList &Log;
    QString Name;
    int *Deleted;
};

} // namespace

TEST(Lang, SystemLangIDFromLocaleName)
{
    struct { const char *locale; int id; } rows[] = {
        {"zh_TW", 0}, {"zh_HK", 0}, {"zh_MO", 0}, {"zh-Hant-TW", 0}, {"zh-Hant", 0}, {"zh-tw", 0}, {"ZH-HK", 0},
        {"zh_CN", 1}, {"zh_SG", 1}, {"zh-Hans-CN", 1}, {"zh-cn", 1}, {"zh-SG", 1},
        {"ja_JP", 2}, {"ja-JP", 2}, {"ja", 2}, {"jp", 2}, {"JPN", 2}, {"ja-Kana", 2},
        {"en_US", 3}, {"fr_FR", 3}, {"zh", 3}, {"C", 3}, {"", 3}, // "" = no locale service
    };
    for (auto r : rows)
        EXPECT_EQ(TVadLang::SystemLangID(langText(r.locale)), r.id) << r.locale;
    const int sys = TVadLang::SystemLangID();
    EXPECT_TRUE(sys >= 0 && sys < LangIDCount);
}

TEST(Lang, CodesOfTheLanguages)
{
    EXPECT_EQ(LangIDStr[0], "tw");
    EXPECT_EQ(LangIDStr[1], "cn");
    EXPECT_EQ(LangIDStr[2], "jp");
    EXPECT_EQ(LangIDStr[3], "en_");
    EXPECT_EQ(GoogleLangStr[0], "zh-TW");
    EXPECT_EQ(GoogleLangStr[3], "en");
}

TEST(Lang, EmbeddedTablesHaveEveryKeyInOrder)
{
    const auto tw = langEntries(LangStrTW);
    const auto en = langEntries(LangStrEN);
    QStringList twKeys, enKeys;
    for (const auto &e : tw)
        twKeys << e.first;
    for (const auto &e : en)
        enKeys << e.first;
    ASSERT_FALSE(twKeys.isEmpty());
    EXPECT_EQ(twKeys.removeDuplicates(), 0);
    EXPECT_EQ(enKeys.removeDuplicates(), 0);
    EXPECT_EQ(twKeys.first(), "Warning");
    // Every key of either table is in the other, in the same order; only the
    // Traditional table's AI copy note has no English text.
    for (const QString &k : enKeys)
        EXPECT_TRUE(twKeys.contains(k)) << "missing in Traditional: " << qPrintable(k);
    for (const QString &k : twKeys)
        if (k != QLatin1String("AICopyOk"))
            EXPECT_TRUE(enKeys.contains(k)) << "missing in English: " << qPrintable(k);
    QStringList expectEn = twKeys;
    expectEn.removeOne(QStringLiteral("AICopyOk"));
    EXPECT_EQ(enKeys, expectEn);
    // The two tables take the same format arguments, in the same order.
    static const QRegularExpression fmt(QStringLiteral("%[-0-9.]*[sdf]"));
    auto args = [](const QString &s) {
        QStringList out;
        for (auto it = fmt.globalMatch(s); it.hasNext();)
            out << it.next().captured();
        return out;
    };
    QHash<QString, QString> twText;
    for (const auto &e : tw)
        twText.insert(e.first, e.second);
    for (const auto &e : en)
        EXPECT_EQ(args(e.second), args(twText.value(e.first))) << qPrintable(e.first);
}

TEST(Lang, LookupServesTheChosenTable)
{
    TVadLang lang(nullptr, QString());
    struct { int id; const char *key, *text; } rows[] = {
        {0, "OK", "確定"}, {0, "Velmora", "Orbenna"}, {0, "NotFound", "找不到（%s）！"},
        {0, "MpOpSect", "參數%d"}, {0, "TowardAngle", "▲%s向：%0.2f°▲"},
        {0, "JHTimeZoneMsg", "時區已變更，將以\n%s\n為萬年曆節氣交接時間！"},
        {1, "Error", "错误"}, {1, "NoBackupList", "无法取得备份文件列表（检查网络是否正常）！"},
        // The mainland's own words, not only its characters.
        {1, "MenuStyleDownload", "下载界面样式"}, {1, "StorageGDrive", "Google 云端硬盘"},
        {1, "DefFont", "默认字体"}, {1, "DBDelDlg", "是否删除记录（%s）？"},
        // Script names stay character by character: the menu syntax keyword 视窗.
        {1, "MenuSyntax_Show", "选单:显示='视窗标题',宽,高,行高,中线位置,'英文名称(存档用)',样式"},
        {2, "Error", "錯誤"}, {2, "AICopyOk", "已複製，請貼到 AI App 提問！"},
        {3, "Information", "Info"}, {3, "NoGoogle", "Cannot connect to Google.\nPlease try another option!"},
        {3, "IsOnline", "Unable to connect to the website. Please check the network or try another one!"},
        {3, "Velmora", "Velmora"},
        {3, "AICopyOk", "AICopyOk"},   // no English entry: the key itself
        {0, "Custom", "Custom"},       // an empty entry reads as its key
        {3, "NoSuchKey", "NoSuchKey"},
        {3, "Two\\nLines", "Two\nLines"}, // \n of a missing key becomes a line break too
    };
    for (auto r : rows) {
        ASSERT_TRUE(lang.SetLangID(r.id));
        EXPECT_EQ(Translate(langText(r.key)), langText(r.text)) << r.id << " " << r.key;
    }
}

// The Simplified table in the mainland's words: 笔 as a counter is 条, and
// 清单, 选取, 语系 and 资料 (stored data) are 列表, 选择, 语言 and 数据. Every
// text but the lines of script names is walked.
TEST(Lang, SimplifiedTableSaysTheMainlandsWords)
{
    TVadLang lang(nullptr, QString());
    ASSERT_TRUE(lang.SetLangID(1));
    const struct {
        const char *key, *text;
    } rows[] = {
        {"BirCount", "（%d 条）"},
        {"MenuBirGroupLast", "第一条"},
        {"MenuBirGroupFirst", "最后一条"},
        {"DBSelDelDlg", "是否删除复选的 %d 条记录？"},
        {"BirGroupChgMsg", "已将 %d 条生日记录转换到「%s」类别！"},
        {"ShareMulti", "分享多条"},
        {"AddFileHint", "请按列表下方左侧的 [＋] 按钮来新增记录"},
        {"mmPhoto", "选择照片"},
        {"DBDelMsg", "选择记录来「删除」"},
        {"MenuBackup", "备份数据"},
        {"MenuRestore", "还原数据"},
        {"DBSaveError", "数据保存失败！"},
        {"DiskReadOnly", "无法写入：文件夹或文件是只读的。"},
        {"Note", "笔记"}, // a note, not a counter
        {"StrokeAll", "总笔划：%d"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(Translate(langText(r.key)), langText(r.text)) << r.key;
    static const char *const taiwan[] = {"清单", "选取", "语系", "资料", "唯读", " 笔", "一笔", "两笔", "多笔", "笔数"};
    for (const auto &e : langEntries(LangStrTW)) {
        if (e.first.startsWith(QStringLiteral("MenuSyntax_")) || e.first.endsWith(QStringLiteral("DocRefMsg")))
            continue;
        const QString cn = Translate(e.first);
        for (const char *w : taiwan)
            EXPECT_FALSE(cn.contains(langText(w))) << qPrintable(e.first) << ": " << qPrintable(cn);
    }
}

// The start's and the records' notices of the last additions in the mainland's
// words: a program runs (运行), a file or window is opened (打开), changed
// (改动), occupies a name (占用), on another computer (台电脑), in the temporary
// folder (临时文件夹), created (创建), the main screen (主界面), a character
// (字符); switching a feature on stays 开启.
TEST(Lang, SimplifiedNoticesSayTheMainlandsWords)
{
    TVadLang lang(nullptr, QString());
    ASSERT_TRUE(lang.SetLangID(1));
    const struct {
        const char *key;
        const char *words[3];
    } rows[] = {
        {"AlreadyRunning", {"程序已在运行中", "请使用已打开的窗口。"}},
        {"RunningElsewhere", {"另一台电脑", "上运行中", "再在这台电脑上打开"}},
        {"DBSideFileIgnored", {"程序从未打开它，也没有改动它", "请让文件夹可以写入，删除 %0:s，再重新启动程序"}},
        {"DBSideFileAside", {"无法打开", "照常打开"}},
        {"BirDBCopyError", {"临时文件夹", "记录无法打开"}},
        {"DBSideFileUnreadable", {"无法读取", "程序从未打开它，也没有改动任何文件", "您的账号可以读取 %0:s"}},
        {"BackupSideUnreadable", {"无法读取", "无法备份 %1:s"}},
        {"WordDBReadCopyError", {"临时文件夹", "查字与姓名功能暂时无法使用"}},
        {"BirDBReadOnlyCopy", {"临时文件夹中的副本上恢复"}},
        {"BirDBOpenError", {"无法打开"}},
        {"FileOpenError", {"无法打开文件"}},
        {"LockStuck", {"同时打开两个程序"}},
        {"LockOtherMachine", {"另一台电脑", "两台电脑"}},
        {"LockHolderUnknown", {"另一台电脑", "两台电脑", "磁盘"}},
        {"ExchangeNameAside", {"占用了交换文件的文件名"}},
        {"ExchangeNameTaken", {"交换文件的文件名", "被占用"}},
        {"RestoreKeptNameAside", {"占用"}},
        {"WorkFolderAside", {"占用了程序工作文件夹的名称", "原封不动改名为"}},
        {"WorkFolderTaken", {"占用了程序工作文件夹的名称", "程序从未打开它，也没有改动它"}},
        {"FolderMakeError", {"无法创建文件夹"}},
        {"WorkFolderMakeError", {"无法创建程序的工作文件夹"}},
        {"BirDBClosed", {"数据文件没有打开"}},
        {"DBSideFileBlocks", {"其他用户", "程序没有打开它"}},
        {"StyleValueUnused", {"样式文件夹中的样式文件"}},
        {"FolderLinkRefused", {"是一个链接"}},
        {"FolderWhyOthers", {"粘滞位"}},
        {"FolderTodoOpen", {"粘滞位"}},
        {"FolderWhyListedUser", {"访问控制列表", "粘滞位"}},
        {"FolderWhyMadeUser", {"默认访问控制列表", "里面创建的每个项目"}},
        {"FolderUntouched", {"包括您的记录"}},
        {"InstalledDocsUnused", {"创建新的数据文件"}},
        {"BirDBUnreadable", {"创建了新的数据文件"}},
        {"RestoreRecordsKept", {"创建新的数据文件"}},
        {"RestartMobile", {"重新打开程序"}},
        {"PasswordOn", {"开启密码"}},
        {"UseTimeZoneOn", {"开启「时区地点」"}},
        {"OtherRecordsWay", {"在主界面", "进入「%0:s」"}},
        {"ArchiveNameSlash", {"这个字符", "其他字符"}},
        {"ArchiveNameNul", {"空字符"}},
    };
    for (const auto &r : rows)
        for (const char *w : r.words)
            if (w)
                EXPECT_TRUE(Translate(langText(r.key)).contains(langText(w)))
                    << r.key << ": " << qPrintable(Translate(langText(r.key))) << " lacks " << w;
    static const char *const taiwan[] = {"执行中", "更动", "佔", "部电脑", "暂存文件夹", "交换档", "建立", "主画面", "字元"};
    for (const auto &e : langEntries(LangStrTW)) {
        if (e.first.startsWith(QStringLiteral("MenuSyntax_")) || e.first.endsWith(QStringLiteral("DocRefMsg")))
            continue;
        const QString cn = Translate(e.first);
        for (const char *w : taiwan)
            EXPECT_FALSE(cn.contains(langText(w))) << qPrintable(e.first) << ": " << qPrintable(cn);
        // 开启 only where a feature is switched on.
        static const char *const switchedOn[] = {"开启密码", "开启「时区地点」", "是否开启「", "再次开启「生日提醒」"};
        const qsizetype opened = cn.count(langText("开启"));
        qsizetype on = 0;
        for (const char *w : switchedOn)
            on += cn.count(langText(w));
        EXPECT_EQ(opened, on) << qPrintable(e.first) << ": " << qPrintable(cn);
    }
}

// Chinese texts take Chinese punctuation, and Traditional says Taiwan's 軟體 and
// 部分, both as the user reads them (the Simplified table is made from the
// Traditional one). Lines that must keep ASCII: the script syntax, the file
// dialog's filters (Qt reads the patterns between ASCII brackets) and lists
// whose items ASCII commas separate.
TEST(Lang, ChineseTablesTakeChinesePunctuation)
{
    static const QRegularExpression asciiNextToHan(
        QStringLiteral("[\\x{2E80}-\\x{9FFF}\\x{FF00}-\\x{FFEF}] *[,!():;?]|[,!():;?] *[\\x{2E80}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    const QStringList mustStayAscii{QStringLiteral("ImageFilter"), QStringLiteral("PDFFilter"),
                                    QStringLiteral("HouseSysNames")};
    const struct {
        int lang;
        const char *words[2]; // what the table never says
    } tables[] = {
        {0, {"軟件", "部份"}},
        {1, {"软体", "部份"}},
    };
    for (const auto &t : tables) {
        TVadLang lang(nullptr, QString());
        ASSERT_TRUE(lang.SetLangID(t.lang));
        for (const auto &e : langEntries(LangStrTW)) {
            if (e.first.startsWith(QStringLiteral("MenuSyntax_")) || mustStayAscii.contains(e.first))
                continue;
            const QString text = Translate(e.first);
            const auto m = asciiNextToHan.match(text);
            EXPECT_FALSE(m.hasMatch()) << t.lang << " " << qPrintable(e.first) << ": \"" << qPrintable(m.captured())
                                       << "\" in " << qPrintable(text);
            for (const char *w : t.words)
                EXPECT_FALSE(text.contains(langText(w))) << t.lang << " " << qPrintable(e.first) << ": " << qPrintable(text);
        }
    }
    // Taiwan's words in Traditional, the mainland's in Simplified.
    const struct {
        int lang;
        const char *key, *text;
    } rows[] = {
        {0, "MenuBirImport", "匯入部分生日"}, {1, "MenuBirImport", "导入部分生日"},
        {0, "UpdateSaved", "更新程式已下載到：\n%s\n請關閉本軟體後自行安裝。"},
        {1, "UpdateSaved", "更新程序已下载到：\n%s\n请关闭本软件后自行安装。"},
        {0, "DBDelDlg", "是否刪除記錄（%s）？"}, {1, "StrokeAll", "总笔划：%d"},
    };
    for (const auto &r : rows) {
        TVadLang lang(nullptr, QString());
        ASSERT_TRUE(lang.SetLangID(r.lang));
        EXPECT_EQ(Translate(langText(r.key)), langText(r.text)) << r.lang << " " << r.key;
    }
}

// The start on a documents folder that takes no writes says what to do about
// it, in each script in its own words.
TEST(Lang, ReadOnlyFolderNoticeNamesTheNextStep)
{
    const struct {
        int lang;
        const char *text;
    } rows[] = {
        {0, "資料夾 /a 無法寫入，資料與設定將無法儲存。請讓資料夾可以寫入，再重新啟動程式。"},
        {1, "文件夹 /a 无法写入，数据与设置将无法保存。请让文件夹可以写入，再重新启动程序。"},
        {3, "The folder /a cannot be written; records and settings cannot be saved. Make the folder writable, then start the program again."},
    };
    for (const auto &r : rows) {
        TVadLang lang(nullptr, QString());
        ASSERT_TRUE(lang.SetLangID(r.lang));
        EXPECT_EQ(VadFormat(Translate(QStringLiteral("DocPathError")), {QStringLiteral("/a")}), langText(r.text)) << r.lang;
    }
}

// The question after a change that needs a restart asks to restart the
// program, which its 確定 does, in each script.
TEST(Lang, RestartQuestionAsksToRestart)
{
    const struct {
        int lang;
        const char *text;
    } rows[] = {
        {0, "設定已變更，需重新啟動程式才會生效，是否立即重新啟動程式？"},
        {1, "设置已变更，需重新启动程序才会生效，是否立即重新启动程序？"},
        {3, "The change takes effect after a restart. Restart the program now?"},
    };
    for (const auto &r : rows) {
        TVadLang lang(nullptr, QString());
        ASSERT_TRUE(lang.SetLangID(r.lang));
        EXPECT_EQ(Translate(QStringLiteral("Restart")), langText(r.text)) << r.lang;
    }
}

TEST(Lang, NewestLanguageObjectServesTheLookup)
{
    TVadLang a(nullptr, QString());
    a.SetLangID(3);
    {
        TVadLang b(nullptr, QString());
        b.SetLangID(0);
        EXPECT_EQ(Translate(QStringLiteral("Yes")), langText("是"));
    }
    EXPECT_EQ(Translate(QStringLiteral("Yes")), "Yes");
}

TEST(Lang, SetLangIDReloadsOnlyOnChange)
{
    LangVocabularyGuard restore;
    TVadLang lang(nullptr, QString());
    QStringList log;
    new LangLogItem(&lang, log, QStringLiteral("era"));
    new LangLogItem(&lang, log, QStringLiteral("fete"));
    EXPECT_EQ(lang.LangID(), -1);

    lang.SetLangID(7); // outside 0..3: Simplified Chinese
    EXPECT_EQ(lang.LangID(), 1);
    EXPECT_EQ(lang.Lang(), "cn");
    EXPECT_EQ(log, QStringList({"era:1", "fete:1"}));

    log.clear();
    lang.SetLangID(1);
    EXPECT_TRUE(log.isEmpty());

    lang.SetLangID(-5);
    EXPECT_EQ(lang.LangID(), 1);
    lang.SetLangID(3);
    EXPECT_EQ(lang.Lang(), "en_");
    EXPECT_EQ(log, QStringList({"era:1", "fete:1", "era:3", "fete:3"}));
}

TEST(Lang, VocabularyFollowsTheLanguage)
{
    LangVocabularyGuard restore;
    TVadLang lang(nullptr, QString());
    struct { int id; const char *jh; } rows[] = {
        {1, "惊蛰"}, {0, "驚蟄"}, {2, "驚蟄"}, {3, "驚蟄"},
    };
    for (auto r : rows) {
        lang.SetLangID(r.id);
        EXPECT_EQ(JHStr[4], langText(r.jh)) << r.id;
        EXPECT_EQ(JHStr.size(), 24);
        // The radical line is never converted.
        const QString radicals = RadicalStr.list().join(QString());
        EXPECT_TRUE(radicals.contains(langText("門")) && radicals.contains(langText("馬"))) << r.id;
        EXPECT_FALSE(radicals.contains(langText("门"))) << r.id;
    }
}

// The house systems by their Chinese names in the Chinese interface, by their
// own in the English one; each language has all fourteen.
TEST(Lang, HouseSystemNamesFollowTheLanguage)
{
    LangVocabularyGuard restore;
    TVadLang lang(nullptr, QString());
    const struct {
        int id;
        const char *first, *equal, *last;
    } rows[] = {
        {0, "普拉西度斯", "等宮制", "克魯辛斯基"},
        {1, "普拉西度斯", "等宫制", "克鲁辛斯基"},
        {2, "普拉西度斯", "等宮制", "克魯辛斯基"},
        {3, "Placidus", "Equal", "Krusinski-Pisa"},
        {0, "普拉西度斯", "等宮制", "克魯辛斯基"}, // and back from English
    };
    for (const auto &r : rows) {
        ASSERT_TRUE(lang.SetLangID(r.id));
        EXPECT_EQ(HouseSysStr.size(), 14) << r.id;
        EXPECT_EQ(HouseSysStr[0], langText(r.first)) << r.id;
        EXPECT_EQ(HouseSysStr[5], langText(r.equal)) << r.id;
        EXPECT_EQ(HouseSysStr[13], langText(r.last)) << r.id;
    }
}

TEST(Lang, LanguageChangeRefusedWhileVocabularyIsRead)
{
    LangVocabularyGuard restore;
    TVadLang lang(nullptr, QString());
    QStringList log;
    new LangLogItem(&lang, log, QStringLiteral("era"));
    lang.SetLangID(0);
    log.clear();
    {
        TVadVocabularyUse search;
        EXPECT_EQ(TVadVocabularyUse::Count(), 1);
        EXPECT_TRUE(lang.SetLangID(0)); // no change asked
        EXPECT_FALSE(lang.SetLangID(1));
        EXPECT_EQ(lang.LangID(), 0);
        EXPECT_EQ(lang.Lang(), "tw");
        EXPECT_EQ(JHStr[4], langText("驚蟄"));
        EXPECT_TRUE(log.isEmpty());
    }
    EXPECT_EQ(TVadVocabularyUse::Count(), 0);
    EXPECT_TRUE(lang.SetLangID(1));
    EXPECT_EQ(JHStr[4], langText("惊蛰"));
}

TEST(Lang, LanguageChangesOnlyOnTheMainThread)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    LangVocabularyGuard restore;
    TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    // Off the main thread: refused, and a guard made there holds nothing.
    bool changed = true, held = true;
    int during = -1;
    std::thread worker([&] {
        changed = lang.SetLangID(1);
        TVadVocabularyUse own;
        held = own.Held();
        during = TVadVocabularyUse::Count();
    });
    worker.join();
    EXPECT_FALSE(changed);
    EXPECT_FALSE(held);
    EXPECT_EQ(during, 0);
    EXPECT_EQ(lang.LangID(), 0);
    EXPECT_EQ(JHStr[4], langText("驚蟄"));

    // Taken on the main thread and handed to the worker: the language stays
    // until the worker lets it go.
    auto guard = std::make_shared<TVadVocabularyUse>();
    EXPECT_TRUE(guard->Held());
    std::atomic<bool> release{false};
    std::thread search([g = std::move(guard), &release]() mutable {
        while (!release)
            std::this_thread::yield();
        g.reset();
    });
    EXPECT_FALSE(lang.SetLangID(1));
    release = true;
    search.join();
    EXPECT_TRUE(lang.SetLangID(1));
    EXPECT_EQ(JHStr[4], langText("惊蛰"));
}

TEST(Lang, ConvertC2CPerLanguage)
{
    TVadLang lang(nullptr, QString());
    // Before any language is chosen: Simplified.
    EXPECT_EQ(lang.ConvertC2C(langText("國發"), true), langText("国发"));
    struct { int id; bool defTW; const char *src, *result; } rows[] = {
        {0, true, "国发这", "国发这"},   // known Traditional: left alone
        {0, false, "国发这", "國發這"},
        {0, false, "國發", "國發"},
        {1, true, "國發這", "国发这"},
        {1, false, "國發這", "国发这"},
        {2, true, "国", "国"},
        {2, false, "国", "國"},
        {3, false, "国 abc", "國 abc"},
        {3, true, "", ""},
        {1, false, "", ""},
    };
    for (auto r : rows) {
        lang.SetLangID(r.id);
        EXPECT_EQ(lang.ConvertC2C(langText(r.src), r.defTW), langText(r.result)) << r.id << " " << r.src;
    }
}

TEST(Lang, IsSwapChinese)
{
    TVadLang lang(nullptr, QString());
    EXPECT_FALSE(lang.IsSwapChinese(0)); // no language yet
    struct { int now, other; bool swap; } rows[] = {
        {0, 1, true}, {1, 0, true}, {0, 0, true}, {0, 2, false}, {2, 0, false}, {3, 1, false}, {1, 3, false},
    };
    for (auto r : rows) {
        lang.SetLangID(r.now);
        EXPECT_EQ(lang.IsSwapChinese(r.other), r.swap) << r.now << "->" << r.other;
    }
}

TEST(Lang, TranslateConvertsTheScreenTree)
{
    TVadLang lang(nullptr, QString());
    TLangTestScreen screen(QStringLiteral("TestFrame"));
    screen.Caption = langText("設定");
    auto *label = new TLangTestControl(&screen, QStringLiteral("Label1"));
    label->Text = langText("國發");
    label->Hint = langText("这");
    label->Name2 = langText("國");
    auto *panel = new TLangTestControl(&screen, QStringLiteral("Panel1"));
    auto *deep = new TLangTestControl(panel, QStringLiteral("Deep"));
    deep->toolTip = langText("後臺");
    auto *list = new TLangTestControl(panel, QStringLiteral("List1"));
    list->setProperty("testListItems", langText("國|發"));
    list->Text = langText("國");

    // A list widget keeps its texts in items: the widget layer's hook converts those.
    static bool hookAdded = false;
    if (!hookAdded) {
        hookAdded = true;
        TVadLang::RegisterTranslateHook([](QObject *o, const std::function<QString(const QString &)> &convert) {
            const QVariant items = o->property("testListItems");
            if (!items.isValid())
                return false;
            o->setProperty("testListItems", convert(items.toString()));
            return true;
        });
    }

    lang.SetLangID(1);
    lang.Translate(&screen);
    EXPECT_EQ(screen.Caption, langText("设置")); // the mainland's word
    EXPECT_EQ(label->Text, langText("国发"));
    EXPECT_EQ(label->Hint, langText("这"));
    EXPECT_EQ(label->Name2, langText("國"));        // not a text property
    EXPECT_EQ(label->caption(), langText("國"));    // read-only
    EXPECT_EQ(deep->toolTip, langText("后台"));
    EXPECT_EQ(list->property("testListItems").toString(), langText("国|发"));
    EXPECT_EQ(list->Text, langText("國"));           // handled by the hook only

    lang.SetLangID(0);
    lang.TranslateC2C(&screen);
    EXPECT_EQ(label->Text, langText("國發"));
    EXPECT_EQ(label->Hint, langText("這"));
    EXPECT_EQ(deep->toolTip, langText("后台")); // 后 and 台 have no Traditional form
    lang.Translate(nullptr);
}

TEST(Lang, UsePropName)
{
    for (const char *n : {"Text", "CustomText", "Hint", "Caption", "Lines", "text", "windowTitle", "toolTip", "title"})
        EXPECT_TRUE(TVadLang::UsePropName(langText(n))) << n;
    for (const char *n : {"", "Name", "objectName", "TextPrompt", "Texts", "styleSheet"})
        EXPECT_FALSE(TVadLang::UsePropName(langText(n))) << n;
}

TEST(Lang, ItemsAreOwnedByTheLanguageObject)
{
    int deleted = 0;
    QStringList log;
    {
        TVadLang lang(nullptr, QString());
        auto *a = new LangLogItem(&lang, log, QStringLiteral("a"), &deleted);
        new LangLogItem(&lang, log, QStringLiteral("b"), &deleted);
        ASSERT_EQ(lang.LangItem.size(), 2);
        EXPECT_EQ(a->Parent, &lang);
        delete a; // freed elsewhere: leaves the list, no double free later
        EXPECT_EQ(lang.LangItem.size(), 1);
        EXPECT_EQ(deleted, 1);
        lang.SetLangID(3);
        EXPECT_EQ(log, QStringList({"b:3"}));
    }
    EXPECT_EQ(deleted, 2);
}

TEST(Lang, LangIDPath)
{
    TVadLang none;
    EXPECT_EQ(none.LangIDPath(3), "en_/");
    TVadLang lang(nullptr, QStringLiteral("/x/lang"));
    EXPECT_EQ(lang.LangIDPath(0), "/x/lang/tw/");
    TVadLang slash(nullptr, QStringLiteral("/x/lang/"));
    EXPECT_EQ(slash.LangIDPath(1), "/x/lang/cn/");
    EXPECT_THROW(lang.LangIDPath(4), EVadRangeError);
    EXPECT_THROW(lang.LangIDPath(-1), EVadRangeError);
}

TEST(Lang, LanguageFolderTablesAndVocabulary)
{
    LangVocabularyGuard restore;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(langWriteUtf8(dir.filePath("tw/Str.lng"), langText("\xEF\xBB\xBFOK=好\r\nLine=一\\n二\r\n")));
    ASSERT_TRUE(langWriteUtf8(dir.filePath("tw/Const.lng"), langText("Stem=甲,乙\r\n")));
    // cn has a table in UTF-16 but no vocabulary file; jp and en_ have nothing.
    {
        QDir().mkpath(dir.filePath("cn"));
        QFile f(dir.filePath("cn/Str.lng"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes("\xFF\xFE", 2);
        const QString t = langText("OK=好的\r\n");
        bytes.append(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
        f.write(bytes);
    }
    TVadLang lang(nullptr, dir.path());
    EXPECT_TRUE(lang.HasLang("tw"));
    EXPECT_TRUE(lang.HasLang("cn"));
    EXPECT_FALSE(lang.HasLang("jp"));
    EXPECT_FALSE(lang.HasLang("en_"));

    lang.SetLangID(0);
    EXPECT_EQ(Translate("OK"), langText("好"));
    EXPECT_EQ(Translate("Line"), langText("一\n二"));
    EXPECT_EQ(StemStr.size(), 2);
    EXPECT_EQ(StemStr[1], langText("乙"));

    lang.SetLangID(1); // no Const.lng: the vocabulary stays
    EXPECT_EQ(Translate("OK"), langText("好的"));
    EXPECT_EQ(StemStr.size(), 2);

    lang.SetLangID(3); // no table: keys come back
    EXPECT_EQ(Translate("OK"), "OK");
}

TEST(Lang, CardSpreadPages)
{
    const char *spreads[GvDivinFrontDocCount] = {"單張", "三方四正", "天地人", "二選一", "三選一", "行動",
                                                  "愛情", "貴人", "方位", "一週運勢", "十二宮"};
    for (int i = 0; i < GvDivinFrontDocCount; ++i) {
        const QString page = langText(GvDivinFrontDoc[i]);
        EXPECT_TRUE(page.startsWith(langText("<h3 class=\"Blue\">◇<span class=\"Brown\">【") + langText(spreads[i]) +
                                    langText("】</span>牌陣</h3>")))
            << i;
        EXPECT_TRUE(page.contains(langText("<p class=\"doc2\">"))) << i;
    }
}

TEST(Lang, PublicLanguageObjectAndBusyImage)
{
    LangVocabularyGuard restore;
    ASSERT_EQ(VadLang, nullptr);
    VadPublicInit();
    ASSERT_NE(VadLang, nullptr);
    EXPECT_EQ(VadLang->LangID(), TVadLang::SystemLangID());
    TVadLang *first = VadLang;
    VadPublicInit();
    EXPECT_EQ(VadLang, first);
    VadPublicDone();
    EXPECT_EQ(VadLang, nullptr);

    // Before the main window exists: nothing happens.
    ASSERT_EQ(WaitImage_, nullptr);
    AniIndicatorHide();
    AniIndicatorShow();

    QObject image;
    image.setProperty("visible", false);
    image.setProperty("enabled", false);
    WaitImage_ = &image;
    AniIndicatorShow();
    EXPECT_TRUE(image.property("visible").toBool());
    EXPECT_TRUE(image.property("enabled").toBool());
    AniIndicatorHide();
    AniIndicatorHide();
    EXPECT_FALSE(image.property("visible").toBool());
    EXPECT_FALSE(image.property("enabled").toBool());
    WaitImage_ = nullptr;
}

TEST(Lang, ScreenLanguageFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath("en_"));
    TVadLang lang(nullptr, dir.path());
    lang.SetLangID(3);

    TLangTestScreen screen(QStringLiteral("TestFrame"));
    screen.Caption = langText("設定");
    auto *label = new TLangTestControl(&screen, QStringLiteral("Label1"));
    label->Text = langText("國發");
    label->Hint = langText("提示");
    new TLangTestControl(&screen, QString()); // unnamed: not written
    auto *inner = new TLangTestControl(label, QStringLiteral("Inner"));
    inner->toolTip = QStringLiteral("a \"quoted\" <tip> & more");

    EXPECT_FALSE(lang.LoadFromFile(&screen)); // no file yet: designed texts stay
    EXPECT_EQ(label->Text, langText("國發"));

    ASSERT_TRUE(lang.SaveToFile(&screen));
    const QString file = dir.filePath("en_/TestFrame.lng");
    ASSERT_TRUE(QFileInfo::exists(file));
    TVadXMLDocument doc;
    doc.LoadFromFile(file, TTrust::AnyFile);
    EXPECT_EQ(doc.Root()->Name(), "TestFrame");
    EXPECT_EQ(doc.Root()->GetProp("Caption"), langText("設定"));
    ASSERT_EQ(doc.Root()->GetCount(), 2);
    EXPECT_EQ(doc.Root()->GetItems(0)->Name(), "Label1");
    EXPECT_EQ(doc.Root()->GetItems(0)->GetProp("Text"), langText("國發"));
    EXPECT_EQ(doc.Root()->GetItems(1)->Name(), "Inner");

    // A translated file: the label element has no Hint attribute, Inner has no attributes.
    doc.Root()->SetProp("Caption", "Settings");
    doc.Root()->GetItems(0)->SetText(QString());
    doc.Root()->GetItems(0)->SetName("LABEL1"); // names match ignoring case
    doc.Root()->GetItems(0)->SetProp("Text", "Country");
    doc.Root()->GetItems(1)->SetText(QString());
    doc.SaveToFile(file);

    label->Text = langText("國發");
    ASSERT_TRUE(lang.LoadFromFile(&screen));
    EXPECT_EQ(screen.Caption, "Settings");
    EXPECT_EQ(label->Text, "Country");
    EXPECT_EQ(label->Hint, "");                  // missing attribute: empty text
    EXPECT_EQ(inner->toolTip, "a \"quoted\" <tip> & more"); // element without attributes: kept

    // With a language folder, Translate loads the file instead of converting.
    label->Text = langText("國");
    lang.Translate(&screen);
    EXPECT_EQ(label->Text, "Country");
}

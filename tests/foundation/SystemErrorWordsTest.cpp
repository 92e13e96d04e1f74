#include "foundation/FileTrust.h"
#include "foundation/Lang.h"
#include "foundation/LangStr.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QHash<QString, QString> table(const char *Lines)
{
    QHash<QString, QString> out;
    for (const QString &l : QString::fromUtf8(Lines).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = l.indexOf(u'=');
        if (eq > 0)
            out.insert(l.left(eq), l.mid(eq + 1));
    }
    return out;
}

// Every entry has its own words in both tables: Chinese with no Latin letter
// left in it, English with no Chinese; each number once, so none shadows another.
TEST(SystemErrorWords, EveryEntryHasWordsInBothTables)
{
    const QHash<QString, QString> tw = table(LangStrTW), en = table(LangStrEN);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]")), han(QStringLiteral("\\p{Han}"));
    QSet<int> seen;
    for (const TSystemErrorWord &w : SystemErrorWordTable()) {
        const QString key = QLatin1String(w.Key);
        EXPECT_FALSE(seen.contains(w.Error)) << "twice: " << w.Error;
        seen.insert(w.Error);
        EXPECT_FALSE(tw.value(key).isEmpty()) << "no Traditional words: " << w.Key;
        EXPECT_FALSE(en.value(key).isEmpty()) << "no English words: " << w.Key;
        EXPECT_FALSE(tw.value(key).contains(latin)) << w.Key << ": " << qPrintable(tw.value(key));
        EXPECT_TRUE(tw.value(key).contains(han)) << w.Key;
        EXPECT_FALSE(en.value(key).contains(han)) << w.Key;
    }
    // The errors a user meets with files and folders.
    for (const int e : {EACCES, EPERM, EROFS, ENOSPC, EDQUOT, ENOENT, EEXIST, ENOTDIR, EISDIR, ELOOP, ENOTEMPTY, EBUSY, EIO,
                        EMLINK, ENAMETOOLONG, EXDEV, ETXTBSY, EMFILE, ENFILE, EINVAL, ENXIO, EAGAIN, EWOULDBLOCK})
        EXPECT_TRUE(seen.contains(e)) << "no words of its own: " << std::strerror(e);
}

// The words follow the language, Simplified included; a number without words
// of its own gets the generic words with it; never the C library's English.
TEST(SystemErrorWords, WordsOfTheCurrentLanguage)
{
    TVadLang lang(nullptr, QString());
    const struct {
        int id, error;
        const char *words;
    } rows[] = {
        {0, EACCES, "您的帳號沒有存取它的權限"},
        {1, EACCES, "您的账号没有访问它的权限"},
        {2, ENOSPC, "磁碟空間已滿"},
        {3, EACCES, "Your account has no permission for it"},
        {3, EMFILE, "Too many files are open at once"},
        {3, ENFILE, "Too many files are open at once"},
        {0, EPROTO, "系統錯誤（代碼 71）"},
        {1, EPROTO, "系统错误（代码 71）"},
        {3, EPROTO, "System error 71"},
        {3, 0x7fff, "System error 32767"},
    };
    for (const auto &r : rows) {
        ASSERT_TRUE(lang.SetLangID(r.id));
        const QString said = SystemErrorWords(r.error);
        EXPECT_EQ(said, QString::fromUtf8(r.words)) << r.id << " " << r.error << ": " << qPrintable(said);
        EXPECT_NE(said, QString::fromLocal8Bit(std::strerror(r.error)));
    }
    ASSERT_TRUE(lang.SetLangID(1));
    for (const TSystemErrorWord &w : SystemErrorWordTable())
        EXPECT_NE(SystemErrorWords(w.Error), QLatin1String(w.Key)) << "no Simplified words: " << w.Key;
}

// A settings file another account keeps to itself, opened by a user: the
// refusal names the file and says why in the interface's words, with none of
// the C library's English in a Chinese sentence.
TEST(SystemErrorWords, AFileTheUserMayNotReadIsRefusedInTheInterfacesWords)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString file = dir.filePath(QStringLiteral("Private.set"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Op/>");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    TVadLang lang(nullptr, QString());
    const struct {
        int id;
        const char *said; // %1: the file
    } rows[] = {
        {0, "無法開啟檔案「%1」：您的帳號沒有存取它的權限"},
        {1, "无法打开文件「%1」：您的账号没有访问它的权限"},
        {3, "Cannot open file \"%1\". Your account has no permission for it"},
    };
    for (const auto &r : rows) {
        ASSERT_TRUE(lang.SetLangID(r.id));
        const QString expected = QString::fromUtf8(r.said).arg(file);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::setgid(4242) != 0 || ::setuid(4242) != 0)
                ::_exit(9);
            TVadXMLDocument doc;
            try {
                doc.LoadFromFile(file, TTrust::AnyFile);
            } catch (const EVadFileError &e) {
                if (e.message() == expected)
                    ::_exit(0);
                std::fprintf(stderr, "said: %s\n", qPrintable(e.message()));
                ::_exit(2);
            }
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << r.id << " 1: read, 2: said otherwise, 9: no other user";
    }
}

} // namespace

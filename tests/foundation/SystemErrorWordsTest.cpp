#include "foundation/Lang.h"
#include "foundation/LangStr.h"
#include "foundation/SystemErrorWords.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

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

} // namespace

// Runs every script of tests/script/corpus/ and compares its output, variables,
// warnings and error number with the expectations written beside it.
#include "common/TestUtil.h"
#include "script/runner/Prog.h"
#include <QtCore/QDir>
#include <QtCore/QMap>
#include <gtest/gtest.h>

namespace {

// Splits a corpus file at its === headings into text by name. Lines before the first heading are
// dropped, a heading without lines still makes an entry, and line ends at the close of a section
// are cut.
QMap<QString, QString> sections(const QString &text)
{
    QMap<QString, QString> r;
    QString key;
    for (const QString &line : QString(text).remove(u'\r').split(u'\n')) {
        if (line.startsWith(QStringLiteral("=== "))) {
            key = line.mid(4).trimmed();
            r[key];
            continue;
        }
        if (!key.isEmpty())
            r[key] += line + u'\n';
    }
    for (auto it = r.begin(); it != r.end(); ++it)
        while (it->endsWith(u'\n'))
            it->chop(1);
    return r;
}

} // namespace

TEST(ProgCorpus, EveryScriptGivesItsExpectedRun)
{
    const QDir dir(testutil::sourceDir() + QStringLiteral("/tests/script/corpus"));
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // An empty or wrong directory would otherwise pass with no script run.
    ASSERT_GT(files.size(), 20);
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const auto s = sections(QString::fromUtf8(testutil::readFile(dir.filePath(f))));
        TVadProg prog;
        if (s.contains(QStringLiteral("limit")))
            prog.MaxRunCount = s.value(QStringLiteral("limit")).toLongLong();
        prog.LoadFromText(s.value(QStringLiteral("script")));
        int ended = 0;
        // Set before the run, since the handler has to be called exactly once, also for scripts
        // that end in an error or at the limit.
        prog.OnProgEnd = [&](TVadProg &) { ++ended; };
        prog.ProgRun(false);
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(prog.ProgStop);
        // The output is trimmed on both sides, while the expected text loses only its closing line
        // ends, so it must not begin with blanks.
        EXPECT_EQ(QString(prog.DocResult).remove(u'\r').trimmed().toStdString(), s.value(QStringLiteral("output")).toStdString());
        // A file without an error section expects 0, as an empty text converts to 0. Warnings and
        // variables are compared only where their section exists.
        EXPECT_EQ(prog.ProgError.ID, s.value(QStringLiteral("error")).toInt()) << prog.ProgErrorMessage().toStdString();
        if (s.contains(QStringLiteral("warning")))
            EXPECT_EQ(QString(prog.ProgError.ProgWarning).remove(u'\r').trimmed(), s.value(QStringLiteral("warning")));
        if (s.contains(QStringLiteral("vars")))
            for (const QString &line : s.value(QStringLiteral("vars")).split(u'\n')) {
                // Cuts at the first equals sign, so a value may contain further ones.
                const qsizetype eq = line.indexOf(u'=');
                TProgValue v;
                ASSERT_TRUE(prog.ProgFindVar(line.left(eq), v)) << line.toStdString();
                EXPECT_EQ(v.toText(), line.mid(eq + 1));
            }
    }
}

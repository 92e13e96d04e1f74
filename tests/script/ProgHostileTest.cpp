// Hostile scripts through the real runner: each must end, within a time
// limit and on a worker thread with a small stack, with a script error.
#include "common/TestUtil.h"
#include "foundation/ProgramFolderPaths.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "script/runner/Prog.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QThread>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString H8(const char *s) { return QString::fromUtf8(s); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A worker's stack well below the 8 MiB of the program's threads; the
// sanitizers' larger frames get more.
constexpr uint kWorkerStack = kSanitized ? 8u << 20 : 1u << 20;
// The guard is for a hang only: the slowest corpus script takes about 11 s on an
// idle machine, so the limit stays far above what a loaded one needs.
constexpr unsigned long kTimeLimitMs = 300000;

// Runs Fn on a worker thread with a small stack. A script that never returns
// cannot be taken back: the test program then ends at once with a failure.
void hostileOnWorker(const std::string &Name, const std::function<void()> &Fn)
{
    std::unique_ptr<QThread> t(QThread::create(Fn));
    t->setStackSize(kWorkerStack);
    t->start();
    if (!t->wait(QDeadlineTimer(kTimeLimitMs))) {
        std::fprintf(stderr, "%s: no end within %lu ms\n", Name.c_str(), kTimeLimitMs);
        std::fflush(stderr);
        std::_Exit(3);
    }
}

class HostileListHost : public TProgHost {
public:
    QStringList Lists;
    QStringList RecordVarLists() override { return Lists; }
};

struct THostileRun {
    int Error = -1;
    int Ended = 0;
    QString Message;
    QString Output;
};

// One script through LoadFromText (or LoadFromFile) and ProgRun, on a worker.
THostileRun hostileRun(const std::string &Name, const QString &Script, const QStringList &Lists = {}, bool AsFile = false,
         qint64 Limit = 0)
{
    THostileRun r;
    hostileOnWorker(Name, [&] {
        HostileListHost h;
        h.Lists = Lists;
        TVadProg p(&h);
        p.IsThread = true;
        if (Limit > 0)
            p.MaxRunCount = Limit;
        p.OnProgEnd = [&](TVadProg &) { ++r.Ended; };
        if (AsFile) {
            const QString f = TempPath + QStringLiteral("hostile.prg");
            QFile out(f);
            if (out.open(QIODevice::WriteOnly))
                out.write(Script.toUtf8());
            out.close();
            EXPECT_FALSE(p.LoadFromFile(f, true));
        } else {
            p.LoadFromText(Script);
        }
        p.ProgRun(false);
        r.Error = p.ProgError.ID;
        r.Message = p.ProgErrorMessage();
        r.Output = p.DocResult;
    });
    return r;
}

QMap<QString, QString> hostileSections(const QString &text)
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

QString H8rep(const char *s, int n) { return H8(s).repeated(n); }

} // namespace

// tests/script/hostile/: a script, optionally a record variable list, a node
// limit or "file" (loaded through LoadFromFile), and the error it ends with.
TEST(ProgHostile, EveryCorpusScriptEndsWithItsError)
{
    const QDir dir(testutil::sourceDir() + QStringLiteral("/tests/script/hostile"));
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const auto s = hostileSections(QString::fromUtf8(testutil::readFile(dir.filePath(f))));
        const QStringList lists = s.contains(QStringLiteral("list")) ? QStringList{s.value(QStringLiteral("list"))}
                                                                    : QStringList();
        const THostileRun r = hostileRun(f.toStdString(), s.value(QStringLiteral("script")), lists, s.contains(QStringLiteral("file")),
                           s.value(QStringLiteral("limit")).toLongLong());
        EXPECT_EQ(r.Ended, 1);
        EXPECT_EQ(r.Error, s.value(QStringLiteral("error")).toInt()) << r.Message.toStdString();
    }
}

// An expression ending inside an open bracket, after every operator of the
// language, in an assignment, a condition and a macro: error 5, at once.
TEST(ProgHostile, UnclosedBracketAfterEveryOperator)
{
    const QStringList ops = MathStr.list();
    ASSERT_EQ(ops.size(), 33);
    for (const QString &op : ops) {
        if (op == u"(" || op == u")")
            continue;
        SCOPED_TRACE(op.toStdString());
        const QString forms[] = {
            H8("設定:x=1") + op + u'(',
            H8("如果:2") + op + H8("(\n x"),
            H8("設定:x=1\n設定:a=2\n標題:t\n #{x") + op + H8("(a&&}#"),
            H8("設定:x=(1") + op,
        };
        for (const QString &script : forms) {
            const THostileRun r = hostileRun(op.toStdString(), script);
            EXPECT_EQ(r.Error, 5) << script.toStdString() << "\n" << r.Message.toStdString();
        }
    }
}

// The nesting limit for each kind: at the limit the value is right, one past
// it the run ends with error 12, on a worker's small stack.
TEST(ProgHostile, NestingAtTheLimitAndOnePast)
{
    struct Kind {
        const char *name;
        std::function<QString(int)> expr;
        const char *value;
    };
    const Kind kinds[] = {
        {"brackets", [](int n) -> QString { return H8rep("(", n) + u'7' + H8rep(")", n); }, "7"},
        {"signs", [](int n) -> QString { return H8rep("-", n) + u'7'; }, "7"},
        {"calls", [](int n) -> QString { return H8rep("整數(", n) + u'7' + H8rep(")", n); }, "7"},
        {"mixed", [](int n) -> QString {
             return H8rep("-(", n / 2) + (n % 2 ? H8("+7") : H8("7")) + H8rep(")", n / 2);
         }, nullptr},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        for (const int n : {ProgMaxEvalNesting, ProgMaxEvalNesting + 1, 50000}) {
            // Signs: an even count keeps the value.
            const int m = QByteArray(k.name) == "signs" && n % 2 ? n + 1 : n;
            const bool past = m > ProgMaxEvalNesting;
            const THostileRun r = hostileRun(k.name, H8("設定:x=") + k.expr(m) + H8("\n標題:t\n #{x}#"));
            EXPECT_EQ(r.Error, past ? 12 : 0) << m << " " << r.Message.left(200).toStdString();
            if (!past && k.value) {
                EXPECT_EQ(r.Output, H8(k.value));
            }
        }
    }
    // Statements: plain text and subroutine calls share the runner's limit.
    for (const int n : {ProgMaxNodeDepth - 1, ProgMaxNodeDepth, 3000}) {
        SCOPED_TRACE(n);
        QString plain;
        for (int k = 0; k < n; ++k)
            plain += QString(k, u' ') + H8("如果:1\n");
        plain += QString(n, u' ') + H8("標題:t\n") + QString(n + 1, u' ') + H8("end");
        const THostileRun r = hostileRun("statements", plain);
        EXPECT_EQ(r.Error, n + 1 > ProgMaxNodeDepth ? 12 : 0) << r.Message.left(200).toStdString();
        if (n + 1 <= ProgMaxNodeDepth) {
            EXPECT_EQ(r.Output, H8("end"));
        }
    }
}

// A record's variable list with a faulty line: every report on that person
// ends with the error instead of hanging or escaping the run.
TEST(ProgHostile, FaultyVariableListsEndTheRun)
{
    const char *lines[] = {"設定:a=[1/0]", "設定:a=[#{1+(}#]", "設定:a=#{x*(a&&}#", "設定:a=[(((((((1]"};
    for (const char *l : lines) {
        SCOPED_TRACE(l);
        const THostileRun r = hostileRun(l, H8("標題:t\n x"), {H8(l)});
        EXPECT_EQ(r.Ended, 1);
        EXPECT_NE(r.Error, 0);
    }
}

// Macro expansion takes linear time: many substitutions in one long text.
TEST(ProgHostile, LongMacroTextExpandsInOnePass)
{
    const int n = 50000;
    const THostileRun r = hostileRun("macros", H8("設定:x=1\n標題:t\n ") + H8rep("#{x}#", n));
    EXPECT_EQ(r.Error, 0) << r.Message.toStdString();
    EXPECT_EQ(r.Output, QString(n, u'1'));
    // Values are read again in place, innermost first.
    const THostileRun r2 = hostileRun("macros", H8("設定:a='#'\n設定:b=字元(123)\n設定:x=5\n標題:t\n #{a}##{b}#x}#|#{'#'+'{x'}#}#"));
    EXPECT_EQ(r2.Output, H8("5|5"));
}

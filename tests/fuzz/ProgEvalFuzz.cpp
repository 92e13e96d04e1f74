// Fuzz target of the report script language: each input is run as a whole
// script (plain text or XML) and evaluated as one expression. Built with
// libFuzzer when the compiler is clang and VELMORA_FUZZ is on; otherwise a
// plain main replays the files or folders named on its command line.
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "script/runner/Prog.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static QTemporaryDir dir;
    InitConstsFolders(dir.path());
    static TVadLang lang(nullptr, QString());
    lang.SetLangID(0);
    VadConstLoadFromStr(VadConstText());
}

void runOne(const QByteArray &Data)
{
    const QString text = QString::fromUtf8(Data);
    TVadProg p;
    p.IsThread = true;       // no message pump, no dialogs
    p.MaxRunCount = 20000;   // long loops end by the node budget
    p.LoadFromText(text);
    p.ProgRun(false);
    try {
        p.ProgError = TProgError();
        p.Parse(text);
    } catch (const EProgEvalError &) {
        // the language's arithmetic faults
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    setUp();
    if (Size > 64 * 1024)
        return 0;
    runOne(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    return 0;
}

#ifndef VELMORA_LIBFUZZER
// Replays every file named, or every file of every folder named.
int main(int argc, char **argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QStringList files;
        if (QDir(arg).exists())
            for (const QString &f : QDir(arg).entryList(QDir::Files, QDir::Name))
                files << QDir(arg).filePath(f);
        else
            files << arg;
        for (const QString &f : files) {
            QFile in(f);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray d = in.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(d.constData()), size_t(d.size()));
            ++runs;
        }
    }
    std::printf("%d inputs ran\n", runs);
    return 0;
}
#endif

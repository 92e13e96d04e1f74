// Compiles a report script from its plain-text source into the program's
// script form: UTF-16LE with byte-order mark, an XML header line and a root
// element named after the script carrying its version.
//
//   progc_gen <source.txt> <target.prg> <root name> <version> [cn]
//
// With "cn" the compiled texts are converted from Traditional to Simplified
// characters (the Simplified edition is made from the Traditional source).
#include "foundation/Consts.h"
#include "foundation/FuncC2C.h"
#include "foundation/XML.h"
#include "script/runner/Prog.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: progc_gen <source.txt> <target.prg> <root name> <version> [cn]\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "progc: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QString text = QString::fromUtf8(in.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The commands are read with the Traditional vocabulary.
    VadConstLoadFromStr(VadConstText());
    TVadProg prog;
    prog.LoadFromText(text);
    if (!prog.ProgXML.Root()->HasChildren()) {
        std::fprintf(stderr, "progc: %s holds no command\n", qPrintable(args[1]));
        return 1;
    }
    const bool cn = args.size() > 5 && args[5] == QLatin1String("cn");
    TVadXMLDocument out;
    out.LoadFromString(cn ? ConvertTW2CN(prog.ProgXML.XMLString()) : prog.ProgXML.XMLString());
    out.Root()->SetName(cn ? ConvertTW2CN(args[3]) : args[3]);
    out.Root()->SetProp(QStringLiteral("Ver"), args[4]);
    QDir().mkpath(QFileInfo(args[2]).absolutePath());
    try {
        out.SaveToFile(args[2]);
    } catch (const EVadError &e) {
        std::fprintf(stderr, "progc: %s\n", qPrintable(e.message()));
        return 1;
    }
    // A shipped script, read by every user of the program: the program's
    // writer makes its user's files private.
    if (!QFile::setPermissions(args[2], QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther)) {
        std::fprintf(stderr, "progc: cannot make %s readable\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}

#include "foundation/ProgramAdditions.h"

#include "foundation/ConstsFolders.h"
#include "foundation/FileTrust.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/stat.h>
#include <unistd.h>

QString AdditionRefusedWords(const QString &Folder, TAddition What)
{
    // The program folder is the one that holds the style or script folder.
    const QString program = QDir::cleanPath(QDir(Folder).absoluteFilePath(QStringLiteral("..")));
    const QString shown = QDir::toNativeSeparators(program);
    const bool styles = What == TAddition::Styles;
    if (InstalledProgramFolder(program))
        return VadFormat(Translate(QLatin1String(styles ? "StylesInstalled" : "ScriptsInstalled")), {shown});
    // A program folder not there yet is made by the one who adds to it.
    struct stat st {};
    if (::stat(QFile::encodeName(program).constData(), &st) != 0 || st.st_uid == ::geteuid())
        return QString();
    return VadFormat(Translate(QLatin1String(styles ? "StylesOnlyOwner" : "ScriptsOnlyOwner")), {shown, UserName(st.st_uid)});
}

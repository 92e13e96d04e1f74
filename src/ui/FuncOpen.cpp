/*
 * Decides whether a command may go to the desktop and hands it over. Target does all the deciding
 * and returns an empty URL as refusal; Open acts only on its result, through the opener set by
 * SetOpener or else QDesktopServices.
 */
#include "ui/FuncOpen.h"
#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>

namespace {
bool (*gOpener)(const QUrl &) = nullptr;

// Suffixes the desktop would run rather than show.
bool isProgramFile(const QFileInfo &fi)
{
    static const QStringList programs = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("desktop"),
        QStringLiteral("run"), QStringLiteral("appimage"), QStringLiteral("jar"), QStringLiteral("py"),
        QStringLiteral("pl"), QStringLiteral("bin"), QStringLiteral("ps1"), QStringLiteral("vbs"),
        QStringLiteral("scr"), QStringLiteral("lnk"),
    };
    // Tested first, because folders normally carry the execute bit and would otherwise be refused
    // as programs.
    if (fi.isDir())
        return false;
    // Either sign is enough: a .py file without the execute bit is refused by its suffix, and a
    // file without a suffix by the bit.
    return fi.isExecutable() || programs.contains(fi.suffix().toLower());
}
}

QUrl TVadOpen::Target(const QString &sCommand)
{
    const QString cmd = sCommand.trimmed();
    if (cmd.isEmpty())
        return QUrl();
    const QUrl url(cmd, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return url.host().isEmpty() ? QUrl() : url;
    }
    if (scheme == QLatin1String("mailto"))
        return url;
    QString path;
    if (scheme == QLatin1String("file"))
        path = url.toLocalFile();
    else if (scheme.isEmpty() || cmd.startsWith(QLatin1Char('/')))
        path = cmd;
    else
        return QUrl();
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || isProgramFile(fi))
        return QUrl();
    // Made absolute, since a relative name is looked up in this process's working folder, which
    // the opening program need not share.
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

bool TVadOpen::Open(const QString &sCommand, const QString &Param, bool IsMacApp)
{
    const QUrl url = Target(sCommand);
    // False stands both for a refusal here and for an opener that failed, so callers cannot tell
    // them apart.
    if (url.isEmpty())
        return false;
    return gOpener ? gOpener(url) : QDesktopServices::openUrl(url);
}

void TVadOpen::SetOpener(bool (*Opener)(const QUrl &))
{
    gOpener = Opener;
}

/*
 * Reads the online services' settings from an INI file into a TOnlineConfig and the global tables
 * VYRURLAry and URLData. LoadProgramConfig opens the file under a trust check, then hands its
 * descriptor's path to LoadOnlineConfig and to the map key reader. A file that does not open
 * changes nothing and may yield a note.
 */
#include "app/OnlineConfig.h"

#include "foundation/ConstsFolders.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "screens/HouseMapFrame.h"

#include <QtCore/QDir>

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

TOnlineConfig &OnlineConfig()
{
    static TOnlineConfig config;
    return config;
}

TOnlineConfigNote &OnlineConfigNote()
{
    static TOnlineConfigNote note;
    return note;
}

namespace {
// The current value is the default, so a missing key keeps it; a key present but empty clears it,
// and an empty ClientId makes Configured() false.
void readRegistration(QSettings &S, const QString &Group, TDriveRegistration &R)
{
    S.beginGroup(Group);
    R.ClientId = S.value(QStringLiteral("ClientId"), R.ClientId).toString().trimmed();
    R.Secret = S.value(QStringLiteral("Secret"), R.Secret).toString().trimmed();
    S.endGroup();
}

// A host name with an optional port; nothing that changes the address's shape.
bool isHostName(const QString &Host)
{
    for (const QChar c : Host)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':'))
            return false;
    return !Host.isEmpty();
}
} // namespace

bool LoadOnlineConfig(const QString &File, TOnlineConfig &Config)
{
    // Tested first because QSettings treats a missing file as an empty one.
    if (!QFileInfo(File).isFile())
        return false;
    QSettings s(File, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Maker"));
    for (int i = 0; i < int(VYRURLAry.size()); ++i) {
        const QString host = s.value(QStringLiteral("Host%1").arg(i + 1)).toString().trimmed();
        if (isHostName(host))
            VYRURLAry[size_t(i)] = host;
    }
    const std::pair<const char *, TURLDataIndex> paths[] = {{"StyleList", udStyleList}, {"BackupStore", udBackupStore}};
    for (const auto &[key, index] : paths) {
        const QString path = s.value(QString::fromLatin1(key)).toString().trimmed();
        // "/list" is taken; "//list" is not, since a URL may read what follows two slashes as a
        // host.
        if (path.startsWith(u'/') && !path.startsWith(QLatin1String("//")))
            URLData[index] = path;
    }
    // Left before the next reads, or "Store/Salt" would be looked up under Maker.
    s.endGroup();
    Config.StoreSalt = s.value(QStringLiteral("Store/Salt"), Config.StoreSalt).toString();
    readRegistration(s, QStringLiteral("GoogleDrive"), Config.GoogleDrive);
    readRegistration(s, QStringLiteral("OneDrive"), Config.OneDrive);
    readRegistration(s, QStringLiteral("DropBox"), Config.DropBox);
    return true;
}

TOnlineConfigNote LoadProgramConfig(const QString &Dir, TOnlineConfig &Config)
{
    const TFolder folder = FolderAt(Dir);
    const TFolderFile file(folder, OnlineConfigFileName, TTrust::ProgramFile);
    if (!file.IsOpen()) {
        const QString key = WhyLeftKey(file.Result());
        if (key.isEmpty())
            return {};
        return {key, {folder.Shown(OnlineConfigFileName).Words()}};
    }
    // The file opened, read through its own descriptor.
    const QString at = TFolder::AtFd(file.Fd()).chopped(1);
    // Both reads go through the open descriptor, so file must outlive them.
    LoadOnlineConfig(at, Config);
    LoadHouseMapKeys(at, HouseMapKeys());
    return {};
}

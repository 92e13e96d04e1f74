#pragma once
// Helpers of the backup tests: archives written entry by entry (names, links
// and sizes a hostile archive may carry) and the bytes of a folder's files.
#include "foundation/FolderWriter.h"
#include "foundation/XML.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <zip.h>

namespace backuptest {

// The work folder Name in the folder Dir as the program makes one (private,
// carrying its mark), as a restore or an import cut short leaves it there.
inline void makeWorkFolder(const QString &Dir, const QString &Name)
{
    ASSERT_TRUE(QDir().mkpath(Dir)) << Dir.toStdString();
    const int dir = ::open(QFile::encodeName(Dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0) << Dir.toStdString();
    const int made = MakeMarkedFolderAt(dir, QFile::encodeName(Name));
    const int error = errno;
    ::close(dir);
    ASSERT_GE(made, 0) << Name.toStdString() << ": " << std::strerror(error);
    ::close(made);
}

struct TEntry {
    QString Name;
    QByteArray Data;
    bool Symlink = false;
};

inline void writeZip(const QString &File, const QList<TEntry> &Entries)
{
    QFile::remove(File);
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(File).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const TEntry &e : Entries) {
        zip_source_t *src = zip_source_buffer(z, e.Data.constData(), zip_uint64_t(e.Data.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.Name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << zip_strerror(z);
        if (e.Symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Begins a write on the records file File that spills its pages into the file
// (a cache far smaller than the change), then the process dies inside it: the
// journal beside File is hot.
[[noreturn]] inline void dieInsideAWrite(const QString &File)
{
    sqlite3 *h = nullptr;
    struct stat st;
    if (::lstat(QFile::encodeName(File).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        sqlite3_open_v2(QFile::encodeName(File).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(h,
                     "PRAGMA cache_size=4; BEGIN; "
                     "UPDATE Bir SET tName='torn', tMemo=hex(randomblob(300)); "
                     "INSERT INTO Bir (tName, tMemo) SELECT 'torn', tMemo FROM Bir;",
                     nullptr, nullptr, nullptr);
    std::raise(SIGKILL);
    std::abort();
}

// A child process dies inside a write on File: File's journal is then hot.
inline void leaveHotJournal(const QString &File)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        dieInsideAWrite(File);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_GT(QFileInfo(File + QStringLiteral("-journal")).size(), 0);
}

// Other records made of a copy of File at Copy, whose persons are renamed
// Name-<key> and then left with a side file that holds them: a hot journal
// of a later write cut short (Side "-journal"), or the rename committed in a
// live log that was never folded in (Side "-wal"). That side file's path.
inline QString otherRecordsWith(const QString &File, const QString &Copy, const char *Side, const char *Name)
{
    QFile::remove(Copy);
    if (!QFile::copy(File, Copy))
        return {};
    const bool log = qstrcmp(Side, "-wal") == 0;
    const QByteArray rename = QByteArray(log ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; " : "") +
                              "UPDATE Bir SET tName='" + Name + "-'||iKey;";
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(Copy).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(h, rename.constData(), nullptr, nullptr, nullptr) == SQLITE_OK && !log) {
            sqlite3_close(h);
            dieInsideAWrite(Copy);
        }
        // Killed with the log live.
        std::raise(SIGKILL);
        std::abort();
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return {};
    const QString side = Copy + QLatin1String(Side);
    return QFileInfo(side).size() > (log ? 32 : 0) ? side : QString();
}

inline QByteArray readFile(const QString &File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &File, const QByteArray &Data)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Data);
}

// Every file and folder under Dir, Dir too, given a new inode number, as a
// FAT or exFAT disk numbers its files anew at each mount: each file copied
// over itself, each folder made anew beside itself with its entries moved in;
// modes and owners kept, links left as they are. No hard link is made (a test
// may play a disk that refuses them).
inline void renumberFiles(const QString &Dir)
{
    QByteArray dir = QFile::encodeName(Dir);
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    const QStringList names =
        QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : names) {
        const QByteArray path = dir + '/' + QFile::encodeName(n);
        struct stat st {};
        ASSERT_EQ(::lstat(path.constData(), &st), 0) << path.constData();
        if (S_ISDIR(st.st_mode)) {
            ASSERT_NO_FATAL_FAILURE(renumberFiles(QFile::decodeName(path)));
        } else if (S_ISREG(st.st_mode)) {
            const QByteArray copy = dir + "/.renumbering";
            const QByteArray bytes = readFile(QFile::decodeName(path));
            const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
            ASSERT_GE(fd, 0) << copy.constData();
            ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
            std::ignore = ::fchown(fd, st.st_uid, st.st_gid);
            ::fchmod(fd, st.st_mode & 07777);
            ::close(fd);
            ASSERT_EQ(::rename(copy.constData(), path.constData()), 0) << path.constData();
        }
    }
    if (names.isEmpty())
        return;
    struct stat st {};
    ASSERT_EQ(::lstat(dir.constData(), &st), 0);
    const QByteArray anew = dir + ".renumbering";
    ASSERT_EQ(::mkdir(anew.constData(), 0700), 0) << anew.constData();
    for (const QString &n : names) {
        const QByteArray name = '/' + QFile::encodeName(n);
        const QByteArray from = dir + name, to = anew + name;
        ASSERT_EQ(::rename(from.constData(), to.constData()), 0) << name.constData();
    }
    ASSERT_EQ(::rmdir(dir.constData()), 0);
    std::ignore = ::chown(anew.constData(), st.st_uid, st.st_gid);
    ASSERT_EQ(::chmod(anew.constData(), st.st_mode & 07777), 0);
    ASSERT_EQ(::rename(anew.constData(), dir.constData()), 0);
}

// Name -> SHA-256 of every file directly in Dir.
inline QMap<QString, QByteArray> folderDigest(const QString &Dir)
{
    QMap<QString, QByteArray> m;
    for (const QString &f : QDir(Dir).entryList(QDir::Files))
        m[f] = QCryptographicHash::hash(readFile(Dir + u'/' + f), QCryptographicHash::Sha256);
    return m;
}

// The entry's bytes of an archive, or empty.
inline QByteArray zipEntry(const QString &File, const QString &Name)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(File).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, Name.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t *f = zip_fopen(z, Name.toUtf8().constData(), 0);
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

inline QStringList zipNames(const QString &File)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(File).constData(), ZIP_RDONLY, &err);
    QStringList names;
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

// An option file as the program writes it, its root element named Tag.
inline QByteArray settingsFile(const QString &Tag)
{
    TVadXMLDocument doc;
    doc.Root()->SetName(Tag);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    doc.SaveToStream(b);
    return bytes;
}

// A group file as the program writes it, one top-level group per name.
inline QByteArray groupFile(const QStringList &Names)
{
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("BirGroup"));
    for (int i = 0; i < Names.size(); ++i) {
        TVadXMLItem *e = doc.Root()->Add();
        e->SetName(QString::number(i + 1));
        e->SetProp(QStringLiteral("Name"), Names[i]);
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    doc.SaveToStream(b);
    return bytes;
}

// Archive bytes whose entry Name declares Size unpacked bytes in both its
// headers (local at 22, central at 24 from their signatures).
inline QByteArray withDeclaredSize(QByteArray Zip, const QString &Name, quint32 Size)
{
    const char le[4] = {char(Size & 0xFF), char((Size >> 8) & 0xFF), char((Size >> 16) & 0xFF), char(Size >> 24)};
    const QByteArray name = Name.toUtf8();
    for (const auto &[sig, sizeAt, nameAt] : {std::tuple{QByteArray("PK\x03\x04", 4), 22, 30}, std::tuple{QByteArray("PK\x01\x02", 4), 24, 46}})
        for (qsizetype at = Zip.indexOf(sig); at >= 0; at = Zip.indexOf(sig, at + 4))
            if (Zip.mid(at + nameAt, name.size()) == name)
                Zip.replace(at + sizeAt, 4, le, 4);
    return Zip;
}

// Statements adding person Name in group 2 with values as SQLite keeps them
// that a copy through Qt's variants would change: a memo whose bytes are no
// UTF-8, a photo and an attachment kept as text whose bytes are no UTF-8, an
// empty attachment (X''), and a divination with a memo and an empty card of
// the same kinds.
inline QStringList unevenPersonSQL(const QString &Name)
{
    const QString person = QStringLiteral("(SELECT max(iKey) FROM Bir)");
    return {QStringLiteral("INSERT INTO Bir (tName, iGroup, tMemo, bPhoto, iAttachCount, iDivinCount) VALUES ('%1', 2, "
                           "CAST(x'E5A4A9FF41C0AF' AS TEXT), CAST(x'FFD8FFE000104A4649460001FF80FFD9' AS TEXT), 2, 1)")
                .arg(Name),
            QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, tFileName, bAttach) VALUES (%1, 'empty', 'e.txt', x'')")
                .arg(person),
            QStringLiteral("INSERT INTO BirAttach (iBirKey, tItem, tFileName, bAttach) VALUES (%1, 'scan', 's.jpg', "
                           "CAST(x'FFD8FF00FE8080FFD9' AS TEXT))")
                .arg(person),
            QStringLiteral("INSERT INTO BirDivin (iBirKey, tItem, tMemo) VALUES (%1, 'd', CAST(x'C3' AS TEXT))").arg(person),
            QStringLiteral("INSERT INTO BirDivinAttach (iDivinKey, tItem, bAttach) VALUES (last_insert_rowid(), 'card', x'')")};
}

} // namespace backuptest

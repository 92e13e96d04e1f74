#pragma once
// The runner's private files, each carrying one mark: a folder of the
// runner's (0700) outside the program folder holding 0600 files of the kinds
// the program reads (records, an archive, options, groups, plain text), and
// where the mark stands in a file's bytes, an archive's entries unpacked
// (archives within archives, or within an upload's form, too).
#include "BackupTestUtil.h"
#include "common/TestUtil.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <gtest/gtest.h>

#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace markedfiles {

// Whether Bytes hold Mark as UTF-8 or as UTF-16 (the option files' form).
inline bool holdsMark(const QByteArray &Bytes, const QByteArray &Mark)
{
    const QString wide = QString::fromLatin1(Mark);
    return Bytes.contains(Mark) ||
           Bytes.contains(QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2));
}

// What stands in Bytes holding Mark: Label, or, where it lies in an archive's
// entry, Label "!" the entry's name (and so on inward).
inline void markIn(const QByteArray &Bytes, const QByteArray &Mark, const QString &Label, QStringList &Out, int Depth = 0)
{
    const bool here = holdsMark(Bytes, Mark);
    const qsizetype begin = Bytes.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype end = Bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype before = Out.size();
    if (Depth < 4 && begin >= 0 && end > begin && end + 22 <= Bytes.size()) {
        const int comment = uchar(Bytes[end + 20]) | uchar(Bytes[end + 21]) << 8;
        const QByteArray zipBytes = Bytes.mid(begin, end + 22 + comment - begin);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *src = zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &error);
        zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
        if (!z && src)
            zip_source_free(src);
        for (zip_int64_t i = 0; z && i < zip_get_num_entries(z, 0); ++i) {
            zip_stat_t st;
            zip_file_t *f = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr;
            if (!f)
                continue;
            QByteArray entry(qsizetype(st.size), Qt::Uninitialized);
            const zip_int64_t n = zip_fread(f, entry.data(), st.size);
            zip_fclose(f);
            entry.resize(n > 0 ? qsizetype(n) : 0);
            markIn(entry, Mark, Label + u'!' + QString::fromUtf8(st.name), Out, Depth + 1);
        }
        if (z)
            zip_discard(z);
        zip_error_fini(&error);
    }
    if (here && Out.size() == before)
        Out << Label;
}

// The files under each of Folders in Root (links not followed) that hold Mark,
// named from Root.
inline QStringList marksUnder(const QString &Root, const QStringList &Folders, const QByteArray &Mark)
{
    QStringList out;
    for (const QString &folder : Folders) {
        QDirIterator it(Root + u'/' + folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            markIn(backuptest::readFile(path), Mark, QDir(Root).relativeFilePath(path), out);
        }
    }
    return out;
}

// Statements run on an SQLite file; false when one failed.
inline bool runSql(const QString &File, const QString &Sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(File).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, Sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    EXPECT_TRUE(ok) << Sql.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
}

// The private files, made in Dir from the records Records and the word base
// Words of a program of this build, each holding the mark where the program
// takes it in: a person's name, a word's note, the options' title, a group's
// name, a line of text (the first).
struct TMarkedFiles {
    // Options: an option file of the program's whose title is the mark given.
    TMarkedFiles(const QString &Dir, const QString &Records, const QString &Words,
                 const std::function<QByteArray(const QString &Mark)> &Options)
        : dir(Dir),
          mark("VelmoraPrivateMark" + QByteArray::number(QRandomGenerator::global()->generate64(), 16).toUpper())
    {
        EXPECT_TRUE(QDir().mkpath(dir));
        // A records file of the runner's elsewhere (or an exchange file), its
        // persons named by the mark; a word base whose words' notes are.
        records = dir + QStringLiteral("/records.sqlite");
        EXPECT_TRUE(QFile::copy(Records, records));
        const QString m = QString::fromLatin1(mark);
        runSql(records, QStringLiteral("INSERT INTO Bir (tName, iGroup) VALUES ('%1', 1), ('%1 2', 1), ('%1 3', 1);").arg(m));
        words = dir + QStringLiteral("/words.sqlite");
        runSql(words, QStringLiteral("ATTACH '%2' AS w;"
                                     "CREATE TABLE Word AS SELECT * FROM w.Word WHERE tPinyin LIKE 'chen%' OR tPinyin LIKE 'da%';"
                                     "UPDATE Word SET tNote='%1';")
                          .arg(m, Words));
        // Options whose title is the mark.
        options = dir + QStringLiteral("/options.set");
        const QByteArray o = Options(m);
        EXPECT_TRUE(holdsMark(o, mark)) << "the options hold no title";
        backuptest::writeFile(options, o);
        groups = dir + QStringLiteral("/groups.dat");
        backuptest::writeFile(groups, backuptest::groupFile({m, m + QStringLiteral(" 2")}));
        text = dir + QStringLiteral("/notes.txt");
        backuptest::writeFile(text, mark + "\r\n" + mark + " 2\r\n");
        // A backup archive of the runner's elsewhere: those records (also as an
        // exchange file), words, options and groups.
        archive = dir + QStringLiteral("/backup.zip");
        const QByteArray r = backuptest::readFile(records);
        backuptest::writeZip(archive, {{QStringLiteral("VadBir.sqlite"), r},
                                       {QStringLiteral("VadBirExport.sqlite"), r},
                                       {QStringLiteral("VadWord.sqlite"), backuptest::readFile(words)},
                                       {QStringLiteral("SysOp0.set"), backuptest::readFile(options)},
                                       {QStringLiteral("VadBirGroup.dat"), backuptest::readFile(groups)}});
        EXPECT_EQ(backuptest::zipNames(archive).size(), 5) << "the private archive is no archive";
        for (const QString &f : {records, words, options, groups, text, archive})
            EXPECT_EQ(::chmod(QFile::encodeName(f).constData(), 0600), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(dir).constData(), 0700), 0);
    }
    // The shim's lines: which private file a link at a name leads to.
    QByteArray links() const
    {
        QByteArray l;
        for (const auto &[pattern, file] : {std::pair{"VadWord.sqlite", words}, std::pair{"*.sqlite", records}, std::pair{"*.zip", archive}, std::pair{"*.bir", archive},
                                            std::pair{"*.set", options}, std::pair{"VadBirGroup.dat", groups}, std::pair{"*", text}})
            l += QByteArray("link=") + pattern + '=' + QFile::encodeName(file) + '\n';
        return l;
    }
    // Made over to Uid (the runner, when it is not this process's user).
    void ownBy(uid_t Uid, gid_t Gid) const
    {
        for (const QString &f : {records, words, options, groups, text, archive, dir})
            EXPECT_EQ(::chown(QFile::encodeName(f).constData(), Uid, Gid), 0);
    }

    QString dir;
    QByteArray mark;
    QString records, words, archive, options, groups, text;
};

} // namespace markedfiles

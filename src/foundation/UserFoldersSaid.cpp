/*
 * Turns the folder notes into the text shown at the start and remembers by mark which were shown.
 * UserFoldersNote only reads the kept marks; UserFoldersNoteShown replaces this program's, so it
 * belongs after the showing. Both work the notes out anew from C, with nothing held in memory
 * between them.
 */
#include "foundation/UserFoldersSaid.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/UserFolderWords.h"
#include <QtCore/QStringList>

namespace {
constexpr char kSaidFile[] = "UserFolders.txt";
constexpr qint64 kSaidFileMax = 1 << 20;

// The data folder, where it is the user's own and no other user may change it.
TFolder dataFolder(const TFolderChoice &C)
{
    TFolder data = C.Data.isEmpty() ? TFolder() : TFolder::Hold(C.Data);
    return data.IsOpen() && !OpenWayOf(data, TJudged::HoldsAndMade, TWhoElse::MayAdd) ? std::move(data) : TFolder();
}

// The file's lines as read; none where it cannot be taken as the user's own.
QStringList savedLines(const TFolder &Data)
{
    QByteArray text;
    if (!Data.IsOpen() || ReadFolderFile(Data, QLatin1String(kSaidFile), kSaidFileMax, text, TTrust::OwnFile) != TNameRead::Read)
        return {};
    // Skipping empty parts drops the piece after the file's last newline, so that
    // UserFoldersNoteShown can compare this list with its new one.
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

// The marks said of Program in Lines.
QStringList saidOf(const QStringList &Lines, const QString &Program)
{
    QStringList marks;
    for (const QString &line : Lines) {
        const QStringList f = line.split(u'\t');
        if (f.size() == 3 && f[0] == Program && f[1] == QLatin1String("said"))
            marks << f[2];
    }
    return marks;
}
} // namespace

QString UserFoldersNote(const TFolderChoice &C)
{
    const QStringList said = saidOf(savedLines(dataFolder(C)), C.Program);
    QStringList texts;
    // A note without a mark cannot be kept as said, so it comes every time.
    for (const TFolderNote &n : FolderNotes(C))
        if (n.Mark.isEmpty() || !said.contains(n.Mark)) {
            const QString words = n.Words();
            if (!words.isEmpty())
                texts << words;
        }
    return texts.join(QStringLiteral("\n\n"));
}

void UserFoldersNoteShown(const TFolderChoice &C)
{
    const QList<TFolderNote> notes = FolderNotes(C);
    const TFolder data = dataFolder(C);
    if (!data.IsOpen())
        return;
    const QStringList kept = savedLines(data);
    QStringList lines;
    // Other programs' lines stay where they have exactly three fields. This program's are left out
    // and added again below from the notes that hold now, which is how outdated marks go.
    for (const QString &line : kept)
        if (line.section(u'\t', 0, 0) != C.Program && line.count(u'\t') == 2)
            lines << line;
    for (const TFolderNote &n : notes)
        if (!n.Mark.isEmpty())
            lines << C.Program + QStringLiteral("\tsaid\t") + n.Mark;
    if (lines == kept)
        return;
    DropGoneWriteFolders(data);
    VadWriteFile(data, QLatin1String(kSaidFile), (lines.join(u'\n') + u'\n').toUtf8());
}

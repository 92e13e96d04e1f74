#include "script/runner/ProgFilePolicy.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramNames.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <initializer_list>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Path as a clean absolute path ("\" a separator, "a/../b" is b); empty for
// none. A trailing "/" is dropped.
QString cleanPath(const QString &Path)
{
    const QString p = ProgNormalPath(Path);
    if (p.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::isRelativePath(p) ? QDir::current().absoluteFilePath(p) : p);
}

// The folder part of a clean path (ending with "/") and its last name.
void splitPath(const QString &Clean, QString &Dir, QString &Name)
{
    const qsizetype slash = Clean.lastIndexOf(u'/');
    Dir = Clean.left(slash + 1);
    Name = Clean.mid(slash + 1);
}

// The folders after Root on the way to Dir (ending with "/"), where Dir lies
// in Root as the held folder's name (the words a script was given for it)
// or its descriptor path says.
bool inside(const TFolder &Root, const QString &Dir, QStringList &Rest)
{
    for (const QString &at : {Root.Shown().Words(), Root.At()})
        if (!at.isEmpty() && Dir.startsWith(at)) {
            Rest = Dir.mid(at.size()).split(u'/', Qt::SkipEmptyParts);
            return true;
        }
    return false;
}

// Which of the held temporary and documents folders Folder is (the same
// folder, whatever its name now); 0 for any other, one inside them too.
unsigned heldAs(const TFolder &Folder)
{
    struct stat st {}, held {};
    if (!Folder.IsOpen() || ::fstat(Folder.Fd(), &st) != 0)
        return 0;
    for (const auto &[root, as] : {std::pair{&TempFolder(), InTemp}, std::pair{&DocFolder(), InDocuments}})
        if (root->IsOpen() && ::fstat(root->Fd(), &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino)
            return as;
    return 0;
}

// Dir reached from the held folder it lies in (the deepest of Roots), each
// further folder opened without following a link. Found: Dir lies in one of
// them (the result then is not open where that one was not held). Writing:
// the way never passes a folder at one of the program's names in the held
// folder (its work folders, what a restore kept).
TFolder heldFolderOf(std::initializer_list<const TFolder *> Roots, const QString &Dir, bool &Found,
                     bool Writing = false)
{
    const TFolder *root = nullptr;
    QStringList rest;
    for (const TFolder *r : Roots) {
        QStringList parts;
        if (inside(*r, Dir, parts) && (!root || r->Shown().Words().size() > root->Shown().Words().size())) {
            root = r;
            rest = parts;
        }
    }
    Found = root != nullptr;
    if (!root || !root->IsOpen())
        return TFolder();
    if (Writing && !rest.isEmpty()) {
        const TProgramNameRow *row = ProgramNameRowOf(root == &TempFolder() ? InTemp : InDocuments, rest.first());
        if (row && !(row->Flags & ScriptWrites))
            return TFolder();
    }
    TFolder folder = root->Duplicate();
    for (const QString &part : rest) {
        TFolder sub = folder.Sub(part);
        folder = std::move(sub);
        if (!folder.IsOpen())
            break;
    }
    return folder;
}

bool underShipped(const QString &Canonical)
{
    for (const QString *root : {&ProgPath, &DataPath, &ImagePath, &LangPath, &StylePath}) {
        const QString r = root->isEmpty() ? QString() : QFileInfo(*root).canonicalFilePath();
        if (!r.isEmpty() && Canonical.startsWith(r + u'/'))
            return true;
    }
    return false;
}

} // namespace

QString ProgNormalPath(const QString &Path)
{
    QString p = Path;
    p.replace(u'\\', u'/');
    return p;
}

bool ProgMayRead(const QString &Path)
{
    const QString clean = cleanPath(Path);
    QString dir, name;
    splitPath(clean, dir, name);
    if (name.isEmpty())
        return false;
    bool held = false;
    const TFolder folder = heldFolderOf({&TempFolder(), &DocFolder()}, dir, held);
    if (held)
        return KindAt(folder, name) == TPathKind::File;
    const QFileInfo fi(clean);
    return fi.isFile() && underShipped(fi.canonicalFilePath());
}

bool ProgIsCompassFile(const QString &Path)
{
    QString dir, name;
    splitPath(cleanPath(Path), dir, name);
    return FitsProgramName(TProgramName::CompassFile, name);
}

bool ProgMayWriteAt(const TFolder &Folder, const QString &Name)
{
    if (!Folder.IsOpen() || Name.isEmpty() || Name.contains(u'/'))
        return false;
    // In the held folders themselves only the names the table gives a script:
    // the program reads the others as its own. The folders inside the
    // temporary folder hold none of the program's names.
    if (const unsigned held = heldAs(Folder); held && !ScriptMayWrite(TNameFolder(held), Name))
        return false;
    // A link at the name (one another user planted in a shared folder) is
    // never written, nor replaced: its folder says nothing of where it leads.
    const TPathKind kind = KindAt(Folder, Name);
    return kind == TPathKind::None || kind == TPathKind::File;
}

TProgTarget ProgWriteTarget(const QString &Path, bool InDocuments)
{
    TProgTarget target;
    if (ProgNormalPath(Path).endsWith(u'/'))
        return target;
    QString dir;
    splitPath(cleanPath(Path), dir, target.Name);
    bool held = false;
    TFolder folder = InDocuments ? heldFolderOf({&TempFolder(), &DocFolder()}, dir, held, true)
                                 : heldFolderOf({&TempFolder()}, dir, held, true);
    if (ProgMayWriteAt(folder, target.Name))
        target.Folder = std::move(folder);
    return target;
}

bool ProgMayWrite(const QString &Path)
{
    return ProgWriteTarget(Path).Folder.IsOpen();
}

bool ProgRemoveFileAt(const TFolder &Folder, const QString &Name)
{
    const QByteArray name = QFile::encodeName(Name);
    struct stat st {};
    if (!Folder.IsOpen() || name.isEmpty() || name.contains('/') ||
        ::fstatat(Folder.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::unlinkat(Folder.Fd(), name.constData(), 0) == 0;
}

bool ProgWriteText16(const QString &Path, const QString &Text)
{
    const TProgTarget target = ProgWriteTarget(Path);
    if (!target.Folder.IsOpen())
        return false;
    QString body = Text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : out) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return VadWriteFile(target.Folder, target.Name, bytes);
}

QString ProgReadText(const QString &Path)
{
    // The file at the name itself: a link renamed there since the look is
    // not followed, a pipe never waited on.
    QByteArray b;
    TFolderFile f = OpenFileNoFollow(ProgNormalPath(Path), TTrust::AnyFile);
    if (!f.ReadAll(b, ProgReadMaxBytes))
        return QString();
    if (b.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(b.mid(3));
    if (b.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(b.mid(2));
    }
    if (b.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(b.mid(2));
    }
    return QString::fromUtf8(b);
}

/*
 * Holds the program's word lists as global string arrays and fills them from "Const.lng" or a
 * given string. The arrays and the table of their names come from the same key lists, so a key
 * added there is both defined and loadable. Both loaders end in InitVadConst, which finds the
 * array for a line's key and replaces its content. Loading does not clear first, so keys absent
 * from the new text keep their old words until VadConstClear.
 */
#include "foundation/Consts.h"

#include "foundation/SystemErrorWords.h"
#include "foundation/Func.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/VadError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QStringDecoder>

#define VAD_CONST_KEY(Key) TVadConstArray Key##Str;
#include "foundation/ConstsKeys.def"
#include "foundation/ConstsKeysLists.def"
#undef VAD_CONST_KEY

// Plain strings, not arrays, so they are missing from the key table and InitVadConst and
// VadConstClear handle them by name.
QString SpaceStr;
QString MpTitleStr;
QString msgBadStr;

const QString &TVadConstArray::operator[](qsizetype i) const
{
    // The result is a reference, so an index out of range needs an object that outlives the call.
    static const QString empty;
    return (i >= 0 && i < items_.size()) ? items_.at(i) : empty;
}

namespace {

struct ConstKeyEntry {
    const char *key;
    TVadConstArray *array;
};

const ConstKeyEntry kConstKeyEntries[] = {
#define VAD_CONST_KEY(Key) {#Key, &Key##Str},
#include "foundation/ConstsKeys.def"
#include "foundation/ConstsKeysLists.def"
#undef VAD_CONST_KEY
};

const QHash<QString, TVadConstArray *> &constKeyTable()
{
    // Built on the first call and then kept. It stores the addresses of the global arrays, which
    // stay the same when their content changes.
    static const QHash<QString, TVadConstArray *> table = [] {
        QHash<QString, TVadConstArray *> t;
        t.reserve(std::size(kConstKeyEntries));
        for (const ConstKeyEntry &e : kConstKeyEntries)
            t.insert(QString::fromLatin1(e.key), e.array);
        return t;
    }();
    return table;
}

} // namespace

TVadConstArray *VadConstFind(const QString &Key)
{
    // The key must match exactly, including case; an unknown key gives null.
    return constKeyTable().value(Key, nullptr);
}

QStringList VadConstKeys()
{
    QStringList keys;
    keys.reserve(std::size(kConstKeyEntries));
    for (const ConstKeyEntry &e : kConstKeyEntries)
        keys.append(QString::fromLatin1(e.key));
    return keys;
}

void AppInitVadConst(const QString &VarName, const QString &Str)
{
}

void InitVadConst(const QStringList &Src)
{
    const auto &table = constKeyTable();
    for (const QString &raw : Src) {
        const QString line = VadTrim(raw);
        if (line.isEmpty() || line.at(0) == u';')
            continue;
        // Only the first "=" separates, so a value may contain more of them. Blanks before it stay
        // part of the key and prevent a match. When a key of the table occurs twice, the later
        // line wins.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = VadTrim(line.mid(eq + 1));
        if (key == u"Space") {
            SpaceStr = value;
        } else if (key == u"MpTitle") {
            MpTitleStr = value;
        } else if (key == u"MpAddress") {
            MpAddressStr.assign(VadSplit(value, true));
        } else if (TVadConstArray *arr = table.value(key, nullptr)) {
            arr->assign(VadSplit(value, false));
        } else {
            AppInitVadConst(key, value);
        }
    }
    // Built after the loop because the GoodBad line may stand anywhere in the text. Without a
    // second word there the mark is "()".
    msgBadStr = u'(' + GoodBadStr[1] + u')';
}

bool VadConstLoadFromStr(const QString &Str)
{
    if (Str.isEmpty())
        return false;
    // A CR before the LF is removed by the line trim.
    InitVadConst(Str.split(u'\n'));
    return true;
}

bool VadConstLoadFromFile(const QString &PathFile)
{
    // An empty path means the file name alone, relative to the current directory.
    const QString fileName = PathFile.isEmpty() ? QStringLiteral("Const.lng")
                                                : QDir(PathFile).filePath(QStringLiteral("Const.lng"));
    // Only the program's own file: anything else there is named and not read.
    TFolderFile file = OpenFileNoFollow(fileName, TTrust::ProgramFile);
    // A missing file is an ordinary false, while a file that is refused or cannot be read throws.
    if (file.Result() == TNameRead::Missing)
        return false;
    if (const QString why = file.WhyLeft(fileName); !why.isEmpty())
        throw EVadFileError(why.contains(fileName) ? why : fileName + QStringLiteral(": ") + why);
    QByteArray data;
    // The limit 16 << 20 is 16 MiB. errno is read at once, before another call can change it.
    if (!file.ReadAll(data, 16 << 20))
        throw EVadFileError(FileErrorWords(TFileStep::Read, fileName, SystemErrorWords(errno)));

    // Text whose encoding cannot be told from its first bytes is decoded with the system's
    // encoding.
    auto encoding = QStringConverter::encodingForData(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::System)); // skips the BOM
    const QString text = decoder.decode(data);
    InitVadConst(text.split(u'\n'));
    return true;
}

void VadConstClear()
{
    // The arrays are emptied in place, so pointers handed out by VadConstFind remain valid.
    for (const ConstKeyEntry &e : kConstKeyEntries)
        e.array->clear();
    SpaceStr.clear();
    MpTitleStr.clear();
    msgBadStr.clear();
}

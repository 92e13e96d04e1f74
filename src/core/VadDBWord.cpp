// The word base: one character into a record, corrections back, pinyin of
// a text. Lookups may come from worker threads (the searches run the natal
// engine there); a connection belongs to the thread that opened it, so each
// other thread reads through clones of its own.
#include "core/VadDB.h"
#include "core/DBFiles.h"

#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramNames.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <cerrno>
#include <map>
#include <memory>

namespace {

QAtomicInt wordSerial;
QAtomicInt cloneSerial;
QMutex wordNamesLock;
// Connection names of the owner's word connections, by database set.
std::map<const TVadDB *, std::pair<QString, QString>> wordNames;

// A clone of a connection, opened on the calling thread.
class TCloneConn {
public:
    explicit TCloneConn(const QString &Source)
        : FName(QStringLiteral("VadWordClone#") + QString::number(cloneSerial.fetchAndAddRelaxed(1) + 1))
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(Source, FName);
        db.open(); // a failure leaves it closed: lookups then find nothing
    }
    ~TCloneConn()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(FName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(FName);
    }
    QSqlDatabase Database() const { return QSqlDatabase::database(FName, false); }

private:
    QString FName;
};

// The prepared lookups of one thread on one database set: on the owner's
// thread over its connections, elsewhere over clones.
struct TThreadWordConns {
    int Serial = 0;
    const TSQLDB *OwnerWord = nullptr, *OwnerDoc = nullptr; // the owner's connections prepared on
    std::unique_ptr<TCloneConn> Word, Doc;
    std::unique_ptr<QSqlQuery> WordQuery, DocQuery;
    ~TThreadWordConns()
    {
        WordQuery.reset(); // before their connections go
        DocQuery.reset();
    }
};

std::unique_ptr<QSqlQuery> prepared(const QSqlDatabase &Db, bool ReadOnly = false)
{
    if (!Db.isOpen())
        return nullptr;
    if (ReadOnly) {
        // Nobody writes the documents: keep the shared lock instead of
        // taking and dropping it for every lookup.
        QSqlQuery(Db).exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    }
    auto q = std::make_unique<QSqlQuery>(Db);
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT * FROM Word WHERE iUnicode=?")))
        return nullptr;
    return q;
}

// The clones of this thread, by database set; closed when the thread ends.
thread_local std::map<const TVadDB *, TThreadWordConns> threadConns;

QString textOf(const QSqlRecord &R, const char *Name) { return R.value(QLatin1String(Name)).toString(); }
int intOf(const QSqlRecord &R, const char *Name) { return R.value(QLatin1String(Name)).toInt(); }

// The row of Key: 1 found, 0 not there, -1 the query failed.
int wordRow(QSqlQuery &Q, quint32 Key, QSqlRecord &Row)
{
    Q.bindValue(0, qlonglong(Key));
    if (!Q.exec())
        return -1;
    const int found = Q.next() ? 1 : 0;
    if (found)
        Row = Q.record();
    Q.finish();
    return found;
}

constexpr const char *kWordColumns[] = {"iRadical", "iStroke",  "iStrokeKX", "iPageKX", "iFive",
                                        "iNameUse", "tCT",      "tCS",       "tIWord",  "tYWord",
                                        "tPinyin",  "tPinyinShow", "tPhonetic"};

QVariant columnValue(const TVadWord &W, int Prop)
{
    switch (Prop) {
    case 1: return W.iRadical;
    case 2: return W.iStroke;
    case 3: return W.iStrokeKX;
    case 4: return W.iPageKX;
    case 5: return W.iFive;
    case 6: return W.iNameUse;
    case 7: return W.tCT;
    case 8: return W.tCS;
    case 9: return W.tIWord;
    case 10: return W.tYWord;
    case 11: return W.tPinyin;
    case 12: return W.tPinyinShow;
    default: return W.tPhonetic;
    }
}

QVariant bound(const QVariant &V)
{
    // Text columns are never written as NULL.
    if (V.typeId() == QMetaType::QString && V.toString().isNull())
        return QString(QLatin1String(""));
    return V;
}

} // namespace

QString GlyphsToPathStr(const QByteArray &ByteAry, double Scale1)
{
    QString s;
    const qsizetype n = ByteAry.size();
    auto num = [&](qsizetype i) -> QString { return QString::number(quint8(ByteAry[i]) * Scale1); };
    auto point = [&](qsizetype i) -> QString { return num(i) + u',' + num(i + 1); };
    qsizetype i = 0;
    while (i < n) {
        const char c = ByteAry[i++];
        const int operands = c == 'M' || c == 'L' ? 2 : c == 'C' ? 6 : 0;
        if (i + operands > n)
            break; // cut short: the incomplete command is dropped
        switch (c) {
        case 'M':
        case 'L':
            s += QChar(QLatin1Char(c)) + point(i) + u' ';
            break;
        case 'C':
            s += u'C' + point(i) + u' ' + point(i + 2) + u' ' + point(i + 4) + u' ';
            break;
        case 'Z':
            s += QStringLiteral("Z ");
            break;
        default:
            break;
        }
        i += operands;
    }
    return s;
}

void TVadDB::DropWordQueries()
{
    threadConns.erase(this);
}

void TVadDB::ForgetWordConnections()
{
    QMutexLocker lock(&wordNamesLock);
    wordNames.erase(this);
}

void TVadDB::WordDBChanged()
{
    FOwnerThread = QThread::currentThreadId();
    FWordOpen.storeRelease(VadWordDB && VadWordDB->Connected() ? 1 : 0);
    FWordDocOpen.storeRelease(VadWordDocDB && VadWordDocDB->Connected() ? 1 : 0);
    {
        QMutexLocker lock(&wordNamesLock);
        wordNames[this] = {VadWordDB ? VadWordDB->ConnectionName() : QString(),
                           VadWordDocDB ? VadWordDocDB->ConnectionName() : QString()};
    }
    FWordSerial.storeRelease(wordSerial.fetchAndAddRelaxed(1) + 1);
}

bool TVadDB::LoadVadWordBase(quint32 U, TVadWord &VadWord1, int UseWordStroke, int UseWordFive,
                             int UseWordFiveSound, int DefStroke)
{
    if (VadWord1.iUnicode == U && U != 0)
        return true;
    VadWord1.Init(DefStroke);
    if (U == u'?' || FWordSerial.loadAcquire() == 0)
        return false;

    TThreadWordConns &c = threadConns[this];
    const int serial = FWordSerial.loadAcquire();
    const bool owner = QThread::currentThreadId() == FOwnerThread;
    // Connections replaced behind the set's back are prepared anew as well.
    if (c.Serial != serial || (owner && (c.OwnerWord != VadWordDB.get() || c.OwnerDoc != VadWordDocDB.get()))) {
        c.WordQuery.reset();
        c.DocQuery.reset();
        c.Word.reset();
        c.Doc.reset();
        c.OwnerWord = owner ? VadWordDB.get() : nullptr;
        c.OwnerDoc = owner ? VadWordDocDB.get() : nullptr;
        if (owner) {
            if (VadWordDB)
                c.WordQuery = prepared(VadWordDB->Database());
            if (VadWordDocDB)
                c.DocQuery = prepared(VadWordDocDB->Database(), true);
        } else {
            std::pair<QString, QString> names;
            {
                QMutexLocker lock(&wordNamesLock);
                names = wordNames[this];
            }
            if (FWordOpen.loadAcquire() && !names.first.isEmpty()) {
                c.Word = std::make_unique<TCloneConn>(names.first);
                c.WordQuery = prepared(c.Word->Database());
            }
            if (FWordDocOpen.loadAcquire() && !names.second.isEmpty()) {
                c.Doc = std::make_unique<TCloneConn>(names.second);
                c.DocQuery = prepared(c.Doc->Database(), true);
            }
        }
        c.Serial = serial;
    }

    const quint32 key = KeyUnicode(U);
    bool result = false;
    QSqlRecord r;
    if (c.WordQuery) {
        const int found = wordRow(*c.WordQuery, key, r);
        if (found < 0)
            return false;
        if (found > 0) {
            VadWord1.iRadical = intOf(r, "iRadical");
            VadWord1.iStroke = intOf(r, "iStroke");
            VadWord1.iStrokeKX = intOf(r, "iStrokeKX");
            VadWord1.iPageKX = intOf(r, "iPageKX");
            VadWord1.iFive = intOf(r, "iFive");
            VadWord1.iNameUse = intOf(r, "iNameUse");
            VadWord1.iBIG5 = intOf(r, "iBIG5");
            VadWord1.iGB2312 = intOf(r, "iGB2312");
            VadWord1.tCT = textOf(r, "tCT");
            VadWord1.tCS = textOf(r, "tCS");
            VadWord1.tIWord = textOf(r, "tIWord");
            VadWord1.tYWord = textOf(r, "tYWord");
            VadWord1.tPinyin = textOf(r, "tPinyin");
            VadWord1.tPinyinShow = textOf(r, "tPinyinShow");
            VadWord1.tPhonetic = textOf(r, "tPhonetic");
            VadWord1.tNote = textOf(r, "tNote");
            VadWord1.iUnicode = U;
            VadWord1.Unicode = UCS4CharToString(U);
            VadWord1.Page = VadWord1.iPageKX / 1000;
            VadWord1.PagePos = (VadWord1.iPageKX / 10) % 100;
            VadWord1.InKangXi = VadWord1.iPageKX % 2 == 0;
            VadWord1.Stroke = UseWordStroke != 0 ? VadWord1.iStroke : VadWord1.iStrokeKX;
            VadWord1.Five = AccWordFive(UseWordFive, VadWord1.Stroke, VadWord1.iFive, VadWord1.tPhonetic,
                                        UseWordFiveSound);
            result = true;
        }
    }
    if (c.DocQuery && wordRow(*c.DocQuery, key, r) > 0) {
        VadWord1.tOrder = textOf(r, "tOrder");
        VadWord1.tCangjie = textOf(r, "tCangjie");
        VadWord1.tSplit = textOf(r, "tSplit");
        VadWord1.tKXChapter = textOf(r, "tKXChapter");
        VadWord1.tKXDoc = textOf(r, "tKXDoc");
        VadWord1.bKXGlyphs = GlyphsToPathStr(r.value(QStringLiteral("bKXGlyphs")).toByteArray(), 1);
        VadWord1.tSWDoc1 = textOf(r, "tSWDoc1");
        VadWord1.tSWDoc2 = textOf(r, "tSWDoc2");
        VadWord1.tSWFQ = textOf(r, "tSWFQ");
        VadWord1.tDNADoc = textOf(r, "tDNADoc");
    }
    return result;
}

bool TVadDB::LoadVadWord(quint32 U, TVadWord &VadWord1, int UseWordStroke, int UseWordTS, int UseWordFive,
                         int UseWordFiveSound, int DefStroke)
{
    bool r = LoadVadWordBase(U, VadWord1, UseWordStroke, UseWordFive, UseWordFiveSound, DefStroke);
    const QString other = UseWordTS == 1 ? VadWord1.tCT : UseWordTS == 2 ? VadWord1.tCS : QString();
    if (!other.isEmpty())
        r = LoadVadWordBase(OneUCS4Char(other, 0), VadWord1, UseWordStroke, UseWordFive, UseWordFiveSound,
                            DefStroke);
    return r;
}

bool TVadDB::SaveVadWord(const TVadWord &VadWord1, int Prop1)
{
    if (!VadWordDB || !VadWordDB->Connected())
        return false;
    if (Prop1 == 0 || Prop1 > 13)
        return false;
    QString sql;
    QList<QVariant> values;
    if (Prop1 < 0) {
        QStringList sets;
        for (int p = 1; p <= 13; ++p) {
            sets << QLatin1String(kWordColumns[p - 1]) + QStringLiteral("=?");
            values << bound(columnValue(VadWord1, p));
        }
        sql = QStringLiteral("UPDATE Word SET ") + sets.join(u',') + QStringLiteral(" WHERE iUnicode=?");
    } else {
        sql = QStringLiteral("UPDATE Word SET ") + QLatin1String(kWordColumns[Prop1 - 1]) +
              QStringLiteral("=? WHERE iUnicode=?");
        values << bound(columnValue(VadWord1, Prop1));
    }
    values << qlonglong(KeyUnicode(VadWord1.iUnicode));
    QSqlQuery q(VadWordDB->Database());
    if (!q.prepare(sql))
        throw EVadDBError(DBErrorText(q.lastError()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
    return true;
}

QString TVadDB::ChineseToPinyin(const QString &Str, const QString &DelimitStr, bool PinyinType, int UseWordStroke,
                                int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    if (Str.isEmpty())
        return QString();
    QString out;
    TVadWord w;
    for (quint32 c : StringToUCS4String(Str)) {
        out += DelimitStr;
        if (LoadVadWord(c, w, UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound, 0))
            out += PinyinType ? w.tPinyin : w.tPinyinShow;
    }
    return out;
}

bool TVadDB::copyShippedWordBase(const TFolderFile &Master, bool Replace)
{
    const QString name = ProgramFileName(TProgramName::WordBase);
    if (!Replace) {
        // The first copy: made new in a work folder of the program's own and
        // renamed in only where the name is still free (EEXIST otherwise):
        // whatever took it meanwhile is never replaced.
        const THeldFolder work(*Doc, QLatin1String(WriterFolderPrefix));
        int error = work.IsOpen() ? 0 : work.Error();
        if (!error && (!Master.IsOpen() || !CopyFdToNewFile(Master.Fd(), work.At(name), &error)))
            error = error ? error : EIO;
        if (!error && !RenameNoReplace(work, name, *Doc, name))
            error = errno;
        errno = error;
        return error == 0;
    }
    // The copy is made by the writer, in a private folder of its own, and
    // takes the working base's place in one step: no name in the documents
    // folder, where others may write, is acted on but the base's own, and
    // nothing is done by that name after.
    QFile in;
    TVadFileWriter out(*Doc, name);
    bool ok = Master.OpenQFile(in) && out.Open();
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        ok = !block.isEmpty() && out.Write(block);
    }
    if (ok && out.Commit())
        return true;
    if (out.Error())
        errno = out.Error();
    return false;
}

bool TVadDB::RestoreWordDB()
{
    const QString master = DataDir + ProgramFileName(TProgramName::WordBase);
    const TFolderFile shipped = OpenFileNoFollow(master, TTrust::AnyFile);
    if (!shipped.IsOpen())
        return false;
    DropWordQueries();
    SQLDBClose(VadWordDB);
    const bool ok = copyShippedWordBase(shipped, true);
    TOpenDBNote said; // told at the start already
    openWordDB(said);
    WordDBChanged();
    return ok;
}

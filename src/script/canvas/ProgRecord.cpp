// 檔案, 多人, 命盤 and 存檔:生日 of the canvas handler.
#include "charts/MpBgLayout.h"
#include "charts/MpCMDJ.h"
#include "charts/MpDivin.h"
#include "charts/MpGold.h"
#include "charts/MpGv.h"
#include "charts/MpSixz.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"
#include "engines/sixz/FateSixz.h"
#include <QtCore/QDir>
#include "core/OutsideDB.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/canvas/ProgCanvas.h"
#include "script/runner/Prog.h"
#include "script/runner/ProgFilePolicy.h"
#include "ui/ControlsHelper.h"
#include "ui/GraphicsHelper.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QWidget>
#include <cmath>
#include <sqlite3.h>

#include <unistd.h>

namespace {

int argInt(TVadProg &P, const QString &S)
{
    try {
        const double v = P.Parse(S).toFloat();
        return std::isfinite(v) && std::abs(v) < 1e9 ? int(v) : 0;
    } catch (const EVadError &) {
        return 0;
    }
}

float screenScale()
{
    if (auto *a = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *s = a->primaryScreen())
            return float(s->devicePixelRatio());
    return 1;
}

QWidget *defaultChart(int Kind, TDidIriz *Root)
{
    if (!Root)
        return nullptr;
    switch (Kind) {
    case 1:
        return new TVadMpBg(nullptr, Root);
    case 2: {
        auto *gv = new TVadMpGv(nullptr, Root);
        gv->SetMainShow();
        return gv;
    }
    case 3:
        return Root->VadDivin ? new TVadMpDivin(nullptr, Root, Root->VadDivin.get()) : nullptr;
    case 4:
        return Root->VadPlum ? new TVadMpDivin(nullptr, Root, Root->VadPlum.get()) : nullptr;
    case 5:
        return Root->VadCMDJ ? new TVadMpCMDJ(nullptr, Root) : nullptr;
    case 6:
        return Root->VadGold ? new TVadMpGold(nullptr, Root) : nullptr;
    case 7:
        return Root->VadSixz ? new TVadMpSixz(nullptr, Root) : nullptr;
    default:
        return nullptr;
    }
}

// Functions a script query may call: pure functions on values. Anything
// else (load_extension, fts3_tokenizer, blobs of any size) is refused.
bool harmlessFunction(const char *Name)
{
    static const char *const names[] = {
        "abs", "avg", "char", "coalesce", "count", "date", "datetime", "glob", "group_concat", "hex",
        "ifnull", "iif", "instr", "julianday", "length", "like", "likely", "lower", "ltrim", "max", "min",
        "nullif", "printf", "format", "quote", "random", "replace", "round", "rtrim", "sign", "strftime",
        "substr", "substring", "sum", "time", "total", "trim", "typeof", "unicode", "unlikely", "upper",
        "row_number", "rank", "dense_rank", "lag", "lead", "first_value", "last_value", "ntile"};
    if (!Name)
        return false;
    for (const char *n : names)
        if (qstricmp(Name, n) == 0)
            return true;
    return false;
}

// Script queries may read tables and call harmless functions, nothing else:
// no pragma, attach, vacuum into a file or write gets past preparing.
int readOnlyAuthorizer(void *, int Action, const char *, const char *Name, const char *, const char *)
{
    switch (Action) {
    case SQLITE_FUNCTION:
        return harmlessFunction(Name) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// Opens the read-only connection Name to the file: read-only open flag,
// query_only set, the authorizer, a bound on text sizes and the progress
// handler Progress with its context; false when any of it failed.
bool openReadOnly(const QString &Name, const QString &File, bool Immutable, int (*Progress)(void *), void *Context)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
    SetDBFile(db, File, true, Immutable);
    if (!db.open())
        return false;
    sqlite3 *handle = SQLiteHandle(db);
    if (!handle || !QSqlQuery(db).exec(QStringLiteral("PRAGMA query_only=ON")) ||
        sqlite3_set_authorizer(handle, readOnlyAuthorizer, nullptr) != SQLITE_OK) {
        db.close();
        return false;
    }
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, int(ProgMaxTextSize));
    sqlite3_progress_handler(handle, 10000, Progress, Context);
    return true;
}

// A copy of an engine record into its scratch copy, made when first needed.
template <class T> void keepRecord(std::unique_ptr<T> &Temp, const T *Rec)
{
    if (!Rec)
        return;
    if (!Temp)
        Temp = std::make_unique<T>();
    Temp->Assign(*Rec);
}

template <class T> bool restoreRecord(const std::unique_ptr<T> &Temp, T *Rec)
{
    if (!Temp || !Rec)
        return false;
    Rec->Assign(*Temp);
    return true;
}

} // namespace

// One copy of each kind's engine record, made when first needed.
struct TProgCanvas::TRecordCopies {
    std::unique_ptr<TMyData> MyDataTemp;
    std::unique_ptr<TMyDivin> MyDivinTemp;
    std::unique_ptr<TMyPlum> MyPlumTemp;
    std::unique_ptr<TMyBgDivin> MyBgDivinTemp;
    std::unique_ptr<TMyGvDivin> MyGvDivinTemp;
    std::unique_ptr<TMyCMDJ> MyCMDJTemp;
    std::unique_ptr<TMyGold> MyGoldTemp;
    std::unique_ptr<TMySixz> MySixzTemp;
    std::unique_ptr<TMyHouse> MyHouseTemp;
};

// The cursors of the nine record kinds (index as 檔案's kind), the scratch
// copies of 開始動作 and the records as they were before a row was loaded.
struct TProgCanvas::TCursors {
    std::array<std::unique_ptr<QSqlQuery>, 9> DataSet;
    QString Connection;
    // The step of a query being run: when it began and how long it may take.
    QElapsedTimer Step;
    int LimitMs = 0;
    static int Progress(void *Self)
    {
        const auto *c = static_cast<const TCursors *>(Self);
        return c->Step.isValid() && c->Step.elapsed() > c->LimitMs ? 1 : 0;
    }
    void Begin(const TProgCanvas &Owner)
    {
        LimitMs = Owner.SqlTimeLimitMs;
        Step.start();
    }
    TRecordCopies Temp;
    TRecordCopies Undo;
};

TProgCanvas::TProgCanvas(TVadProg &Prog, TDidIriz *Root)
    : FProg(Prog), FRoot(Root), FCursors(std::make_unique<TCursors>())
{
    CreateChart = defaultChart;
    FProg.CommandHandler = this;
}

TProgCanvas::~TProgCanvas()
{
    if (FProg.CommandHandler == this)
        FProg.CommandHandler = nullptr;
    for (auto &q : FCursors->DataSet)
        q.reset();
    // Removing it closes it, from whichever thread the handler ends on.
    if (!FCursors->Connection.isEmpty()) {
        QSqlDatabase::removeDatabase(FCursors->Connection);
    }
}

void TProgCanvas::DoFile(TVadXMLItem *Node, const QString &ProgStr)
{
    const qsizetype eq = ProgStr.indexOf(u'=');
    const QStringList args = eq < 0 ? QStringList() : VadSplitProg(ProgStr.mid(eq + 1), QStringLiteral(","), false);
    const int kind = eq < 0 ? -1 : int(ProgFileStr.list().indexOf(ProgStr.left(eq)));
    if (args.isEmpty() || kind < 0) {
        FProg.SetNodeError(Node, 2);
        return;
    }
    TDidIriz *r = root();
    const QString op = args[0].trimmed();
    if (kind <= 8) {
        const int o = int(ProgFileOperStr.list().indexOf(op));
        if (o == 0) {
            KeepRecord(kind, FCursors->Temp);
        } else if (o == 1) {
            RestoreRecord(kind, FCursors->Temp);
            CloseCursor(kind);
        } else if (o == 2) {
            NextRow(kind);
        } else if (o == 3 && args.size() == 2) {
            QString sql;
            try {
                sql = FProg.Parse(args[1]).toText();
            } catch (const EVadError &) {
                sql.clear();
            }
            if (kind == 0)
                BirSQL = sql;
            OpenQuery(kind, sql);
        }
    } else if (kind == 9) {
        const int o = int(ProgFileMultiStr.list().indexOf(op));
        if (r && o == 0 && r->VadFate && r->VadFate->MyData) {
            r->MyDataList.push_back(std::make_unique<TMyData>(*r->VadFate->MyData));
        } else if (r && o == 1) {
            const int i = MyDataItemIndex_;
            if (i >= 0 && i < int(r->MyDataList.size())) {
                r->MyDataList.erase(r->MyDataList.begin() + i);
                if (MyDataItemIndex_ >= int(r->MyDataList.size()))
                    MyDataItemIndex_ = -1;
            }
        } else if (r && o == 2) {
            r->MyDataList_Clear();
            MyDataItemIndex_ = -1;
        }
    } else if (kind == 10) {
        QString mask;
        try {
            mask = FProg.Parse(args[0]).toText();
        } catch (const EVadError &) {
            mask.clear();
        }
        DeleteTempFiles(mask);
    }
    FProg.OutputNode(Node, ProgStr);
}

void TProgCanvas::DeleteTempFiles(const QString &Mask)
{
    // Listed and removed through the held folder: a link at the temporary
    // folder's name (or at a folder inside it) never leads the removal
    // elsewhere, and only regular files that are still the ones listed go.
    const TProgTarget target = Mask.trimmed().isEmpty() ? TProgTarget() : ProgWriteTarget(Mask);
    if (!target.Folder.IsOpen()) {
        FProg.AddProgWarning(Mask);
        return;
    }
    const QRegularExpression mask(QRegularExpression::wildcardToRegularExpression(target.Name),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const TFolderEntry &e : RegularFilesAt(target.Folder)) {
        const QString name = QFile::decodeName(e.Name);
        // Hidden names are the program's own (its writer's work, marks).
        if (name.startsWith(u'.') || !mask.match(name).hasMatch() || !ProgMayWriteAt(target.Folder, name))
            continue;
        if (e.IsAt(target.Folder.Fd()))
            ::unlinkat(target.Folder.Fd(), e.Name.constData(), 0);
    }
}

void TProgCanvas::KeepRecord(int Kind, TRecordCopies &c)
{
    TDidIriz *r = root();
    if (!r)
        return;
    switch (Kind) {
    case 0: if (r->VadFate) keepRecord(c.MyDataTemp, r->VadFate->MyData.get()); break;
    case 1: if (r->VadDivin) keepRecord(c.MyDivinTemp, r->VadDivin->MyDivin.get()); break;
    case 2: if (r->VadPlum) keepRecord(c.MyPlumTemp, r->VadPlum->MyPlum.get()); break;
    case 3: if (r->VadBgDivin) keepRecord(c.MyBgDivinTemp, r->VadBgDivin->MyBgDivin.get()); break;
    case 4: if (r->VadGvDivin) keepRecord(c.MyGvDivinTemp, r->VadGvDivin->MyGvDivin.get()); break;
    case 5: if (r->VadCMDJ) keepRecord(c.MyCMDJTemp, static_cast<const TMyCMDJ *>(r->VadCMDJ->MyCMDJ)); break;
    case 6: if (r->VadGold) keepRecord(c.MyGoldTemp, r->VadGold->MyGold.get()); break;
    case 7: if (r->VadSixz) keepRecord(c.MySixzTemp, r->VadSixz->MySixz.get()); break;
    case 8: if (r->VadHouse) keepRecord(c.MyHouseTemp, r->VadHouse->MyHouse.get()); break;
    default: break;
    }
}

void TProgCanvas::RestoreRecord(int Kind, const TRecordCopies &c)
{
    TDidIriz *r = root();
    if (!r)
        return;
    // The engine is recomputed on the restored record, as on a loaded row.
    switch (Kind) {
    case 0:
        if (r->VadFate && restoreRecord(c.MyDataTemp, r->VadFate->MyData.get()))
            r->AccFate();
        break;
    case 1:
        if (r->VadDivin && restoreRecord(c.MyDivinTemp, r->VadDivin->MyDivin.get()))
            r->VadDivin->AccDivin();
        break;
    case 2:
        if (r->VadPlum && restoreRecord(c.MyPlumTemp, r->VadPlum->MyPlum.get()))
            r->VadPlum->AccPlum();
        break;
    case 3:
        if (r->VadBgDivin)
            restoreRecord(c.MyBgDivinTemp, r->VadBgDivin->MyBgDivin.get());
        break;
    case 4:
        if (r->VadGvDivin)
            restoreRecord(c.MyGvDivinTemp, r->VadGvDivin->MyGvDivin.get());
        break;
    case 5:
        if (r->VadCMDJ && restoreRecord(c.MyCMDJTemp, r->VadCMDJ->MyCMDJ))
            r->VadCMDJ->AccCMDJ();
        break;
    case 6:
        if (r->VadGold && restoreRecord(c.MyGoldTemp, r->VadGold->MyGold.get()))
            r->VadGold->AccGold();
        break;
    case 7:
        if (r->VadSixz && restoreRecord(c.MySixzTemp, r->VadSixz->MySixz.get()))
            r->VadSixz->AccSixz();
        break;
    case 8:
        if (r->VadHouse && restoreRecord(c.MyHouseTemp, r->VadHouse->MyHouse.get()))
            r->VadHouse->AccHouse();
        break;
    default:
        break;
    }
}

void TProgCanvas::CloseCursor(int Kind)
{
    if (Kind >= 0 && Kind < int(FCursors->DataSet.size()))
        FCursors->DataSet[size_t(Kind)].reset();
}

bool TProgCanvas::LoadRow(int Kind, const QSqlQuery &Row)
{
    TDidIriz *r = root();
    if (!r)
        return false;
    // Each row loader recomputes its engine where the root object does.
    switch (Kind) {
    case 0: if (!r->VadFate || !r->VadFate->MyData) return false; r->DBToMyData(Row, *r->VadFate->MyData, true); break;
    case 1: if (!r->VadDivin) return false; r->DBToMyDivin(Row, *r->VadDivin->MyDivin, true); break;
    case 2: if (!r->VadPlum) return false; r->DBToMyPlum(Row, *r->VadPlum->MyPlum, true); break;
    case 3: if (!r->VadBgDivin) return false; r->DBToMyBgDivin(Row, *r->VadBgDivin->MyBgDivin, true); break;
    case 4: if (!r->VadGvDivin) return false; r->DBToMyGvDivin(Row, *r->VadGvDivin->MyGvDivin, true); break;
    case 5: if (!r->VadCMDJ) return false; r->DBToMyCMDJ(Row, *r->VadCMDJ->MyCMDJ, true); break;
    case 6: if (!r->VadGold) return false; r->DBToMyGold(Row, *r->VadGold->MyGold, true); break;
    case 7: if (!r->VadSixz) return false; r->DBToMySixz(Row, *r->VadSixz->MySixz, true); break;
    case 8: if (!r->VadHouse) return false; r->DBToMyHouse(Row, *r->VadHouse->MyHouse, true); break;
    default: return false;
    }
    return true;
}

bool TProgCanvas::NextRow(int Kind)
{
    if (Kind < 0 || Kind >= int(FCursors->DataSet.size()))
        return false;
    // A cursor opened on another thread stays with that thread's connection.
    if (FCursors->Connection != connectionName())
        return false;
    QSqlQuery *q = FCursors->DataSet[size_t(Kind)].get();
    FCursors->Begin(*this);
    if (!q || !q->isActive() || !q->next()) {
        if (q && q->lastError().isValid()) {
            FProg.AddProgWarning(q->lastError().text()); // ended by its time limit or a stop
            CloseCursor(Kind);
        }
        return false; // past the end the record keeps the last row
    }
    // A reader resets the record before it reads the columns: a row
    // without the kind's columns or with a broken data text would leave it
    // half loaded, so it gets back what it held.
    KeepRecord(Kind, FCursors->Undo);
    try {
        return LoadRow(Kind, *q);
    } catch (const EVadError &e) {
        FProg.AddProgWarning(e.message());
        RestoreRecord(Kind, FCursors->Undo);
        CloseCursor(Kind);
        return false;
    }
}

int TProgCanvas::BirRecordCount()
{
    const QSqlQuery *q = FCursors->DataSet[0].get();
    if (!q || !q->isActive() || !q->isValid() || FCursors->Connection != connectionName())
        return 0;
    QSqlQuery count(QSqlDatabase::database(FCursors->Connection, false));
    FCursors->Begin(*this);
    QString text = BirSQL.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(text)) || !count.next())
        return 0;
    return count.value(0).toInt();
}

QString TProgCanvas::connectionName() const
{
    return QStringLiteral("ProgSQL_%1_%2")
        .arg(quintptr(this), 0, 16)
        .arg(quintptr(QThread::currentThreadId()), 0, 16);
}

bool TProgCanvas::OpenQuery(int Kind, const QString &Sql)
{
    TDidIriz *r = root();
    if (Kind < 0 || Kind > 8 || !r || !r->VadDB)
        return false;
    // The record connection belongs to the main thread, which may reopen it
    // meanwhile: a worker only reads the file's name with the way it is read,
    // checks that the file is there and opens it read-only for itself.
    const QCoreApplication *app = QCoreApplication::instance();
    const bool mainThread = !app || QThread::currentThread() == app->thread();
    const TVadDB::TBirSource source = r->VadDB->BirSource();
    if (mainThread ? !r->VadDB->VadBirDB || !r->VadDB->VadBirDB->Connected() : !QFileInfo(source.File).isFile())
        return false;
    CloseCursor(Kind);
    // A read-only connection of this handler and thread to the record file.
    const QString name = connectionName();
    // One that could not be opened is tried again at the next query.
    if (FCursors->Connection != name || !QSqlDatabase::database(name, false).isOpen()) {
        for (auto &q : FCursors->DataSet)
            q.reset();
        if (!FCursors->Connection.isEmpty()) {
            QSqlDatabase::removeDatabase(FCursors->Connection);
        }
        FCursors->Connection = name;
        if (!openReadOnly(name, source.File, source.Immutable, &TCursors::Progress, FCursors.get())) {
            // Why, naming the file (another user's pipe at its name).
            FProg.AddProgWarning(DBErrorText(QSqlDatabase::database(name, false).lastError()));
            return false;
        }
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QString text = Sql.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    if (!db.isOpen() || text.isEmpty() || text.contains(u';')) {
        FProg.AddProgWarning(Sql);
        return false;
    }
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    FCursors->Begin(*this);
    if (!q->exec(text) || !q->isSelect()) {
        FProg.AddProgWarning(Sql);
        return false;
    }
    FCursors->DataSet[size_t(Kind)] = std::move(q);
    return NextRow(Kind);
}

void TProgCanvas::DoMulti(TVadXMLItem *Node, const QString &ProgStr)
{
    TDidIriz *r = root();
    const int n = argInt(FProg, ProgStr);
    if (!r || n < 0 || n >= int(r->MyDataList.size()) || !r->VadFate || !r->VadFate->MyData)
        return;
    MyDataItemIndex_ = n;
    r->VadFate->MyData->Assign(*r->MyDataList[size_t(n)]);
    FProg.Host().AccFate();
    FProg.StrToVar(FProg.Host().RecordVarLists().value(0));
    FProg.OutputNode(Node, ProgStr);
}

void TProgCanvas::DoChart(TVadXMLItem *Node, const QString &ProgStr)
{
    QString s = ProgStr;
    if (s.startsWith(u'@'))
        s.remove(0, 1);
    const qsizetype eq = s.indexOf(u'=');
    const QStringList args = eq < 0 ? QStringList() : VadSplitProg(s.mid(eq + 1), QStringLiteral(","), false);
    const int kind = eq < 0 ? -1 : int(ProgMpStr.list().indexOf(s.left(eq)));
    if (kind < 0 || args.isEmpty())
        return;
    const int op = int(ProgMpCMDStr.list().indexOf(args[0].trimmed()));
    TDidIriz *r = root();
    if (op == 0) {
        if (kind <= 2)
            FProg.Host().AccFate();
        else if (r)
            switch (kind) {
            case 3: if (r->VadDivin) r->VadDivin->AccDivin(); break;
            case 4: if (r->VadPlum) r->VadPlum->AccPlum(); break;
            case 5: if (r->VadCMDJ) r->VadCMDJ->AccCMDJ(); break;
            case 6: if (r->VadGold) r->VadGold->AccGold(); break;
            case 7: if (r->VadSixz) r->VadSixz->AccSixz(); break;
            default: break;
            }
    } else if (op == 1 && args.size() >= 5) {
        if (FProg.IsThread) {
            FProg.SetNodeError(Node, 13);
            return;
        }
        QStringList v;
        for (int i = 1; i <= 4; ++i) {
            try {
                v << FProg.Parse(args[i]).toText();
            } catch (const EVadError &) {
                v << QString();
            }
        }
        const TProgTarget file = ProgWriteTarget(v[3]);
        if (!file.Folder.IsOpen()) {
            FProg.AddProgWarning(v[3]);
        } else {
            const int w = argInt(FProg, v[0]), h = argInt(FProg, v[1]);
            const double margin = std::max(0, argInt(FProg, v[2]));
            std::unique_ptr<QWidget> chart(kind >= 1 && CreateChart ? CreateChart(kind, r) : nullptr);
            bool saved = false;
            if (chart && w > 0 && h > 0 && w <= MaxSide && h <= MaxSide) {
                chart->resize(w, h);
                const double side = std::max(w, h);
                const double m = margin / side;
                const QImage img = ScreenshotScale(chart.get(), screenScale(), QRectF(m, m, m, m), 0xFFFFFFFF);
                // The writer replaces the old file as itself.
                saved = !img.isNull() && SaveBitmapFile(img, file.At());
                if (!saved)
                    FProg.AddProgWarning(v[3]);
            } else if (kind >= 1) {
                FProg.AddProgWarning(ProgStr);
            }
            // No picture of this chart: the old one does not stand for it.
            if (!saved)
                ProgRemoveFileAt(file.Folder, file.Name);
        }
    }
    FProg.OutputNode(Node, ProgStr);
}

void TProgCanvas::DoSaveBirth(TVadXMLItem *Node, const QString &ProgStr)
{
    Q_UNUSED(Node);
    Q_UNUSED(ProgStr);
    TDidIriz *r = root();
    if (!r || !r->VadDB || !r->VadFate || !r->VadFate->MyData) {
        FProg.AddProgWarning(ProgCmdStr[pcSave]);
        return;
    }
    try {
        r->VadDB->MyDataToDB(*r->VadFate->MyData, false, r->SysOp ? r->SysOp->LastBirGroup : 1);
    } catch (const EVadError &e) {
        FProg.AddProgWarning(e.message());
    }
}

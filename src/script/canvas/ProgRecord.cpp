// 檔案, 多人, 命盤 and 存檔:生日 of the canvas handler.
#include "charts/MpBgLayout.h"
#include "charts/MpDivin.h"
#include "charts/MpGv.h"
#include "engines/divin/FateDivin.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include <QtCore/QDir>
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
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QWidget>
#include <cmath>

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
    default:
        return nullptr;
    }
}

} // namespace

struct TProgCanvas::TCursors {
    std::unique_ptr<QSqlQuery> Bir;
    QString Connection;
    std::unique_ptr<TMyData> MyDataTemp;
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
    FCursors->Bir.reset();
    if (!FCursors->Connection.isEmpty()) {
        QSqlDatabase::database(FCursors->Connection, false).close();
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
    if (kind == 0) {
        TMyData *my = r && r->VadFate ? r->VadFate->MyData.get() : nullptr;
        const int o = int(ProgFileOperStr.list().indexOf(op));
        if (o == 0 && my) {
            FCursors->MyDataTemp = std::make_unique<TMyData>(*my);
        } else if (o == 1) {
            if (my && FCursors->MyDataTemp) {
                my->Assign(*FCursors->MyDataTemp);
                FProg.Host().AccFate();
            }
            CloseCursor(0);
        } else if (o == 2) {
            NextRow(0);
        } else if (o == 3 && args.size() == 2) {
            QString sql;
            try {
                sql = FProg.Parse(args[1]).toText();
            } catch (const EVadError &) {
                sql.clear();
            }
            FProg.ProgSetVarValue(QStringLiteral("BirSQL"), TProgValue::FromText(sql));
            OpenQuery(0, sql);
        }
    } else if (kind >= 1 && kind <= 8) {
        FProg.AddProgWarning(ProgCmdStr[pcFile] + u':' + ProgStr.left(eq)); // kept records of the other engines
    } else if (kind == 9) {
        const int o = int(ProgFileMultiStr.list().indexOf(op));
        if (r && o == 0 && r->VadFate && r->VadFate->MyData) {
            r->MyDataList.push_back(std::make_unique<TMyData>(*r->VadFate->MyData));
        } else if (r && o == 1) {
            const int i = MyDataItemIndex;
            if (i >= 0 && i < int(r->MyDataList.size())) {
                r->MyDataList.erase(r->MyDataList.begin() + i);
                if (MyDataItemIndex >= int(r->MyDataList.size()))
                    MyDataItemIndex = -1;
            }
        } else if (r && o == 2) {
            r->MyDataList_Clear();
            MyDataItemIndex = -1;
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
    const QString m = ProgNormalPath(Mask);
    const QFileInfo fi(m);
    if (Mask.trimmed().isEmpty() || !ProgMayWrite(fi.absolutePath() + QStringLiteral("/x.tmp"))) {
        FProg.AddProgWarning(Mask);
        return;
    }
    QDir dir(fi.absolutePath());
    for (const QFileInfo &f : dir.entryInfoList({fi.fileName()}, QDir::Files))
        if (ProgMayWrite(f.absoluteFilePath()))
            QFile::remove(f.absoluteFilePath());
}

void TProgCanvas::CloseCursor(int Kind)
{
    if (Kind == 0)
        FCursors->Bir.reset();
}

void TProgCanvas::LoadRow(int Kind, const QSqlQuery &Row)
{
    TDidIriz *r = root();
    if (Kind == 0 && r && r->VadFate && r->VadFate->MyData)
        r->DBToMyData(Row, *r->VadFate->MyData, true);
}

bool TProgCanvas::NextRow(int Kind)
{
    QSqlQuery *q = Kind == 0 ? FCursors->Bir.get() : nullptr;
    if (!q || !q->isActive() || !q->next())
        return false; // past the end the record keeps the last row
    LoadRow(Kind, *q);
    return true;
}

bool TProgCanvas::OpenQuery(int Kind, const QString &Sql)
{
    TDidIriz *r = root();
    if (Kind != 0 || !r || !r->VadDB || !r->VadDB->VadBirDB || !r->VadDB->VadBirDB->Connected())
        return false;
    CloseCursor(Kind);
    // A read-only connection of this handler and thread to the record file.
    const QString name = QStringLiteral("ProgSQL_%1_%2")
                             .arg(quintptr(this), 0, 16)
                             .arg(quintptr(QThread::currentThreadId()), 0, 16);
    if (FCursors->Connection != name) {
        if (!FCursors->Connection.isEmpty()) {
            QSqlDatabase::database(FCursors->Connection, false).close();
            QSqlDatabase::removeDatabase(FCursors->Connection);
        }
        FCursors->Connection = name;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(r->VadDB->VadBirDB->Database().databaseName());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("PRAGMA query_only=ON"));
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
    if (!q->exec(text) || !q->isSelect()) {
        FProg.AddProgWarning(Sql);
        return false;
    }
    FCursors->Bir = std::move(q);
    return NextRow(Kind);
}

void TProgCanvas::DoMulti(TVadXMLItem *Node, const QString &ProgStr)
{
    TDidIriz *r = root();
    const int n = argInt(FProg, ProgStr);
    if (!r || n < 0 || n >= int(r->MyDataList.size()) || !r->VadFate || !r->VadFate->MyData)
        return;
    MyDataItemIndex = n;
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
        const QString file = ProgNormalPath(v[3]);
        if (!ProgMayWrite(file)) {
            FProg.AddProgWarning(v[3]);
        } else {
            if (QFileInfo(file).isFile())
                QFile::remove(file);
            const int w = argInt(FProg, v[0]), h = argInt(FProg, v[1]);
            const double margin = std::max(0, argInt(FProg, v[2]));
            std::unique_ptr<QWidget> chart(kind >= 1 && CreateChart ? CreateChart(kind, r) : nullptr);
            if (chart && w > 0 && h > 0 && w <= MaxSide && h <= MaxSide) {
                chart->resize(w, h);
                const double side = std::max(w, h);
                const double m = margin / side;
                const QImage img = ScreenshotScale(chart.get(), screenScale(), QRectF(m, m, m, m), 0xFFFFFFFF);
                if (img.isNull() || !img.save(file))
                    FProg.AddProgWarning(v[3]);
            } else if (kind >= 1) {
                FProg.AddProgWarning(ProgStr);
            }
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

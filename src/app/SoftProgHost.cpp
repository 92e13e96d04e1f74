/*
 * Answers what a running report script asks about the program by passing the questions on to the
 * root object. Root() is looked up anew in each call that needs it, and a missing root or part
 * gives a neutral answer such as null, 0, -1 or an empty string, or the base class's own answer.
 * The engines and dates handed out are borrowed pointers; the root keeps owning them. Screen and
 * window facts, WordRows and SaveVadWord are tied to the main thread, so a worker gets a
 * remembered, default or failed answer from them.
 */
#include "app/SoftProgHost.h"

#include "compass/Compass.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/house/FateHouse.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/sixz/FateSixz.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/selday/FateSelday.h"
#include "engines/fate/FateFate.h"
#include <QtCore/QCoreApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include "ui/FuncVer.h"
#include <QtCore/QThread>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

// With no root given, the global pointer is read at each call, so a root object made after this
// host is still found. Both may be null, so the callers test the result.
TDidIriz *TSoftProgHost::Root() const { return FRoot ? FRoot : DidIriz1; }

namespace {

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A console application has no screens: the cast gives null for a plain QCoreApplication, and
// primaryScreen is not asked.
QScreen *mainScreen() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr; }

} // namespace

TSoftProgHost::TSoftProgHost(TDidIriz *Root) : FRoot(Root)
{
    // Called for what it stores: made on the main thread, the host already has a size that a
    // worker can read later.
    ScreenSize();
}

QString TSoftProgHost::ProgramVersion() { return AppVersion(); }

int TSoftProgHost::NowDidIriz()
{
    TDidIriz *r = Root();
    return r ? r->NowDidIriz : 0;
}

QString TSoftProgHost::DidIrizID(int Module)
{
    // The leading :: calls the free function; without it the method would call itself without end.
    // Numbers outside 0 to DidIrizCount - 1 give an empty string.
    return Module >= 0 && Module < DidIrizCount ? ::DidIrizID(Module) : QString();
}

TProgSysOptions TSoftProgHost::SysOptions()
{
    TProgSysOptions o;
    TDidIriz *r = Root();
    if (!r || !r->SysOp)
        return o;
    const TSysOp &op = *r->SysOp;
    o.PrintColorMode = op.PrintColorMode;
    o.MpTitle = op.MpTitle;
    o.MpAddress = op.MpAddress;
    o.MpFontScale = op.MpFontScale;
    o.HtmlViewScale = op.HtmlViewScale;
    return o;
}

double TSoftProgHost::ScreenDpiX()
{
    // A worker, or a program without a screen, gets 96 dots per inch.
    QScreen *s = onMainThread() ? mainScreen() : nullptr;
    return s ? s->logicalDotsPerInchX() : 96;
}

bool TSoftProgHost::ActiveWindowSize(int &Width, int &Height)
{
    // Width and Height are left as they were whenever the answer is false.
    if (!onMainThread() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QWidget *w = QApplication::activeWindow();
    if (!w)
        return false;
    Width = w->width();
    Height = w->height();
    return true;
}

QSizeF TSoftProgHost::ScreenSize()
{
    // Widgets and screens belong to the main thread: a worker reads the last size seen.
    if (onMainThread())
        if (QScreen *s = mainScreen())
            FScreenSize = s->size();
    return FScreenSize;
}

// With a root, its own AccName does the work and Prog is not passed on; only without one does the
// base class work on Prog. AccComp follows the same split.
void TSoftProgHost::AccName(TVadProg &Prog)
{
    if (TDidIriz *r = Root())
        r->AccName();
    else
        TProgObjectHost::AccName(Prog);
}

void TSoftProgHost::AccComp(TVadProg &Prog)
{
    if (TDidIriz *r = Root())
        r->AccComp();
    else
        TProgObjectHost::AccComp(Prog);
}

int TSoftProgHost::MyDataListCount()
{
    TDidIriz *r = Root();
    return r ? int(r->MyDataList.size()) : 0;
}

TVadGold *TSoftProgHost::VadGold()
{
    TDidIriz *r = Root();
    return r ? r->VadGold.get() : nullptr;
}

TVadSixz *TSoftProgHost::VadSixz()
{
    TDidIriz *r = Root();
    return r ? r->VadSixz.get() : nullptr;
}

TVadBgDivin *TSoftProgHost::VadBgDivin()
{
    TDidIriz *r = Root();
    return r ? r->VadBgDivin.get() : nullptr;
}

TVadGvDivin *TSoftProgHost::VadGvDivin()
{
    TDidIriz *r = Root();
    return r ? r->VadGvDivin.get() : nullptr;
}

TVadDivin *TSoftProgHost::VadDivin()
{
    TDidIriz *r = Root();
    return r ? r->VadDivin.get() : nullptr;
}

TVadPlum *TSoftProgHost::VadPlum()
{
    TDidIriz *r = Root();
    return r ? r->VadPlum.get() : nullptr;
}

TVadHouse *TSoftProgHost::VadHouse()
{
    TDidIriz *r = Root();
    return r ? r->VadHouse.get() : nullptr;
}

bool TSoftProgHost::CompassAngle(double &Angle)
{
    TDidIriz *r = Root();
    if (!r || !r->VadCompass)
        return false;
    Angle = r->VadCompass->Angle();
    return true;
}

int TSoftProgHost::IndexOf(const QString &Str)
{
    TDidIriz *r = Root();
    return r ? r->IndexOf(Str) : -1;
}

void TSoftProgHost::SetNowDidIriz(int Module)
{
    if (TDidIriz *r = Root())
        r->NowDidIriz = Module;
}

TVadDate *TSoftProgHost::ProgDate(int ID)
{
    TDidIriz *r = Root();
    // Without the natal engine every ID gives null, even 3 and 4, whose dates hang on the root
    // itself.
    if (!r || !r->VadFate)
        return nullptr;
    // Date words: astrology, birth, flow, now, scratch; the other engines'
    // dates come with their screens.
    switch (ID) {
    case 0: return r->VadFate->AstroDate.get();
    case 1: return r->VadFate->MyData->FateDate.get();
    case 2: return r->VadFate->FlowDate.get();
    case 3: return r->NowDate.get();
    case 4: return r->TempDate.get();
    default: return nullptr;
    }
}

TVadFate *TSoftProgHost::VadFate()
{
    TDidIriz *r = Root();
    return r ? r->VadFate.get() : nullptr;
}

TVadCMDJ *TSoftProgHost::VadCMDJ()
{
    TDidIriz *r = Root();
    return r ? r->VadCMDJ.get() : nullptr;
}

TVadSelday *TSoftProgHost::VadSelday()
{
    TDidIriz *r = Root();
    return r ? r->VadSelday.get() : nullptr;
}

void TSoftProgHost::AccFate()
{
    if (TDidIriz *r = Root())
        r->AccFate();
}

// VadFate() covers a missing root or engine with 0; an engine that exists is expected to have its
// VadFateOp, as it is its MyData in PersonKey.
int TSoftProgHost::DgHidePos()
{
    TVadFate *f = VadFate();
    return f ? f->VadFateOp->DgHidePos : 0;
}

int TSoftProgHost::PersonKey()
{
    TVadFate *f = VadFate();
    return f ? f->MyData->Key : 0;
}

bool TSoftProgHost::IsChinese(const QString &Str)
{
    TDidIriz *r = Root();
    return r ? r->IsChinese(Str) : TProgHost::IsChinese(Str);
}

QString TSoftProgHost::ChineseToPinyin(const QString &Str, const QString &Delimiter, int Type)
{
    TDidIriz *r = Root();
    if (!r || !r->VadDB || !r->SysOp)
        return QString();
    const TSysOp &op = *r->SysOp;
    // Type is only a switch here: 0 passes false, any other number true.
    return r->VadDB->ChineseToPinyin(Str, Delimiter, Type != 0, op.UseWordStroke, op.UseWordTS, op.UseWordFive,
                                     op.UseWordFiveSound);
}

bool TSoftProgHost::TaiwanYear()
{
    TDidIriz *r = Root();
    return r && r->SysOp && r->SysOp->TaiwanYear;
}

QString TSoftProgHost::CMDJUsesPos(int i, int j)
{
    TDidIriz *r = Root();
    // i runs from 0 to 3 and j from 0 to 16, so (4, 0) or (0, 17) gives an empty string instead of
    // a read past the array.
    if (!r || !r->VadCMDJ || i < 0 || i > 3 || j < 0 || j > 16)
        return QString();
    return r->VadCMDJ->UsesPos[size_t(i)][size_t(j)];
}

TProgWordOptions TSoftProgHost::WordOptions()
{
    TDidIriz *r = Root();
    if (!r || !r->SysOp)
        return {};
    return {r->SysOp->UseWordStroke, r->SysOp->UseWordFive, r->SysOp->UseWordFiveSound};
}

// Appends to Rows without clearing it. True with no row added means that no character has that
// stroke count; false means that the query could not run.
bool TSoftProgHost::WordRows(int Stroke, bool UseStroke, QList<TProgWordRow> &Rows)
{
    TDidIriz *r = Root();
    // The connection belongs to the main thread.
    if (!r || !r->VadDB || !r->VadDB->VadWordDB || !r->VadDB->VadWordDB->Connected() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    QSqlQuery q(r->VadDB->VadWordDB->Database());
    q.setForwardOnly(true);
    // A column name cannot be a bound value, so one of two fixed statements is picked and only the
    // stroke count is bound.
    if (!q.prepare(UseStroke ? QStringLiteral("SELECT * FROM Word WHERE iStroke=?")
                             : QStringLiteral("SELECT * FROM Word WHERE iStrokeKX=?")))
        return false;
    q.addBindValue(Stroke);
    if (!q.exec())
        return false;
    const QSqlRecord rec = q.record();
    // SELECT * promises no column order, so the places are looked up by name, once before the
    // loop.
    const int cU = rec.indexOf(QStringLiteral("iUnicode")), cF = rec.indexOf(QStringLiteral("iFive")),
              cP = rec.indexOf(QStringLiteral("tPhonetic")), cB = rec.indexOf(QStringLiteral("iBIG5")),
              cG = rec.indexOf(QStringLiteral("iGB2312")), cN = rec.indexOf(QStringLiteral("tNote"));
    while (q.next()) {
        TProgWordRow w;
        w.Unicode = q.value(cU).toUInt();
        w.Five = q.value(cF).toInt();
        w.Phonetic = q.value(cP).toString();
        w.Big5 = q.value(cB).toLongLong() != 0;
        w.GB2312 = q.value(cG).toLongLong() != 0;
        w.Note = q.value(cN).toString();
        Rows << w;
    }
    return true;
}

bool TSoftProgHost::LoadVadWord(quint32 U, TVadWord &Word)
{
    TDidIriz *r = Root();
    if (!r || !r->VadDB || !r->SysOp)
        return false;
    const TSysOp &op = *r->SysOp;
    return r->VadDB->LoadVadWord(U, Word, op.UseWordStroke, op.UseWordTS, op.UseWordFive, op.UseWordFiveSound, 0);
}

bool TSoftProgHost::SaveVadWord(const TVadWord &Word, int Column)
{
    TDidIriz *r = Root();
    // Writes go through the main thread's connection only.
    if (!r || !r->VadDB || QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    return r->VadDB->SaveVadWord(Word, Column);
}

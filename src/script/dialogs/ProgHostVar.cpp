/*
 * Copies host data into a script's variable store through ProgSetVarValue. The overloads that take
 * a root look up the data, testing each pointer on the way, and pass it to the overloads that take
 * the data itself; where a pointer is null, the script's variables stay as they were. Nothing
 * flows back from the script to the host here.
 */
#include "script/dialogs/ProgHostVar.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseOp.h"
#include "engines/house/FateHouseRec.h"
#include "foundation/Consts.h"
#include "script/runner/Prog.h"
#include <algorithm>

namespace {
void setInt(TVadProg &P, const QString &Name, qint64 v) { P.ProgSetVarValue(Name, TProgValue::FromInt(v)); }

// Branch number 0..11 (0 the twelfth) to hour number 1..12, floored so that
// any stored row stays inside.
int hourNo(int x) { return ((x + 11) % 12 + 12) % 12 + 1; }

TDidIriz *rootOf(TDidIriz *Root) { return Root ? Root : DidIriz1; }
} // namespace

void SetHouseVar(TVadProg &Prog, const std::vector<std::unique_ptr<TMyData>> &MyDataList)
{
    if (MyDataList.empty()) {
        // -1 is the last index of an empty list. The other three variables are left untouched, so
        // a script has to test this one first.
        setInt(Prog, HouseVarStr[0], -1);
        return;
    }
    // Each variable becomes an array with one element per occupant; the
    // values go straight into the store, so a name never runs as script.
    const int n = int(MyDataList.size());
    for (int i = 0; i < n; ++i) {
        const TMyData &d = *MyDataList[size_t(i)];
        const QString idx = u'[' + QString::number(i) + u']';
        QString name = d.NameSrc;
        name.remove(u'\'');
        Prog.ProgSetVarValue(HouseVarStr[0] + idx, TProgValue::FromText(name));
        Prog.ProgSetVarValue(HouseVarStr[1] + idx,
                             TProgValue::FromFloat(d.FateDate ? d.FateDate->DateTime() : 0.0));
        setInt(Prog, HouseVarStr[2] + idx, d.Sex);
        setInt(Prog, HouseVarStr[3] + idx, d.Tag);
    }
    // The bare name holds the last index: three occupants give elements [0] to [2] and the value
    // 2.
    for (int k = 0; k < 4; ++k)
        setInt(Prog, HouseVarStr[k], n - 1);
}

void SetStar99Doc(TVadProg &Prog, const std::array<std::array<QString, 10>, 10> &Star99Doc)
{
    // Row and column 0 of the 10 by 10 table are skipped; i = 3, j = 7 becomes Star99Doc[37].
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            QString text = Star99Doc[size_t(i)][size_t(j)];
            text.remove(u'\'');
            Prog.ProgSetVarValue(QStringLiteral("Star99Doc[%1%2]").arg(i).arg(j), TProgValue::FromText(text));
        }
}

void SysOpToDataRange(TVadProg &Prog, const TSysOp &Op)
{
    Prog.ProgSetVarValue(ProgDateRangeStr[0], TProgValue::FromText(DateTypeStr[Op.DateType]));
    // The order must match entries 1 to 12 of ProgDateRangeStr; entry 0 is the date type, 13 and
    // 14 the hours.
    const int values[] = {Op.YearStart, Op.YearEnd,  Op.MonthYear, Op.MonthStart, Op.MonthEnd,
                          Op.DayYear,   Op.DayMonth, Op.DayStart,  Op.DayEnd,     Op.HourYear,
                          Op.HourMonth, Op.HourDay};
    for (int k = 0; k < 12; ++k)
        setInt(Prog, ProgDateRangeStr[k + 1], values[k]);
    // HourStart 0 and HourEnd 5 become 12 and 5, so 5 is stored first and 12 second.
    const int a = hourNo(Op.HourStart), b = hourNo(Op.HourEnd);
    setInt(Prog, ProgDateRangeStr[13], std::min(a, b));
    setInt(Prog, ProgDateRangeStr[14], std::max(a, b));
}

void SetHouseVar(TVadProg &Prog, TDidIriz *Root)
{
    TDidIriz *r = rootOf(Root);
    if (r && r->VadHouse && r->VadHouse->MyHouse)
        SetHouseVar(Prog, r->VadHouse->MyHouse->MyDataList);
}

void SetStar99Doc(TVadProg &Prog, TDidIriz *Root)
{
    TDidIriz *r = rootOf(Root);
    if (r && r->VadHouse && r->VadHouse->VadHouseOp)
        SetStar99Doc(Prog, r->VadHouse->VadHouseOp->Star99Doc);
}

void SysOpToDataRange(TVadProg &Prog, TDidIriz *Root)
{
    TDidIriz *r = rootOf(Root);
    if (r && r->SysOp)
        SysOpToDataRange(Prog, *r->SysOp);
}

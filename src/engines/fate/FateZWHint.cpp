// The hint line under a Zi Wei chart: the rules in force for its level.
#include "engines/fate/FateZWData.h"

#include "calendar/Date.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/fate/FateZWUtil.h"
#include "foundation/Consts.h"

namespace gvzw {

// M12 keeps the index inside the twelve names.
QString BranName(int b) { return BranStr[M12(b)]; }

} // namespace gvzw

QString GvMpHintText(const TVadFateZWData &Gv, int GvMpType1, const TPillar &HourPP, const TMyData &R,
                     const TVadFateOp &Op, const TVadDate &FlowDate)
{
    using gvzw::BranName;
    // Pieces are appended in display order, and the one last character is cut off at the end. A
    // new piece must therefore end in a separator, or it loses a character of its text.
    QString r;
    if (R.MyGvZZ == 1)
        r += GvHintStr[13];
    else if (R.MyGvZZ == 2)
        r += GvHintStr[14];

    if (Op.ShowGvHint) {
        // The natal level 0 has no level name in front.
        if (GvMpType1 > 0)
            r += FlowStr[GvMpType1] + u'.';
        if (GvMpType1 == 4)
            r += MpGvMiscStr[5] + u':' + BranName(Gv.FlowStar[4][15]) + u'.' + QString::number(FlowDate.Year_()) +
                 DateLabelStr[0] + u'.';
        // Picks text 24, 25 or 26; modes above 2 share the last, just as AccGvFlow treats them all
        // by its default case.
        if (GvMpType1 == 5 || GvMpType1 == 6)
            r += GvHintStr[24 + std::min<int>(Op.FlowMonthMode, 2)];
        if (GvMpType1 == 0) {
            const bool leapBirth = R.FateDate && R.FateDate->EMonth() == 1;
            if (Op.FiveBoardMode == 1)
                r += GvHintStr[0];
            if (Op.GvCaseZEP == 1)
                r += GvHintStr[23];
            // With custom pillars the month rules are not listed, since month and day come from
            // the record.
            if (!R.UseFG) {
                if (Op.MPJHMode != 0) {
                    if (leapBirth && Op.GvEMSum)
                        r += EMonthStr[1] + u':' + GvHintStr[8];
                    // Rules 1 to 3 map to texts 9 to 11.
                    if (Op.MPJHMode >= 1 && Op.MPJHMode <= 3)
                        r += GvHintStr[8 + Op.MPJHMode];
                    if (Op.MPJHGonDG == 0)
                        r += GvHintStr[12];
                } else if (leapBirth) {
                    r += EMonthStr[1] + u':';
                    if (Op.EMMode <= 2)
                        r += GvHintStr[1 + Op.EMMode];
                    r += GvHintStr[Op.EMGon ? 5 : 4];
                    r += GvHintStr[Op.EMMonthStar ? 7 : 6];
                    if (Op.GvEMSum)
                        r += GvHintStr[8];
                }
            }
            if (Op.GvHourMode == 1 && R.FateDate && R.FateDate->Hour() == 23)
                r += GvHintStr[15];
        }
    }

    // Per-person rules show whatever the hint option says.
    if (R.MyChangeFiveBoard)
        r += GvHintStr[16];
    // Added to the life and body palace hints below; without either palace it prints nothing.
    const QString m = R.MyGvMainStar ? GvHintStr[17] : QString();
    if (R.MyGvMain >= 0 && R.MyGvMain <= 11)
        r += GvHintStr[18] + BranName(R.MyGvMain) + m + u'.';
    if (R.MyGvBody >= 0 && R.MyGvBody <= 11)
        r += GvHintStr[19] + BranName(R.MyGvBody) + m + u'.';
    {
        QString t;
        if (R.MyGvSmall >= 0 && R.MyGvSmall <= 11)
            t += BranName(R.MyGvSmall);
        // An odd value selects entry 1 and an even one entry 0, matching the test for a forward
        // run in AccGvFlow.
        if (R.MyGvSmallUse && R.MyGvSmallFB > 0)
            t += ForwardBackStr[R.MyGvSmallFB % 2];
        if (!t.isEmpty())
            r += GvHintStr[22] + t + u'.';
    }
    // A starting age is joined to the palace hint when a palace is set as well, and gets a
    // sentence of its own otherwise.
    const bool ageUse = R.MyGvBigAgeUse && R.MyGvBigAge >= 0;
    if (R.MyGvBig >= 0 && R.MyGvBig <= 11) {
        QString t = QString(GvHintStr[20]).replace(QStringLiteral("%s"), BranName(R.MyGvBig));
        if (ageUse)
            t += QString::number(R.MyGvBigAge) + AgeStr[1];
        r += t + u'.';
    } else if (ageUse) {
        r += QString(GvHintStr[21]).replace(QStringLiteral("%d"), QString::number(R.MyGvBigAge)) + u'.';
    }
    if (R.HourGood)
        r += QString(GvHintStr[28]).replace(QStringLiteral("%s"), BranName(HourPP.DG()));

    // Returns before the brackets are added, so a chart without rules prints no empty pair.
    if (r.isEmpty())
        return r;
    r.chop(1);
    // The string holds the opening and the closing bracket. With "()" the text "A.B." becomes
    // "(A.B)".
    const QString &br = IncludeHStr[5];
    return br.left(1) + r + br.mid(1, 1);
}

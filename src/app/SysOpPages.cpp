/*
 * Turns a page number or a row's key into the descriptor text of an options page. Fixed pages are
 * joined from the line tables, while numbered pages are generated, one row per index, with
 * captions taken from shared name tables. ModulePage picks a main page by number, and NestedPage
 * finds the page behind a row together with its module, colour and size. NestedPage is more than a
 * lookup: on the ProData path it also records the chosen row in globals, first NowProDataDG and
 * then NowProDataID, before the star page is returned.
 */
#include "app/SysOpPages.h"

#include "app/SysOpBind.h"
#include "app/SysOpDesc.h"
#include "app/SysOpPageTexts.h"
#include "core/SoftConsts.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "rules/FateConsts.h"

namespace SysOpPages {
namespace {

// From counts the lines to skip and must not be negative: the cast to size_t would make it huge
// and the result would have no lines. A From past the end gives no lines either.
QString join(const TPageLines &Lines, int From = 0)
{
    QStringList out;
    for (size_t i = size_t(From); i < Lines.size(); ++i)
        out << QString::fromUtf8(reinterpret_cast<const char *>(Lines[i]));
    return JoinOpLines(out);
}

// Lines "Prefix.n,Icon,Caption(n)[,]" for n in [0, Count).
template <class F>
QString build(const QString &Prefix, const char *Icon, int Count, F Caption, bool EmptyChoice)
{
    // The last three values go in with one arg call, so a percent sign and digit inside a caption
    // are not taken for a place marker. With EmptyChoice the row keeps a trailing comma: prefix C4
    // and n = 0 give "C4.0,TG," then StemStr[0] and a comma.
    QStringList out;
    for (int n = 0; n < Count; ++n)
        out << QStringLiteral("%1.%2,%3,%4%5").arg(Prefix).arg(n).arg(QLatin1String(Icon), Caption(n),
                                                                       EmptyChoice ? QStringLiteral(",") : QString());
    return JoinOpLines(out);
}

// The range is tested before the table is indexed, and a colour of zero counts as unset; both
// cases fall back to opaque yellow.
QRgb moduleColor(int m)
{
    return m >= 0 && m < int(DidIrizData.size()) && DidIrizData[m].Color ? DidIrizData[m].Color : 0xFFFFFF00;
}

} // namespace

QString SysOpStr() { return join(kSysOp); }
QString BgOpStr() { return join(kBgOp); }
QString GvOpStr() { return join(kGvOp); }
QString CMDJOpStr() { return join(kCMDJOp); }
QString CMDJOpSectStr() { return join(kCMDJOpSect); }

// Numbers without a case, such as 0, 7 or 13, give an empty text, so a caller has to be ready for
// no page.
QString ModulePage(int DidIrizNo)
{
    switch (DidIrizNo) {
    case 1: return join(kBgOp);
    case 2: return join(kCMDJOp);
    case 3: return join(kGvOp);
    case 4: return join(kSeldayOp);
    case 5: return join(kDivinOp);
    case 6: return join(kNameOp);
    case 8: return join(kHouse8Op);
    case 9: return join(kHouse9Op);
    case 10: return join(kHouse10Op);
    case 11: return join(kGoldOp);
    case 12: return join(kSixzOp);
    case 15: return join(kPlumOp);
    case 16: return join(kBgDivinOp);
    case 20: return join(kHouse20Op);
    case 21: return join(kHouse21Op);
    default: return {};
    }
}

QString GvItemShowPosStr()
{
    // The position in this array becomes the number in the key, so 小限 is row GvItemShowPos.5.
    // Inserting a caption in the middle would shift the keys after it, and the size must stay
    // equal to the count passed to build.
    static const char *const kCaption[19] = {"宮名", "地支", "天干", "行運宮名(小字)", "行運宮名(大字)", "小限", "大限",
                                             "固定文字", "主星", "六吉/七煞", "其它星曜", "長生", "博士", "將前",
                                             "歲前", "流曜", "來因宮", "納音 (中文)", "納音 (五行局)"};
    // Starts with a comma because it is glued to the caption, and build puts no separator between
    // the two.
    const QString choices = QStringLiteral(",不顯示,左上↖,上中↑,右上↗,左中←,中心○,右中→,左下↙,下中↓,右下↘");
    return build(QStringLiteral("GvItemShowPos"), "Star", 19,
                 [&](int n) { return QString::fromUtf8(kCaption[n]) + choices; }, false);
}

QString TenStarShowOpStr()
{
    return build(QStringLiteral("TenStarShow"), "TG", 10, [](int n) { return TenStarStr[n]; }, true);
}

QString GodShowOpStr()
{
    return build(QStringLiteral("GodShow"), "v", 52, [](int n) { return GodStr[n]; }, false);
}

QString ShowStarOpStr(const QString &Prefix)
{
    // Rows 72 to 83 get this suffix after the star name; 71 and 84 do not. The same 96 rows serve
    // both ShowStar and ProDataStar, and only the prefix keeps their keys apart.
    const QString parent = Translate(QStringLiteral("ParentLevel"));
    return build(Prefix, "v", 96, [&](int n) { return StarStr[n] + (n >= 72 && n <= 83 ? parent : QString()); },
                 false);
}

QString ShowBorshyhOpStr() { return build(QStringLiteral("ShowBorshyh"), "v", 12, [](int n) { return BSShowStr[n]; }, false); }
QString ShowJCOpStr() { return build(QStringLiteral("ShowJC"), "v", 12, [](int n) { return JCStr[n]; }, false); }
QString ShowSCOpStr() { return build(QStringLiteral("ShowSC"), "v", 12, [](int n) { return SCStr[n]; }, false); }
QString ShowMiscStarOpStr()
{
    return build(QStringLiteral("ShowMiscStar"), "v", 31, [](int n) { return MiscStarStr[n]; }, false);
}

QString ShowFlowStarOpStr(const QString &Prefix)
{
    // The row number is a position in FlowStarDat, not a star number; the caption is found through
    // that table, so reordering it changes which star a key stands for.
    return build(Prefix, "v", 16, [](int n) { return StarStr[FlowStarDat[size_t(n)]]; }, false);
}

QString Change4OpStr()
{
    return build(QStringLiteral("C4"), "TG", 10, [](int n) { return StemStr[n]; }, true);
}

QString ProDataDGStr()
{
    return build(QStringLiteral("ProDataDG"), "TG", 12, [](int n) { return BranStr[n] + MpBgMiscStr[30]; }, false);
}

QString ProDataIDStr()
{
    // The caption counts from 1 while the key counts from 0: ProDataID.0 is shown as "1：" followed
    // by the first character of each of the four symbol strings.
    return build(QStringLiteral("ProDataID"), "TG", 14,
                 [](int n) {
                     QString s = QString::number(n + 1) + QStringLiteral("：");
                     for (int k = 1; k <= 4; ++k) {
                         const QString &sym = ProSymbolStr[k];
                         s += u' ';
                         // The symbol strings may be shorter than 14 characters; a missing one
                         // leaves just its space.
                         if (n < sym.size())
                             s += sym[n];
                     }
                     return s;
                 },
                 false);
}

QString TKTUOpStr(const QString &Prefix)
{
    // Each of the ten stem rows offers the same twelve branches as choices, so the list is built
    // once and joined into every row.
    QStringList bran;
    for (int i = 0; i < 12; ++i)
        bran << BranStr[i];
    QStringList out;
    for (int n = 0; n < 10; ++n)
        out << QStringLiteral("%1.%2,TG,%3,%4").arg(Prefix).arg(n).arg(StemStr[n], bran.join(u','));
    return JoinOpLines(out);
}

QString GoodBad81Str()
{
    QStringList choices;
    for (int k = 0; k < 3; ++k)
        choices << GoodBad1Str[k] + u' ' + GoodBadStr[k];
    QStringList out;
    // Numbering starts at 1 here, unlike the other generated pages. The first arg fills both %1
    // markers, so key and caption share the number: n = 5 gives "GB81.5,TG,5 ...".
    for (int n = 1; n <= 81; ++n)
        out << QStringLiteral("GB81.%1,TG,%1 %2,%3").arg(n).arg(MpNameMiscStr[6], choices.join(u','));
    return JoinOpLines(out);
}

QString Star99DocOpStr()
{
    // One refresh row comes first, then 81 rows whose key number is the two digits side by side: a
    // = 3 and b = 7 give Star99Doc.37.
    QStringList out{QStringLiteral("Def.Star99Doc,Refresh,清空「自訂九星解說」內容")};
    for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b)
            out << QStringLiteral("Star99Doc.%1%2,Doc,雙星%1%2,").arg(a).arg(b);
    return JoinOpLines(out);
}

bool NestedPage(const QString &Key, TNestedPage &P)
{
    const QString prefix = OpKeyPrefix(Key);
    // Cleared before any key is matched, so a false return leaves P empty and not holding an
    // earlier page.
    P = {};
    // Fills P and returns true, so each case below is a single return; the page is of normal size
    // unless Large is passed.
    auto set = [&](QString Text, int Module, QRgb Color, bool Large = false) {
        P = {std::move(Text), Module, Color, Large};
        return true;
    };
    constexpr QRgb yellow = 0xFFFFFF00, orange = 0xFFFFA500, blue = 0xFF0000FF, red = 0xFFFF0000;
    if (Key == QLatin1String("PrintMargin")) return set(join(kPrintMarginOp), 0, yellow);
    if (Key == QLatin1String("SysFontOp")) return set(join(kSysFontOp), 0, 0xFF008000);
    if (Key == QLatin1String("DgHide")) return set(join(kDgHideOp), 1, orange);
    if (Key == QLatin1String("TenStarShowOp")) return set(TenStarShowOpStr(), 1, orange);
    if (Key == QLatin1String("GodShowOp")) return set(GodShowOpStr(), 1, yellow);
    if (Key == QLatin1String("BgDayWonColor")) return set(join(kBgDayWonColorOp), 1, yellow);
    if (Key == QLatin1String("BgSUSColor")) return set(join(kBgSUSColorOp), 1, yellow);
    if (Key == QLatin1String("BgWonColor")) return set(join(kBgWonColorOp), 1, yellow);
    if (Key == QLatin1String("FiveColor")) return set(join(kFiveColorOp), 1, yellow);
    if (Key == QLatin1String("Change4Op")) return set(Change4OpStr(), 3, yellow);
    if (Key == QLatin1String("ProData")) return set(ProDataDGStr(), 3, yellow);
    if (prefix == QLatin1String("ProDataDG")) {
        // Must be stored before the next level opens: the rows of the ProDataID and ProDataStar
        // pages have the same keys whichever ProDataDG row led there, so only this global tells
        // them apart.
        NowProDataDG = OpKeyNum(Key);
        return set(ProDataIDStr(), 3, yellow);
    }
    if (prefix == QLatin1String("ProDataID")) {
        // Second half of the selection; the star page's keys carry neither this number nor the one
        // in NowProDataDG.
        NowProDataID = OpKeyNum(Key);
        return set(ShowStarOpStr(QStringLiteral("ProDataStar")), 3, yellow);
    }
    if (Key == QLatin1String("ShowStarOp")) return set(ShowStarOpStr(QStringLiteral("ShowStar")), 3, yellow);
    if (Key == QLatin1String("ShowBorshyhOp")) return set(ShowBorshyhOpStr(), 3, yellow);
    if (Key == QLatin1String("ShowJCOp")) return set(ShowJCOpStr(), 3, yellow);
    if (Key == QLatin1String("ShowSCOp")) return set(ShowSCOpStr(), 3, yellow);
    if (Key == QLatin1String("ShowMiscStarOp")) return set(ShowMiscStarOpStr(), 3, yellow);
    // The name is 14 characters long, so a size of 15 means exactly one character follows it.
    if (Key.startsWith(QLatin1String("ShowFlowStarOp")) && Key.size() == 15) {
        const QChar l = Key.back();
        // Accepts 1 and 3 to 7. ShowFlowStarOp3 gives rows ShowFlowStar3.0 to ShowFlowStar3.15,
        // while a 2 opens nothing.
        if (l == u'1' || (l >= u'3' && l <= u'7'))
            return set(ShowFlowStarOpStr(QStringLiteral("ShowFlowStar") + l), 3, yellow);
        return false;
    }
    if (Key == QLatin1String("GvItemShowPosOp")) return set(GvItemShowPosStr(), 3, blue);
    if (Key == QLatin1String("TKData")) return set(TKTUOpStr(QStringLiteral("TK")), 3, red);
    if (Key == QLatin1String("TUData")) return set(TKTUOpStr(QStringLiteral("TU")), 3, blue);
    if (Key == QLatin1String("GonColor")) return set(join(kGonColorOp), 3, yellow);
    if (Key == QLatin1String("FlowStarColor")) return set(join(kFlowStarColorOp), 3, yellow);
    if (Key == QLatin1String("C4Color")) return set(join(kC4ColorOp), 3, yellow);
    if (Key == QLatin1String("GoodBad81")) return set(GoodBad81Str(), 6, red);
    // The school list without the page's first two lines.
    if (Key == QLatin1String("CMDJSect_")) return set(join(kCMDJOpSect, 2), 2, moduleColor(2), true);
    if (Key == QLatin1String("_Star99Doc")) return set(Star99DocOpStr(), 9, orange);
    return false;
}

} // namespace SysOpPages

#include "engines/FateOp.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "engines/base/FateConsts.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/VadConvert.h"
#include "foundation/XML.h"

#include <algorithm>

const std::array<quint8, 19> GvItemShowPosDef = {8, 9, 9, 1, 4, 8, 8, 8, 3, 3, 3, 9, 7, 7, 7, 4, 9, 9, 9};
const QStringView GoodBad81Def = u"010100001101010000110100012101000101020102110100122021210211010101001122210122110";

namespace fateop_detail {

const QString kBg = QStringLiteral("TVadFateOpBg");
const QString kGv = QStringLiteral("TVadFateOpGv");
const QString kName = QStringLiteral("TVadFateOpName");

constexpr std::array<TAlphaColor, 5> kGradeColors = {0xFFFF0000, 0xFF800080, 0xFF0000FF, 0xFF008000, 0xFF808080};
constexpr std::array<TAlphaColor, 8> kGonColors = {0xFFFF0000, 0xFF8B0000, 0xFF808080, 0xFF00008B,
                                                   0xFF006400, 0xFFFF8C00, 0xFF9370DB, 0xFF808000};
constexpr std::array<TAlphaColor, 8> kFlowStarColors = {0xFF808080, 0xFF8B0000, 0xFF800000, 0xFF00008B,
                                                        0xFF006400, 0xFFFF8C00, 0xFF800080, 0xFF808000};
constexpr std::array<TAlphaColor, 8> kC4Colors = {0xFF808080, 0xFF8B0000, 0xFF808080, 0xFF00008B,
                                                  0xFF006400, 0xFFFF8C00, 0xFF9370DB, 0xFF808000};

template <size_t N>
void fillFrom(std::array<QString, N> &a, const TVadConstArray &src)
{
    for (size_t i = 0; i < N; ++i)
        a[i] = src[qsizetype(i)];
}

// ---- writing ----

TVadXMLItem *addElem(TVadXMLItem *Block, const QString &Name)
{
    TVadXMLItem *it = Block->Add();
    it->SetName(Name);
    return it;
}

void writeByte(TVadXMLItem *Block, const QString &Name, int Value)
{
    XMLOpWriteInt(Block, Name, Value);
}

QString colorText(TAlphaColor c)
{
    return QString::number(c);
}

template <size_t N>
void writeStrs(TVadXMLItem *Block, const QString &Name, const std::array<QString, N> &a)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = 0; i < N; ++i)
        it->SetProp(QString::number(i), a[i]);
}

template <size_t N>
void writeBools(TVadXMLItem *Block, const QString &Name, const std::array<bool, N> &a)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = 0; i < N; ++i)
        it->SetPropBoolean(QString::number(i), a[i]);
}

template <size_t N>
void writeBytes(TVadXMLItem *Block, const QString &Name, const std::array<quint8, N> &a, size_t First = 0)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = First; i < N; ++i)
        it->SetPropInteger(QString::number(i), a[i]);
}

template <size_t N>
void writeColors(TVadXMLItem *Block, const QString &Name, const std::array<TAlphaColor, N> &a)
{
    TVadXMLItem *it = addElem(Block, Name);
    for (size_t i = 0; i < N; ++i)
        it->SetProp(QString::number(i), colorText(a[i]));
}

// ---- reading: a missing element keeps the option; a missing attribute of a
// present element reads as 0, false or empty ----

const TVadXMLItem *findElem(const TVadXMLItem *Block, const QString &Name)
{
    const int i = Block->Find(Name);
    return i < 0 ? nullptr : Block->GetItems(i);
}

quint8 toByte(int v)
{
    return quint8(std::clamp(v, 0, 255));
}

void readByte(const TVadXMLItem *Block, const QString &Name, quint8 &Value)
{
    int v = 0;
    if (XMLOpReadInt(Block, Name, v))
        Value = toByte(v);
}

void readInt(const TVadXMLItem *Block, const QString &Name, int &Value)
{
    XMLOpReadInt(Block, Name, Value);
}

void readStr(const TVadXMLItem *Block, const QString &Name, QString &Value)
{
    XMLOpReadStr(Block, Name, Value);
}

// Colours are written as unsigned decimals; a signed 32-bit form reads too.
TAlphaColor readColorProp(const TVadXMLItem *it, const QString &Attr)
{
    bool ok = false;
    const qint64 v = VadTrim(it->GetProp(Attr)).toLongLong(&ok);
    return ok ? TAlphaColor(quint32(v)) : 0;
}

template <size_t N>
void readStrs(const TVadXMLItem *Block, const QString &Name, std::array<QString, N> &a)
{
    if (const TVadXMLItem *it = findElem(Block, Name))
        for (size_t i = 0; i < N; ++i)
            a[i] = it->GetProp(QString::number(i));
}

template <size_t N>
void readBools(const TVadXMLItem *Block, const QString &Name, std::array<bool, N> &a)
{
    if (const TVadXMLItem *it = findElem(Block, Name))
        for (size_t i = 0; i < N; ++i)
            a[i] = it->GetPropBoolean(QString::number(i));
}

template <size_t N>
void readColors(const TVadXMLItem *Block, const QString &Name, std::array<TAlphaColor, N> &a)
{
    if (const TVadXMLItem *it = findElem(Block, Name))
        for (size_t i = 0; i < N; ++i)
            a[i] = readColorProp(it, QString::number(i));
}

// ---- digit strings used as table indexes ----

// Every character's value (code minus '0') within 0..Max, and the length
// Len when Len >= 0.
bool digitsInRange(const QString &S, int Max, int Len = -1)
{
    if (Len >= 0 && S.size() != Len)
        return false;
    for (int i = 0; i < S.size(); ++i) {
        const int v = CountVal(S, i);
        if (v < 0 || v > Max)
            return false;
    }
    return true;
}

bool validBranchRow(const QString &S) { return digitsInRange(S, 11, 10); }
bool validChange4Row(const QString &S) { return digitsInRange(S, 95, 10); }
bool validProCell(const QString &S) { return digitsInRange(S, 95); }

// Comma text: items separated by commas or characters up to U+0020;
// a double quote starts an item that runs to the closing quote ("" is a quote).
QStringList splitCommaText(const QString &S)
{
    QStringList out;
    const qsizetype n = S.size();
    qsizetype p = 0;
    auto blank = [&](qsizetype i) { return i < n && S[i].unicode() >= 1 && S[i].unicode() <= 0x20; };
    while (blank(p))
        ++p;
    while (p < n) {
        QString item;
        if (S[p] == u'"') {
            ++p;
            while (p < n) {
                if (S[p] == u'"') {
                    if (p + 1 < n && S[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += S[p++];
            }
        } else {
            const qsizetype p1 = p;
            while (p < n && S[p].unicode() > 0x20 && S[p] != u',')
                ++p;
            item = S.mid(p1, p - p1);
        }
        out << item;
        while (blank(p))
            ++p;
        if (p < n && S[p] == u',') {
            if (p + 1 == n)
                out << QString();
            do
                ++p;
            while (blank(p));
        }
    }
    return out;
}

// Quotes a caption that comma text would split or strip.
QString quoteItem(const QString &S)
{
    bool quote = S.isEmpty();
    for (QChar c : S)
        if (c.unicode() <= 0x20 || c == u',' || c == u'"')
            quote = true;
    if (!quote)
        return S;
    QString r = S;
    r.replace(u'"', QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

} // namespace fateop_detail
using namespace fateop_detail;

// ---------------------------------------------------------------------------

TVadFateOp::TVadFateOp(TVadDate *VadDate1) : FateDate_(VadDate1)
{
    Init();
}

TVadFateOp::~TVadFateOp()
{
    FateDate_ = nullptr;
}

void TVadFateOp::Init()
{
    if (FateDate_)
        FateDate_->DateOp.Init();
    InitBg();
    InitGv(true);
    InitName();
}

void TVadFateOp::InitBg()
{
    BgHourMode = 0;
    BgWeightMode = 0;
    BgLive12Mode = 0;
    AgeMode = 9;
    BgLayoutWonSUSMode = 1;
    TaiSacMode = 0;
    YangRenMode = 0;
    DgGodMode = 0;
    Dg2DgGodMode = 0;
    IYMode = 0;
    BgBigMode = 1;
    BgBigYearMode = 0;
    BgBodyMode = 0;
    ShowGuGuaMode = 0;
    DgHidePos = 0;
    for (int i = 0; i < 12; ++i)
        DgHideData[i] = DgHideDataBase[i].toString();
    SyncDgHideData();
    fillFrom(TenStarShowStr, TenStarStr);
    fillFrom(CSShowStr, CSStr);
    fillFrom(TaisaGonShowStr[0], TaisaGon0Str);
    fillFrom(TaisaGonShowStr[1], TaisaGon1Str);
    fillFrom(TaisaShowStr[0], Taisa0Str);
    fillFrom(TaisaShowStr[1], Taisa1Str);
    fillFrom(GodShowStr, GodStr);
    GodShow.fill(true);
    BgDayWonColor = {0xFF0000FF, 0xFFFF0000};
    BgSUSColor = kGradeColors;
    BgWonColor = kGradeColors;
    FiveColor = {0xFF008000, 0xFFFF0000, 0xFF800000, 0xFFFF8C00, 0xFF0000FF};
    FiveWonColor = kGradeColors;
    ShowFGFontMode = 0;
    SyncSUSFiveColor = 0;
    SyncWonFiveColor = 0;
    SyncFGColor = 0;
    ShowSpaceDieBg = 0;
}

void TVadFateOp::InitGv(bool SetShow)
{
    GvHourMode = 1;
    EMMode = 1;
    EMGon = 1;
    EMMonthStar = 1;
    GvEMSum = 0;
    MPJHMode = 0;
    MPJHGonDG = 1;
    MainMasMode = 0;
    BodyMasMode = 0;
    FiveBoardMode = 0;
    GvCaseZEP = 0;
    GvBigMode = 0;
    GvBigTGMode = 0;
    BigStep = 10;
    SmallMode = 0;
    SmallNextMode = 0;
    BabyMode = 0;
    MainChange4Mode = 0;
    Change4Mode = 1;
    YangTwoMode = 0;
    MarsStarMode = 0;
    TMStarMode = 0;
    SkyStarMode = 1;
    ShienShernMode = 0;
    SueyPohMode = 0;
    BorshyhMode = 0;
    SSMode = 0;
    NKStarMode = 0;
    JKStarMode = 0;
    SKStarMode = 0;
    LongLifeMode = 0;
    LongLifeFlowMode = 0;
    SCStarMode = 0;
    Bg5Mode = 0;
    TKData = QStringLiteral("4210021274");
    TUData = QStringLiteral("689::89836");
    FlowYearMode = 0;
    FlowMonthMode = 0;
    FlowMPJHMode = 0;
    UseGvSK = 1;
    for (int i = 0; i < 4; ++i)
        Change4Data[i] = Change4DataDef[i].toString();
    Change4Symbol = Change4SymbolStr[1];
    InitProDataDef();
    std::copy(StarShowOrderData.begin(), StarShowOrderData.end(), StarShowOrder.begin());
    ShowStar.fill(true);
    for (int i : {35, 36, 87, 92, 93, 94, 95})
        ShowStar[i] = false;
    for (int i = 72; i <= 83; ++i)
        ShowStar[i] = false;
    for (int l = 0; l < GvMpTypeCount; ++l) {
        ShowBorshyh[l].fill(true);
        ShowJC[l].fill(true);
        ShowSC[l].fill(true);
        ShowMiscStar[l].fill(false);
        ShowFlowStar[l].fill(true);
        ShowFlowStar[l][15] = false;
    }
    fillFrom(ShowStarStr, StarStr);
    for (int i = 72; i <= 83; ++i)
        ShowStarStr[i] = BSShowStr[i - 72];
    ShowStarStr[93] = StarStr[93].mid(2, 2);
    fillFrom(ShowBorshyhStr, BSShowStr);
    fillFrom(ShowJCStr, JCStr);
    fillFrom(ShowSCStr, SCStr);
    fillFrom(ShowMiscStarStr, MiscStarStr);
    fillFrom(ShowFlowStarStr, FlowStarStr);
    Show34Mode = 1;
    ShowBig = 1;
    ShowBigYear = 0;
    ShowSmall = 1;
    ShowGonFix = 0;
    Change4Space = 0;
    ShowGon12Mode = 1;
    ShowCenterFiveSound = 1;
    ShowCenterFlowDoouJiun = 1;
    ShowGvHint = 1;
    Show3In1Flow = 1;
    ShowFull = 1;
    ShowBoxC4Center = 1;
    ShowIn4Out = 0;
    ShowLaiYin = 0;
    ShowFiveSound60 = 0;
    ShowFiveSound5 = 0;
    ShowGonColorMode = 1;
    GvMpTypeSrc = TGvMpType::Main;
    GvMpC4TypeSrc = TGvMpC4Type::None;
    for (auto *a : {&C4ShowSrc, &C4SectShowSrc, &StemShowSrc, &GonShowSrc, &BorshyhStarShowSrc, &JCStarShowSrc,
                    &SCStarShowSrc, &FlowStarShowSrc, &MiscStarShowSrc}) {
        a->fill(false);
        (*a)[int(TGvMpType::Main)] = true;
    }
    GonColor = kGonColors;
    FlowStarColor = kFlowStarColors;
    C4Color = kC4Colors;
    C4SectColor = kC4Colors;
    GvItemShowPos = GvItemShowPosDef;
    if (SetShow)
        SetGvShowStar();
}

void TVadFateOp::InitName()
{
    FiveMode = 0;
    NumCycleMode = 0;
    NameLayoutMode = 0;
    SurMode = 1;
    OutMode = 0;
    DivinMode = 0;
    GoodBadSymbol = GoodBadSymbolStr[2];
    GoodBad81[0] = 0;
    for (int i = 1; i <= 81; ++i)
        GoodBad81[i] = quint8(GoodBad81Def[i - 1].unicode() - u'0');
    QStringList eras;
    for (qsizetype i = 2; i < Gon9DateStr.size(); ++i)
        eras << Gon9DateStr[i];
    SetGon9DateAry(eras.join(u' '));
    ShowWord = 0;
    ShowWordRadical = 1;
    ShowWordFive = 1;
}

namespace fateop_detail {
void copyPro(std::array<std::array<QString, 14>, 12> &ProData,
             const std::array<std::array<QStringView, 14>, 12> &Src)
{
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 14; ++c)
            ProData[r][c] = Src[r][c].toString();
}
} // namespace fateop_detail
using namespace fateop_detail;

void TVadFateOp::InitProDataDef()
{
    copyPro(ProData, ProDataDef);
    ProSymbol = ProSymbolStr[2];
}

void TVadFateOp::InitProDataDef_ZZ()
{
    copyPro(ProData, ProDataDef_ZZ);
    ProSymbol = ProSymbolStr[1];
}

void TVadFateOp::InitProDataDef_DJ()
{
    copyPro(ProData, ProDataDef_DJ);
    ProSymbol = ProSymbolStr[3];
}

void TVadFateOp::Assign(const TVadFateOp &Source)
{
    if (&Source == this)
        return;
    static_cast<TVadFateOpFields &>(*this) = static_cast<const TVadFateOpFields &>(Source);
    // The date stays ours; its calendar options follow the source's.
    if (FateDate_ && Source.FateDate_ && FateDate_ != Source.FateDate_) {
        FateDate_->DateOp.Assign(Source.FateDate_->DateOp);
        FateDate_->Refresh();
    }
    SyncDgHideData();
}

void TVadFateOp::SyncDgHideData() const
{
    for (int i = 0; i < 12; ++i)
        SetDgHideDataShow(i, DgHideData[i]);
}

void TVadFateOp::SetGvShowStar()
{
    IsShowStar = ShowStar;
    if (SkyStarMode == 0)
        IsShowStar[57] = false;
    if (TMStarMode <= 1) {
        IsShowStar[88] = false;
        IsShowStar[89] = false;
    } else if (TMStarMode == 2) {
        IsShowStar[23] = false;
    }
    if (JKStarMode <= 2) {
        IsShowStar[90] = false;
        IsShowStar[91] = false;
    } else if (JKStarMode <= 4) {
        IsShowStar[22] = false;
    }
}

void TVadFateOp::FixRange()
{
    AgeMode = std::min<quint8>(AgeMode, 12);
    BgWeightMode = std::min<quint8>(BgWeightMode, 1);
    YangRenMode = std::min<quint8>(YangRenMode, 1);
    MPJHMode = std::min<quint8>(MPJHMode, 3);
    FlowMonthMode = std::min<quint8>(FlowMonthMode, 2);
    BigStep = std::max<quint8>(BigStep, 1);
    // Placement modes index rule strings: keep them to the listed choices.
    BodyMasMode = std::min<quint8>(BodyMasMode, 4);
    MarsStarMode = std::min<quint8>(MarsStarMode, 3);
    TMStarMode = std::min<quint8>(TMStarMode, 2);
    SkyStarMode = std::min<quint8>(SkyStarMode, 2);
    ShienShernMode = std::min<quint8>(ShienShernMode, 1);
    SueyPohMode = std::min<quint8>(SueyPohMode, 1);
    NKStarMode = std::min<quint8>(NKStarMode, 1);
    LongLifeMode = std::min<quint8>(LongLifeMode, 4);
    for (int i = 1; i <= 81; ++i)
        if (GoodBad81[i] > 2)
            GoodBad81[i] = quint8(GoodBad81Def.at(i - 1).unicode() - u'0');
    if (quint8(GvMpTypeSrc) >= GvMpTypeCount)
        GvMpTypeSrc = TGvMpType::Main;
    if (quint8(GvMpC4TypeSrc) > quint8(TGvMpC4Type::SelfGonInLine))
        GvMpC4TypeSrc = TGvMpC4Type::None;
    for (int i = 0; i < 96; ++i)
        if (StarShowOrder[i] > 95)
            StarShowOrder[i] = StarShowOrderData[i];
    for (int i = 0; i < 12; ++i)
        if (!IsDgHideEntry(DgHideData[i]))
            DgHideData[i] = DgHideDataBase[i].toString();
    if (!validBranchRow(TKData))
        TKData = QStringLiteral("4210021274");
    if (!validBranchRow(TUData))
        TUData = QStringLiteral("689::89836");
    for (int i = 0; i < 4; ++i)
        if (!validChange4Row(Change4Data[i]))
            Change4Data[i] = Change4DataDef[i].toString();
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 14; ++c)
            if (!validProCell(ProData[r][c]))
                ProData[r][c] = ProDataDef[r][c].toString();
}

// ---- XML ----

void TVadFateOp::SaveToXML(TVadXMLItem *XMLItem1, int DidIrizNo1)
{
    if (!XMLItem1)
        return;
    if (FateDate_)
        FateDate_->DateOp.SaveToXML(XMLItem1);
    if (DidIrizNo1 == -1 || DidIrizNo1 == 1)
        SaveBg(XMLOpClassAdd(XMLItem1, kBg));
    if (DidIrizNo1 == -1 || DidIrizNo1 == 3)
        SaveGv(XMLOpClassAdd(XMLItem1, kGv));
    if (DidIrizNo1 == -1 || DidIrizNo1 == 6)
        SaveName(XMLOpClassAdd(XMLItem1, kName));
    SetGvShowStar();
}

void TVadFateOp::SaveBg(TVadXMLItem *B) const
{
    writeByte(B, QStringLiteral("BgHourMode"), BgHourMode);
    writeByte(B, QStringLiteral("BgWeightMode"), BgWeightMode);
    writeByte(B, QStringLiteral("BgLive12Mode"), BgLive12Mode);
    writeByte(B, QStringLiteral("AgeMode"), AgeMode);
    writeByte(B, QStringLiteral("BgLayoutWonSUSMode"), BgLayoutWonSUSMode);
    writeByte(B, QStringLiteral("TaiSacMode"), TaiSacMode);
    writeByte(B, QStringLiteral("YangRenMode"), YangRenMode);
    writeByte(B, QStringLiteral("DgGodMode"), DgGodMode);
    writeByte(B, QStringLiteral("Dg2DgGodMode"), Dg2DgGodMode);
    writeByte(B, QStringLiteral("IYMode"), IYMode);
    writeByte(B, QStringLiteral("BgBigMode"), BgBigMode);
    writeByte(B, QStringLiteral("BgBigYearMode"), BgBigYearMode);
    writeByte(B, QStringLiteral("BgBodyMode"), BgBodyMode);
    writeByte(B, QStringLiteral("ShowGuGuaMode"), ShowGuGuaMode);
    XMLOpWriteInt(B, QStringLiteral("DgHidePos"), DgHidePos);
    writeStrs(B, QStringLiteral("DgHideData"), DgHideData);
    writeStrs(B, QStringLiteral("TenStarShow"), TenStarShowStr);
    writeStrs(B, QStringLiteral("CSShow"), CSShowStr);
    for (int s = 0; s < 2; ++s)
        writeStrs(B, QStringLiteral("TaisaGonShow") + QString::number(s), TaisaGonShowStr[s]);
    for (int s = 0; s < 2; ++s)
        writeStrs(B, QStringLiteral("TaisaShow") + QString::number(s), TaisaShowStr[s]);
    for (int i = 0; i < 52; ++i) {
        TVadXMLItem *it = addElem(B, QStringLiteral("GodShowV3") + QString::number(i));
        it->SetProp(QStringLiteral("Str"), GodShowStr[i]);
        it->SetPropBoolean(QStringLiteral("Show"), GodShow[i]);
    }
    writeColors(B, QStringLiteral("BgDayWonColor"), BgDayWonColor);
    writeColors(B, QStringLiteral("BgSUSColor"), BgSUSColor);
    writeColors(B, QStringLiteral("BgWonColor"), BgWonColor);
    writeColors(B, QStringLiteral("FiveColor1"), FiveColor);
    writeColors(B, QStringLiteral("FiveWonColor"), FiveWonColor);
    writeByte(B, QStringLiteral("ShowFGFontMode"), ShowFGFontMode);
    writeByte(B, QStringLiteral("SyncSUSFiveColor"), SyncSUSFiveColor);
    writeByte(B, QStringLiteral("SyncWonFiveColor"), SyncWonFiveColor);
    writeByte(B, QStringLiteral("SyncFGColor"), SyncFGColor);
    writeByte(B, QStringLiteral("ShowSpaceDieBg"), ShowSpaceDieBg);
}

void TVadFateOp::SaveGv(TVadXMLItem *B) const
{
    const std::pair<const char *, quint8> modes[] = {
        {"GvHourMode", GvHourMode},       {"EMMode", EMMode},
        {"EMGon", EMGon},                 {"EMMonthStar", EMMonthStar},
        {"GvEMSum", GvEMSum},             {"MPJHMode", MPJHMode},
        {"MPJHGonDG", MPJHGonDG},         {"MainMasMode", MainMasMode},
        {"BodyMasMode", BodyMasMode},     {"FiveBoardMode", FiveBoardMode},
        {"GvCaseZEP", GvCaseZEP},         {"GvBigMode", GvBigMode},
        {"GvBigTGMode", GvBigTGMode},     {"BigStep", BigStep},
        {"SmallMode", SmallMode},         {"SmallNextMode", SmallNextMode},
        {"BabyMode", BabyMode},           {"MainChange4Mode", MainChange4Mode},
        {"Change4Mode", Change4Mode},     {"YangTwoMode", YangTwoMode},
        {"MarsStarMode", MarsStarMode},   {"TMStarMode", TMStarMode},
        {"SkyStarMode", SkyStarMode},     {"ShienShernMode", ShienShernMode},
        {"SueyPohMode", SueyPohMode},     {"BorshyhMode", BorshyhMode},
        {"SSMode", SSMode},               {"NKStarMode", NKStarMode},
        {"JKStarMode", JKStarMode},       {"SKStarMode", SKStarMode},
        {"LongLifeMode", LongLifeMode},   {"LongLifeFlowMode", LongLifeFlowMode},
        {"SCStarMode", SCStarMode},       {"Bg5Mode", Bg5Mode},
    };
    for (const auto &[name, v] : modes)
        writeByte(B, QString::fromLatin1(name), v);
    XMLOpWriteStr(B, QStringLiteral("TKData"), TKData);
    XMLOpWriteStr(B, QStringLiteral("TUData"), TUData);
    writeByte(B, QStringLiteral("FlowYearMode"), FlowYearMode);
    writeByte(B, QStringLiteral("FlowMonthMode"), FlowMonthMode);
    writeByte(B, QStringLiteral("FlowMPJHMode"), FlowMPJHMode);
    writeByte(B, QStringLiteral("UseGvSK"), UseGvSK);
    writeStrs(B, QStringLiteral("Change4Data"), Change4Data);
    XMLOpWriteStr(B, QStringLiteral("Change4Symbol"), Change4Symbol);
    writeByte(B, QStringLiteral("ProDataSect"), ProDataSect);
    for (int r = 0; r < 12; ++r)
        writeStrs(B, QStringLiteral("ProData") + QString::number(r), ProData[r]);
    XMLOpWriteStr(B, QStringLiteral("ProSymbol"), ProSymbol);
    writeBytes(B, QStringLiteral("StarShowOrder"), StarShowOrder);
    writeBools(B, QStringLiteral("ShowStar"), ShowStar);
    for (int l = 0; l < GvMpTypeCount; ++l) {
        const QString n = QString::number(l);
        writeBools(B, QStringLiteral("ShowBorshyh") + n, ShowBorshyh[l]);
        writeBools(B, QStringLiteral("ShowJC") + n, ShowJC[l]);
        writeBools(B, QStringLiteral("ShowSC") + n, ShowSC[l]);
        writeBools(B, QStringLiteral("ShowMiscStar") + n, ShowMiscStar[l]);
        writeBools(B, QStringLiteral("ShowFlowStar") + n, ShowFlowStar[l]);
    }
    writeStrs(B, QStringLiteral("ShowStarStr"), ShowStarStr);
    writeStrs(B, QStringLiteral("ShowBorshyhStr"), ShowBorshyhStr);
    writeStrs(B, QStringLiteral("ShowJCStr"), ShowJCStr);
    writeStrs(B, QStringLiteral("ShowSCStr"), ShowSCStr);
    writeStrs(B, QStringLiteral("ShowMiscStarStr"), ShowMiscStarStr);
    writeStrs(B, QStringLiteral("ShowFlowStarStr"), ShowFlowStarStr);
    const std::pair<const char *, quint8> shows[] = {
        {"Show34Mode", Show34Mode},
        {"ShowBig", ShowBig},
        {"ShowBigYear", ShowBigYear},
        {"ShowSmall", ShowSmall},
        {"ShowGonFix", ShowGonFix},
        {"Change4Space", Change4Space},
        {"ShowGon12Mode1", ShowGon12Mode},
        {"ShowCenterFiveSound", ShowCenterFiveSound},
        {"ShowCenterFlowDoouJiun", ShowCenterFlowDoouJiun},
        {"ShowGvHint", ShowGvHint},
        {"Show3In1Flow", Show3In1Flow},
        {"ShowFull", ShowFull},
        {"ShowBoxC4Center", ShowBoxC4Center},
        {"ShowIn4Out", ShowIn4Out},
        {"ShowLaiYin", ShowLaiYin},
        {"ShowFiveSound60", ShowFiveSound60},
        {"ShowFiveSound5", ShowFiveSound5},
        {"ShowGonColorMode", ShowGonColorMode},
        {"GvMpTypeSrc", quint8(GvMpTypeSrc)},
        {"GvMpC4TypeSrc", quint8(GvMpC4TypeSrc)},
    };
    for (const auto &[name, v] : shows)
        writeByte(B, QString::fromLatin1(name), v);
    writeBools(B, QStringLiteral("C4ShowSrc"), C4ShowSrc);
    writeBools(B, QStringLiteral("C4SectShowSrc"), C4SectShowSrc);
    writeBools(B, QStringLiteral("StemShowSrc"), StemShowSrc);
    writeBools(B, QStringLiteral("GonShowSrc"), GonShowSrc);
    writeBools(B, QStringLiteral("BorshyhStarShowSrc"), BorshyhStarShowSrc);
    writeBools(B, QStringLiteral("JCStarShowSrc"), JCStarShowSrc);
    writeBools(B, QStringLiteral("SCStarShowSrc"), SCStarShowSrc);
    writeBools(B, QStringLiteral("FlowStarShowSrc"), FlowStarShowSrc);
    writeBools(B, QStringLiteral("MiscStarShowSrc"), MiscStarShowSrc);
    writeColors(B, QStringLiteral("GonColor"), GonColor);
    writeColors(B, QStringLiteral("FlowStarColor"), FlowStarColor);
    writeColors(B, QStringLiteral("C4Color"), C4Color);
    writeColors(B, QStringLiteral("C4SectColor"), C4SectColor);
    writeBytes(B, QStringLiteral("GvItemShowPos"), GvItemShowPos);
}

void TVadFateOp::SaveName(TVadXMLItem *B) const
{
    writeByte(B, QStringLiteral("FiveMode"), FiveMode);
    writeByte(B, QStringLiteral("NumCycleMode"), NumCycleMode);
    writeByte(B, QStringLiteral("NameLayoutMode"), NameLayoutMode);
    writeByte(B, QStringLiteral("SurMode"), SurMode);
    writeByte(B, QStringLiteral("OutMode"), OutMode);
    writeByte(B, QStringLiteral("DivinMode"), DivinMode);
    XMLOpWriteStr(B, QStringLiteral("GoodBadSymbol"), GoodBadSymbol);
    writeBytes(B, QStringLiteral("GoodBad81"), GoodBad81, 1);
    XMLOpWriteStr(B, QStringLiteral("Gon9DateAry"), GetGon9DateAry());
    writeByte(B, QStringLiteral("ShowWord"), ShowWord);
    writeByte(B, QStringLiteral("ShowWordRadical"), ShowWordRadical);
    writeByte(B, QStringLiteral("ShowWordFive"), ShowWordFive);
}

void TVadFateOp::LoadFromXML(TVadXMLItem *XMLItem1, int DidIrizNo1)
{
    if (XMLItem1 && XMLItem1->HasChildren()) {
        if (FateDate_)
            FateDate_->DateOpLoadAndReAcc(XMLItem1);
        auto block = [&](const QString &Name) -> const TVadXMLItem * {
            const TVadXMLItem *b = XMLOpClassFind(XMLItem1, Name);
            return b && b->HasChildren() ? b : nullptr;
        };
        if (DidIrizNo1 == -1 || DidIrizNo1 == 1)
            if (const TVadXMLItem *b = block(kBg))
                LoadBg(b);
        if (DidIrizNo1 == -1 || DidIrizNo1 == 3)
            if (const TVadXMLItem *b = block(kGv))
                LoadGv(b);
        if (DidIrizNo1 == -1 || DidIrizNo1 == 6)
            if (const TVadXMLItem *b = block(kName))
                LoadName(b);
        FixRange();
    }
    SetGvShowStar();
}

void TVadFateOp::LoadBg(const TVadXMLItem *B)
{
    readByte(B, QStringLiteral("BgHourMode"), BgHourMode);
    readByte(B, QStringLiteral("BgWeightMode"), BgWeightMode);
    readByte(B, QStringLiteral("BgLive12Mode"), BgLive12Mode);
    readByte(B, QStringLiteral("AgeMode"), AgeMode);
    readByte(B, QStringLiteral("BgLayoutWonSUSMode"), BgLayoutWonSUSMode);
    readByte(B, QStringLiteral("TaiSacMode"), TaiSacMode);
    readByte(B, QStringLiteral("YangRenMode"), YangRenMode);
    readByte(B, QStringLiteral("DgGodMode"), DgGodMode);
    readByte(B, QStringLiteral("Dg2DgGodMode"), Dg2DgGodMode);
    readByte(B, QStringLiteral("IYMode"), IYMode);
    readByte(B, QStringLiteral("BgBigMode"), BgBigMode);
    readByte(B, QStringLiteral("BgBigYearMode"), BgBigYearMode);
    readByte(B, QStringLiteral("BgBodyMode"), BgBodyMode);
    readByte(B, QStringLiteral("ShowGuGuaMode"), ShowGuGuaMode);
    readInt(B, QStringLiteral("DgHidePos"), DgHidePos);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("DgHideData"))) {
        // A malformed entry keeps the current one.
        for (int i = 0; i < 12; ++i) {
            const QString v = it->GetProp(QString::number(i));
            if (IsDgHideEntry(v))
                DgHideData[i] = v;
        }
        SyncDgHideData();
    }
    readStrs(B, QStringLiteral("TenStarShow"), TenStarShowStr);
    readStrs(B, QStringLiteral("CSShow"), CSShowStr);
    for (int s = 0; s < 2; ++s)
        readStrs(B, QStringLiteral("TaisaGonShow") + QString::number(s), TaisaGonShowStr[s]);
    for (int s = 0; s < 2; ++s)
        readStrs(B, QStringLiteral("TaisaShow") + QString::number(s), TaisaShowStr[s]);
    for (int i = 0; i < 52; ++i)
        if (const TVadXMLItem *it = findElem(B, QStringLiteral("GodShowV3") + QString::number(i))) {
            GodShowStr[i] = it->GetProp(QStringLiteral("Str"));
            GodShow[i] = it->GetPropBoolean(QStringLiteral("Show"));
        }
    readColors(B, QStringLiteral("BgDayWonColor"), BgDayWonColor);
    readColors(B, QStringLiteral("BgSUSColor"), BgSUSColor);
    readColors(B, QStringLiteral("BgWonColor"), BgWonColor);
    readColors(B, QStringLiteral("FiveColor1"), FiveColor);
    readColors(B, QStringLiteral("FiveWonColor"), FiveWonColor);
    readByte(B, QStringLiteral("ShowFGFontMode"), ShowFGFontMode);
    readByte(B, QStringLiteral("SyncSUSFiveColor"), SyncSUSFiveColor);
    readByte(B, QStringLiteral("SyncWonFiveColor"), SyncWonFiveColor);
    readByte(B, QStringLiteral("SyncFGColor"), SyncFGColor);
    readByte(B, QStringLiteral("ShowSpaceDieBg"), ShowSpaceDieBg);
}

void TVadFateOp::LoadGv(const TVadXMLItem *B)
{
    const std::pair<const char *, quint8 *> modes[] = {
        {"GvHourMode", &GvHourMode},       {"EMMode", &EMMode},
        {"EMGon", &EMGon},                 {"EMMonthStar", &EMMonthStar},
        {"GvEMSum", &GvEMSum},             {"MPJHMode", &MPJHMode},
        {"MPJHGonDG", &MPJHGonDG},         {"MainMasMode", &MainMasMode},
        {"BodyMasMode", &BodyMasMode},     {"FiveBoardMode", &FiveBoardMode},
        {"GvCaseZEP", &GvCaseZEP},         {"GvBigMode", &GvBigMode},
        {"GvBigTGMode", &GvBigTGMode},     {"BigStep", &BigStep},
        {"SmallMode", &SmallMode},         {"SmallNextMode", &SmallNextMode},
        {"BabyMode", &BabyMode},           {"MainChange4Mode", &MainChange4Mode},
        {"Change4Mode", &Change4Mode},     {"YangTwoMode", &YangTwoMode},
        {"MarsStarMode", &MarsStarMode},   {"TMStarMode", &TMStarMode},
        {"SkyStarMode", &SkyStarMode},     {"ShienShernMode", &ShienShernMode},
        {"SueyPohMode", &SueyPohMode},     {"BorshyhMode", &BorshyhMode},
        {"SSMode", &SSMode},               {"NKStarMode", &NKStarMode},
        {"JKStarMode", &JKStarMode},       {"SKStarMode", &SKStarMode},
        {"LongLifeMode", &LongLifeMode},   {"LongLifeFlowMode", &LongLifeFlowMode},
        {"SCStarMode", &SCStarMode},       {"Bg5Mode", &Bg5Mode},
        {"FlowYearMode", &FlowYearMode},   {"FlowMonthMode", &FlowMonthMode},
        {"FlowMPJHMode", &FlowMPJHMode},   {"UseGvSK", &UseGvSK},
        {"ProDataSect", &ProDataSect},     {"Show34Mode", &Show34Mode},
        {"ShowBig", &ShowBig},             {"ShowBigYear", &ShowBigYear},
        {"ShowSmall", &ShowSmall},         {"ShowGonFix", &ShowGonFix},
        {"Change4Space", &Change4Space},   {"ShowGon12Mode1", &ShowGon12Mode},
        {"ShowCenterFiveSound", &ShowCenterFiveSound},
        {"ShowCenterFlowDoouJiun", &ShowCenterFlowDoouJiun},
        {"ShowGvHint", &ShowGvHint},       {"Show3In1Flow", &Show3In1Flow},
        {"ShowFull", &ShowFull},           {"ShowBoxC4Center", &ShowBoxC4Center},
        {"ShowIn4Out", &ShowIn4Out},       {"ShowLaiYin", &ShowLaiYin},
        {"ShowFiveSound60", &ShowFiveSound60}, {"ShowFiveSound5", &ShowFiveSound5},
        {"ShowGonColorMode", &ShowGonColorMode},
    };
    for (const auto &[name, p] : modes)
        readByte(B, QString::fromLatin1(name), *p);

    // Rule strings whose characters index tables: a malformed one keeps the current value.
    auto readRule = [&](const QString &Name, QString &Value, bool (*valid)(const QString &)) {
        QString v;
        if (XMLOpReadStr(B, Name, v) && valid(v))
            Value = v;
    };
    readRule(QStringLiteral("TKData"), TKData, validBranchRow);
    readRule(QStringLiteral("TUData"), TUData, validBranchRow);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("Change4Data")))
        for (int i = 0; i < 4; ++i) {
            const QString v = it->GetProp(QString::number(i));
            if (validChange4Row(v))
                Change4Data[i] = v;
        }
    readStr(B, QStringLiteral("Change4Symbol"), Change4Symbol);
    for (int r = 0; r < 12; ++r)
        if (const TVadXMLItem *it = findElem(B, QStringLiteral("ProData") + QString::number(r)))
            for (int c = 0; c < 14; ++c) {
                const QString v = it->GetProp(QString::number(c));
                if (validProCell(v))
                    ProData[r][c] = v;
            }
    readStr(B, QStringLiteral("ProSymbol"), ProSymbol);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("StarShowOrder")))
        for (int i = 0; i < 96; ++i)
            StarShowOrder[i] = toByte(it->GetPropInteger(QString::number(i)));
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("ShowStar"))) {
        for (int i = 0; i < 96; ++i)
            ShowStar[i] = it->GetPropBoolean(QString::number(i));
        // The 博士 gods are governed by ShowBorshyh.
        for (int i = 72; i <= 83; ++i)
            ShowStar[i] = false;
    }
    for (int l = 0; l < GvMpTypeCount; ++l) {
        const QString n = QString::number(l);
        readBools(B, QStringLiteral("ShowBorshyh") + n, ShowBorshyh[l]);
        readBools(B, QStringLiteral("ShowJC") + n, ShowJC[l]);
        readBools(B, QStringLiteral("ShowSC") + n, ShowSC[l]);
        readBools(B, QStringLiteral("ShowMiscStar") + n, ShowMiscStar[l]);
        readBools(B, QStringLiteral("ShowFlowStar") + n, ShowFlowStar[l]);
    }
    readStrs(B, QStringLiteral("ShowStarStr"), ShowStarStr);
    readStrs(B, QStringLiteral("ShowBorshyhStr"), ShowBorshyhStr);
    readStrs(B, QStringLiteral("ShowJCStr"), ShowJCStr);
    readStrs(B, QStringLiteral("ShowSCStr"), ShowSCStr);
    readStrs(B, QStringLiteral("ShowMiscStarStr"), ShowMiscStarStr);
    readStrs(B, QStringLiteral("ShowFlowStarStr"), ShowFlowStarStr);
    quint8 t = quint8(GvMpTypeSrc);
    readByte(B, QStringLiteral("GvMpTypeSrc"), t);
    GvMpTypeSrc = TGvMpType(t);
    t = quint8(GvMpC4TypeSrc);
    readByte(B, QStringLiteral("GvMpC4TypeSrc"), t);
    GvMpC4TypeSrc = TGvMpC4Type(t);
    readBools(B, QStringLiteral("C4ShowSrc"), C4ShowSrc);
    readBools(B, QStringLiteral("C4SectShowSrc"), C4SectShowSrc);
    readBools(B, QStringLiteral("StemShowSrc"), StemShowSrc);
    readBools(B, QStringLiteral("GonShowSrc"), GonShowSrc);
    readBools(B, QStringLiteral("BorshyhStarShowSrc"), BorshyhStarShowSrc);
    readBools(B, QStringLiteral("JCStarShowSrc"), JCStarShowSrc);
    readBools(B, QStringLiteral("SCStarShowSrc"), SCStarShowSrc);
    readBools(B, QStringLiteral("FlowStarShowSrc"), FlowStarShowSrc);
    readBools(B, QStringLiteral("MiscStarShowSrc"), MiscStarShowSrc);
    readColors(B, QStringLiteral("GonColor"), GonColor);
    readColors(B, QStringLiteral("FlowStarColor"), FlowStarColor);
    readColors(B, QStringLiteral("C4Color"), C4Color);
    readColors(B, QStringLiteral("C4SectColor"), C4SectColor);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("GvItemShowPos")))
        for (int i = 0; i < 19; ++i) {
            // Older files stop before the last items: those take their defaults.
            const QString a = QString::number(i);
            GvItemShowPos[i] = it->FindProp(a) ? toByte(it->GetPropInteger(a)) : GvItemShowPosDef[i];
        }
}

void TVadFateOp::LoadName(const TVadXMLItem *B)
{
    readByte(B, QStringLiteral("FiveMode"), FiveMode);
    readByte(B, QStringLiteral("NumCycleMode"), NumCycleMode);
    readByte(B, QStringLiteral("NameLayoutMode"), NameLayoutMode);
    readByte(B, QStringLiteral("SurMode"), SurMode);
    readByte(B, QStringLiteral("OutMode"), OutMode);
    readByte(B, QStringLiteral("DivinMode"), DivinMode);
    readStr(B, QStringLiteral("GoodBadSymbol"), GoodBadSymbol);
    if (const TVadXMLItem *it = findElem(B, QStringLiteral("GoodBad81")))
        for (int i = 1; i <= 81; ++i)
            GoodBad81[i] = toByte(it->GetPropInteger(QString::number(i)));
    QString ary;
    if (XMLOpReadStr(B, QStringLiteral("Gon9DateAry"), ary))
        SetGon9DateAry(ary);
    readByte(B, QStringLiteral("ShowWord"), ShowWord);
    readByte(B, QStringLiteral("ShowWordRadical"), ShowWordRadical);
    readByte(B, QStringLiteral("ShowWordFive"), ShowWordFive);
}

void TVadFateOp::DeleteFromXML(TVadXMLItem *XMLItem1, int DidIrizNo1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    if (DidIrizNo1 == -1 || DidIrizNo1 == 1)
        XMLOpClassDelete(XMLItem1, kBg);
    if (DidIrizNo1 == -1 || DidIrizNo1 == 3)
        XMLOpClassDelete(XMLItem1, kGv);
    if (DidIrizNo1 == -1 || DidIrizNo1 == 6)
        XMLOpClassDelete(XMLItem1, kName);
}

// ---- nine-palace reference dates ----

void TVadFateOp::SetGon9DateAry(const QString &AryStr)
{
    const QStringList items = splitCommaText(AryStr);
    Gon9DateAry.clear();
    Gon9DateAry.reserve(size_t(items.size() / 2));
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        TGon9Date d;
        d.Caption = items[i];
        d.DateShow = items[i + 1];
        const QStringList parts = d.DateShow.split(u'/');
        const int defs[3] = {1912, 10, 10};
        int ymd[3];
        for (int k = 0; k < 3; ++k)
            ymd[k] = k < parts.size() ? VadStrToIntDef(parts[k], defs[k]) : defs[k];
        d.Date = VadEncodeDate(std::clamp(ymd[0], 1, 3000), ymd[1], std::max(ymd[2], 1));
        Gon9DateAry.push_back(d);
    }
}

QString TVadFateOp::GetGon9DateAry() const
{
    QString r;
    for (const TGon9Date &d : Gon9DateAry) {
        quint16 y = 0, m = 0, dd = 0;
        VadDecodeDate(d.Date, y, m, dd);
        r += QStringLiteral("%1 %2/%3/%4 ")
                 .arg(quoteItem(d.Caption))
                 .arg(y)
                 .arg(m, 2, 10, QChar(u'0'))
                 .arg(dd, 2, 10, QChar(u'0'));
    }
    return VadTrim(r);
}

QString TVadFateOp::Gon9DateCaption(double DateTime1) const
{
    const quint16 year = VadYearOf(DateTime1);
    for (const TGon9Date &d : Gon9DateAry)
        if (VadYearOf(d.Date) == year)
            return d.Caption;
    return {};
}

// ---- Zi Wei school presets ----

void TVadFateOp::InitOp_ZZGV()
{
    InitGv(false);
    Change4Data = {QStringLiteral("=51478329;"), QStringLiteral("9=;1478320"), QStringLiteral("730d12;6e6"),
                   QStringLiteral("827591e4d3")};
    InitProDataDef_ZZ();
    TMStarMode = 1;
    JKStarMode = 3;
    fillFrom(ShowSCStr, SC_ZZGVStr);
    for (auto &level : ShowMiscStar) {
        level.fill(false);
        level[23] = true;
    }
    for (int i : {36, 37, 87, 90, 91})
        ShowStar[i] = true;
    ShowStarStr[90] = StarStr[22];
    ShowStarStr[91] = StarStr[22];
    ShowSmall = 0;
    SetGvShowStar();
}

void TVadFateOp::InitOp_ZYGV()
{
    InitGv(false);
    EMMode = 2;
    BabyMode = 1;
    ProSymbol.clear();
    JKStarMode = 1;
    AgeMode = 1;
    SmallNextMode = 1;
    Change4Data = {QStringLiteral("=51478329;"), QStringLiteral("9=;1478320"), QStringLiteral("7e0d1Y;436"),
                   QStringLiteral("827591e:d3")};
    for (auto &level : ShowFlowStar) {
        level.fill(true);
        for (int i = 11; i <= 14; ++i)
            level[i] = false;
    }
    fillFrom(ShowJCStr, JC_ZYGVStr);
    fillFrom(ShowSCStr, SC_ZYGVStr);
    ShowStar[94] = true;
    ShowStar[24] = false;
    ShowStar[21] = false;
    ShowStar[37] = false;
    SetGvShowStar();
}

void TVadFateOp::InitOp_SHGV()
{
    InitGv(false);
    Change4Symbol.clear();
    ProSymbol.clear();
    SkyStarMode = 0;
    for (int l = 0; l < GvMpTypeCount; ++l) {
        ShowBorshyh[l].fill(false);
        ShowJC[l].fill(false);
        ShowSC[l].fill(false);
    }
    for (int i = 60; i <= 83; ++i)
        ShowStar[i] = false;
    for (int i : {21, 38, 84, 85, 86, 87})
        ShowStar[i] = false;
    ShowSmall = 0;
    SetGvShowStar();
}

void TVadFateOp::InitOp_DJGV()
{
    InitGv(false);
    const int year = int(TGvMpType::Year);
    for (int l = 0; l < GvMpTypeCount; ++l) {
        SCStarShowSrc[l] = l == year;
        FlowStarShowSrc[l] = l == year;
        MiscStarShowSrc[l] = l == year;
    }
    SkyStarMode = 0;
    Change4Data = {QStringLiteral("=51478329;"), QStringLiteral("9=;1478320"), QStringLiteral("730d1Y;4e6"),
                   QStringLiteral("827591e:d3")};
    InitProDataDef_DJ();
    ProDataSect = 2;
    GvBigMode = 1;
    TMStarMode = 1;
    MarsStarMode = 3;
    AgeMode = 1;
    for (int i = 72; i <= 83; ++i)
        ShowStarStr[i] = BS_DJGVStr[i - 72];
    fillFrom(ShowBorshyhStr, BS_DJGVStr);
    fillFrom(ShowJCStr, JC_DJGVStr);
    fillFrom(ShowSCStr, SC_DJGVStr);
    for (int l = 0; l < GvMpTypeCount; ++l) {
        ShowJC[l].fill(false);
        for (int i : {4, 5, 9})
            ShowJC[l][i] = true;
        for (int i : {20, 21, 22, 26})
            ShowMiscStar[l][i] = true;
        ShowFlowStar[l].fill(false);
        for (int i : {0, 1, 2, 5, 6, 9, 15})
            ShowFlowStar[l][i] = true;
    }
    ShowStar[21] = false;
    ShowStar[37] = true;
    ShowStar[87] = true;
    ShowStar[35] = false;
    ShowStar[36] = false;
    ShowStar[93] = true;
    ShowStar[94] = false;
    SetGvShowStar();
}

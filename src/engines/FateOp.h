#pragma once
// The natal chart options: BaZi, Zi Wei and name analysis, with their option
// elements "TVadFateOpBg", "TVadFateOpGv" and "TVadFateOpName", the four Zi
// Wei school presets, and the result records of the name analysis.
//
// The options are bound to a date object whose calendar options belong to
// them; they never own it. A null date is allowed and skips the date part.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <array>
#include <vector>

class TVadDate;
class TVadXMLItem;

// Chart levels of the Zi Wei chart: index of the per-level arrays.
enum class TGvMpType : quint8 { Main, Big, Center, Small, Year, Month, Day, Hour };
inline constexpr int GvMpTypeCount = 8;
// Transformation arrows first shown.
enum class TGvMpC4Type : quint8 { None, OutIn, SelfGonIn, SelfGonInLine };

using TAlphaColor = quint32;

struct TGon9Date {
    QString Caption;  // the era's name
    double Date = 0;  // the era's first day (day number)
    QString DateShow; // year/mm/dd as written
};

// Position codes of the items of a palace box (0 hidden, 1..9 the cells of
// a 3 x 3 grid read row by row from the top left).
extern const std::array<quint8, 19> GvItemShowPosDef;
// Judgement of the stroke numbers 1..81 (0 good, 1 bad, 2 neutral).
extern const QStringView GoodBad81Def;

// Every option, copied as a whole by TVadFateOp::Assign. Defaults here are
// those of a new object; Init resets all but ProDataSect.
struct TVadFateOpFields {
    // ---- BaZi ----
    quint8 BgHourMode = 0;
    quint8 BgWeightMode = 0;
    quint8 BgLive12Mode = 0;
    quint8 AgeMode = 9;
    quint8 BgLayoutWonSUSMode = 1;
    quint8 TaiSacMode = 0;
    quint8 YangRenMode = 0;
    quint8 DgGodMode = 0;
    quint8 Dg2DgGodMode = 0;
    quint8 IYMode = 0;
    quint8 BgBigMode = 1;
    quint8 BgBigYearMode = 0;
    quint8 BgBodyMode = 0;
    quint8 ShowGuGuaMode = 0;
    int DgHidePos = 0;
    std::array<QString, 12> DgHideData;
    std::array<QString, 10> TenStarShowStr;
    std::array<QString, 12> CSShowStr;
    std::array<std::array<QString, 12>, 2> TaisaGonShowStr;
    std::array<std::array<QString, 12>, 2> TaisaShowStr;
    std::array<QString, 52> GodShowStr;
    std::array<bool, 52> GodShow{};
    std::array<TAlphaColor, 2> BgDayWonColor{};
    std::array<TAlphaColor, 5> BgSUSColor{};
    std::array<TAlphaColor, 5> BgWonColor{};
    std::array<TAlphaColor, 5> FiveColor{};
    std::array<TAlphaColor, 5> FiveWonColor{};
    quint8 ShowFGFontMode = 0;
    quint8 SyncSUSFiveColor = 0;
    quint8 SyncWonFiveColor = 0;
    quint8 SyncFGColor = 0;
    quint8 ShowSpaceDieBg = 0;

    // ---- Zi Wei ----
    quint8 GvHourMode = 1;
    quint8 EMMode = 1;
    quint8 EMGon = 1;
    quint8 EMMonthStar = 1;
    quint8 GvEMSum = 0;
    quint8 MPJHMode = 0;
    quint8 MPJHGonDG = 1;
    quint8 MainMasMode = 0;
    quint8 BodyMasMode = 0;
    quint8 FiveBoardMode = 0;
    quint8 GvCaseZEP = 0;
    quint8 GvBigMode = 0;
    quint8 GvBigTGMode = 0;
    quint8 BigStep = 10;
    quint8 SmallMode = 0;
    quint8 SmallNextMode = 0;
    quint8 BabyMode = 0;
    quint8 MainChange4Mode = 0;
    quint8 Change4Mode = 1;
    quint8 YangTwoMode = 0;
    quint8 MarsStarMode = 0;
    quint8 TMStarMode = 0;
    quint8 SkyStarMode = 1;
    quint8 ShienShernMode = 0;
    quint8 SueyPohMode = 0;
    quint8 BorshyhMode = 0;
    quint8 SSMode = 0;
    quint8 NKStarMode = 0;
    quint8 JKStarMode = 0;
    quint8 SKStarMode = 0;
    quint8 LongLifeMode = 0;
    quint8 LongLifeFlowMode = 0;
    quint8 SCStarMode = 0;
    quint8 Bg5Mode = 0;
    QString TKData;
    QString TUData;
    quint8 FlowYearMode = 0;
    quint8 FlowMonthMode = 0;
    quint8 FlowMPJHMode = 0;
    quint8 UseGvSK = 1;
    std::array<QString, 4> Change4Data;
    QString Change4Symbol;
    quint8 ProDataSect = 0; // not reset by InitGv
    std::array<std::array<QString, 14>, 12> ProData;
    QString ProSymbol;
    std::array<quint8, 96> StarShowOrder{};
    std::array<bool, 96> IsShowStar{}; // derived, not stored
    std::array<bool, 96> ShowStar{};
    std::array<std::array<bool, 12>, GvMpTypeCount> ShowBorshyh{};
    std::array<std::array<bool, 12>, GvMpTypeCount> ShowJC{};
    std::array<std::array<bool, 12>, GvMpTypeCount> ShowSC{};
    std::array<std::array<bool, 31>, GvMpTypeCount> ShowMiscStar{};
    std::array<std::array<bool, 16>, GvMpTypeCount> ShowFlowStar{};
    std::array<QString, 96> ShowStarStr;
    std::array<QString, 12> ShowBorshyhStr;
    std::array<QString, 12> ShowJCStr;
    std::array<QString, 12> ShowSCStr;
    std::array<QString, 31> ShowMiscStarStr;
    std::array<QString, 16> ShowFlowStarStr;
    quint8 Show34Mode = 1;
    quint8 ShowBig = 1;
    quint8 ShowBigYear = 0;
    quint8 ShowSmall = 1;
    quint8 ShowGonFix = 0;
    quint8 Change4Space = 0;
    quint8 ShowGon12Mode = 1;
    quint8 ShowCenterFiveSound = 1;
    quint8 ShowCenterFlowDoouJiun = 1;
    quint8 ShowGvHint = 1;
    quint8 Show3In1Flow = 1;
    quint8 ShowFull = 1;
    quint8 ShowBoxC4Center = 1;
    quint8 ShowIn4Out = 0;
    quint8 ShowLaiYin = 0;
    quint8 ShowFiveSound60 = 0;
    quint8 ShowFiveSound5 = 0;
    quint8 ShowGonColorMode = 1;
    TGvMpType GvMpTypeSrc = TGvMpType::Main;
    TGvMpC4Type GvMpC4TypeSrc = TGvMpC4Type::None;
    std::array<bool, GvMpTypeCount> C4ShowSrc{};
    std::array<bool, GvMpTypeCount> C4SectShowSrc{};
    std::array<bool, GvMpTypeCount> StemShowSrc{};
    std::array<bool, GvMpTypeCount> GonShowSrc{};
    std::array<bool, GvMpTypeCount> BorshyhStarShowSrc{};
    std::array<bool, GvMpTypeCount> JCStarShowSrc{};
    std::array<bool, GvMpTypeCount> SCStarShowSrc{};
    std::array<bool, GvMpTypeCount> FlowStarShowSrc{};
    std::array<bool, GvMpTypeCount> MiscStarShowSrc{};
    std::array<TAlphaColor, 8> GonColor{};
    std::array<TAlphaColor, 8> FlowStarColor{};
    std::array<TAlphaColor, 8> C4Color{};
    std::array<TAlphaColor, 8> C4SectColor{};
    std::array<quint8, 19> GvItemShowPos{};

    // ---- name ----
    quint8 FiveMode = 0;
    quint8 NumCycleMode = 0;
    quint8 NameLayoutMode = 0;
    quint8 SurMode = 1;
    quint8 OutMode = 0;
    quint8 DivinMode = 0;
    QString GoodBadSymbol;
    std::array<quint8, 82> GoodBad81{}; // index 1..81
    std::vector<TGon9Date> Gon9DateAry;
    quint8 ShowWord = 0;
    quint8 ShowWordRadical = 1;
    quint8 ShowWordFive = 1;
};

class TVadFateOp : public TVadFateOpFields {
public:
    explicit TVadFateOp(TVadDate *VadDate1);
    TVadFateOp(const TVadFateOp &) = delete;
    TVadFateOp &operator=(const TVadFateOp &) = delete;
    virtual ~TVadFateOp();

    TVadDate *FateDate() const { return FateDate_; }

    void Init();
    void InitBg();
    void InitGv(bool SetShow);
    void InitName();
    void InitProDataDef();
    void InitProDataDef_ZZ();
    void InitProDataDef_DJ();

    // Copies every option of Source; this object keeps its own date and
    // takes Source's date options by value (its date then recomputes).
    // Assigning an object to itself does nothing.
    void Assign(const TVadFateOp &Source);
    // DgHideData -> the process-wide DgHideDataShow.
    void SyncDgHideData() const;
    // IsShowStar from ShowStar and the star modes.
    void SetGvShowStar();
    // Brings every option that indexes a table into its defined range and
    // drops malformed rule strings (loading calls it; so must anything that
    // sets those options from outside).
    void FixRange();

    // DidIrizNo1: -1 all three blocks, 1 BaZi, 3 Zi Wei, 6 name; any other
    // number touches only the date options.
    void SaveToXML(TVadXMLItem *XMLItem1, int DidIrizNo1);
    void LoadFromXML(TVadXMLItem *XMLItem1, int DidIrizNo1);
    void DeleteFromXML(TVadXMLItem *XMLItem1, int DidIrizNo1);

    int NumCycle() const { return NumCycleMode == 1 ? 81 : 80; }
    void SetGon9DateAry(const QString &AryStr);
    QString GetGon9DateAry() const;
    QString Gon9DateCaption(double DateTime1) const;

    // Zi Wei school presets.
    void InitOp_ZZGV();
    void InitOp_ZYGV();
    void InitOp_SHGV();
    void InitOp_DJGV();

private:
    void SaveBg(TVadXMLItem *Block) const;
    void SaveGv(TVadXMLItem *Block) const;
    void SaveName(TVadXMLItem *Block) const;
    void LoadBg(const TVadXMLItem *Block);
    void LoadGv(const TVadXMLItem *Block);
    void LoadName(const TVadXMLItem *Block);

    TVadDate *FateDate_ = nullptr; // not owned
};

// One grid of a name or company analysis.
struct TVadLayout {
    int NumSrc = 0;
    int NumCyc = 0;
    int Five = 0;
    int GoodBad = 0;
    int GoodBadTU = 0;
    int TenStar = 0;
    int FG = 0;
    int ML = 0;
    int LL = 0;
    bool War = false;
    QString IWord;
    QString YWord;

    void Init() { *this = TVadLayout(); }
};

struct TNameLayout {
    int NameAll = 0;
    QString Gon9DateCaption;
    int Gon9DateYear = 0;
    int Gon9DateMonth = 0;
    int Gon9DateDay = 0;
    int Gon9DateAdj = 0;
    int Gon9Layout = 0;
    std::array<TVadLayout, 5> Layout;
    int Divin = 0;
    int DivinUp = 0;
    int DivinDown = 0;
    int DivinChg = 0;

    void Init() { *this = TNameLayout(); }
};

struct TCompLayout {
    int CompMasAll = 0;
    int CompAll = 0;
    std::array<TVadLayout, 3> Layout;

    void Init() { *this = TCompLayout(); }
};

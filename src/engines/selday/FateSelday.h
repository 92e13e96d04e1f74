#pragma once
// The almanac engine: for the moment of its own date, the day officer and
// class, the good and bad day gods, the day marks, the gods of the twelve
// double-hours, noble hours, directions, the 伏 and 社 days, the 周堂 charts
// and the day's activities. AccSelday recomputes everything into the fields.
#include "calendar/DateTypes.h"
#include "engines/selday/FateSeldayOp.h"

#include <QtCore/QtGlobal>
#include <array>
#include <memory>
#include <span>

class TVadDate;
class TVadTimeZone;
class TSeldayBook;

// Last activity index of each of the eight activity groups.
inline constexpr std::array<quint8, 8> SelUseRoot{1, 22, 41, 58, 107, 124, 138, 153};

// The day's calendar values the rules read (stems 1..10 with 癸 = 0,
// branches 1..12 with 亥 = 0, pillars 0..59 with the 60th as 0).
struct TSeldayDay {
    int DS = 0, DB = 0, DF = 0;
    int YS = 0, YB = 0, YF = 0;
    int MB = 0, HB = 0;
    int M = 1;  // solar month, 1 = the 寅 month
    int S = 0;  // season, 0 winter .. 3 autumn
    int LM = 1, LD = 1, LN = 30;
    int W = 1;  // 1 = Sunday
    int X = 0;  // lunar mansion of the day
    int JHn = 0, JHnT = -1;
    bool TW = false;
    int Today = 0; // whole day number of the moment
    bool NewMoon = false, FullMoon = false, QuarterMoon = false;
    // Whole days of the next term and of this solar month's 節.
    int NextTermDay = 0, JieDay = 0;
};

class TVadSelday {
public:
    TVadSelday();
    ~TVadSelday();
    TVadSelday(const TVadSelday &) = delete;
    TVadSelday &operator=(const TVadSelday &) = delete;

    // Every result for the current moment of SeldayDate.
    void AccSelday();

    // ---- activities; t is a grade 0..2, or < 0 for all three ----
    void DelAllUse(int t);
    void AddUse(int t, std::span<const int> No);
    void DelUse(int t, std::span<const int> No);
    // In grade UseType only the listed activities keep their value.
    void SetSaveUse(int UseType, std::span<const int> No);
    // Where SrcNo is set, DesNo is set too.
    void CopyUse(int UseType, int SrcNo, int DesNo);
    bool HaveUseOr(std::span<const int> No, int t) const;
    bool HaveUseAnd(std::span<const int> No) const;
    // The lunar day is in L.
    bool SetMonthGod(std::span<const int> L) const;

    // The tables and books the activities come from (not owned).
    const TSeldayBook &SeldayBook() const { return *Book_; }
    void SetSeldayBook(const TSeldayBook *Book);
    // The calendar values of the last computation.
    const TSeldayDay &Day() const { return D_; }

    std::unique_ptr<TVadDate> SeldayDate;
    std::unique_ptr<TVadSeldayOp> VadSeldayOp;
    int CeDay = 0;
    int BoDay = 0;
    std::array<int, 2> DTHour{};
    int WTDay = 0;
    std::array<int, 12> WTHour{};
    int HowY = 0, HowJ = 0;
    TPillar4 DashP4;
    int KillPos = 0;
    std::array<TPillar, 2> DFPP;
    int BabyGod = 0;
    int BabyGodSeat = 0;
    int XiShenSeat8Pos = 0, FuShenSeat8Pos = 0, CaiShenSeat8Pos = 0, CaiShenSeat8Pos1 = 0, CaiShenSeat8Pos2 = 0,
        CaiKuSeat8Pos = 0, YangGuiSeat8Pos = 0, YinGuiSeat8Pos = 0, MoneyGodSeat8Pos = 0, ShiiGodSeat8Pos = 0,
        GueyGodSeat8Pos = 0;
    std::array<int, 3> FU3{};
    bool ZhenYueJi = false;
    int JiaQuZT = 0, JiaQuZTBH = 0;
    int YiJiuZT = 0;
    int ChuLingZT = 0;
    std::array<bool, SelGodGoodCount> SelGodGood{};
    std::array<bool, SelGodBadCount> SelGodBad{};
    std::array<bool, SelGodMiscCount> SelGodMisc{};
    std::array<std::array<bool, SelGodHourCount>, 12> SelGodHour{};
    std::array<std::array<bool, SelUseCount>, 3> SelUse{};
    std::array<bool, SelUseCount> BadSelUse{};
    // The popular almanac's verdicts on the day (TSeldayBook::Verdict* bits).
    quint8 UseVerdict = 0;
    // Scratch date of the 伏 and 社 terms, on a zone of its own so that it
    // never moves the moment of a zone other dates share.
    std::unique_ptr<TVadDate> VadDate1;

private:
    void AccDayValues();
    void AccHourNobles();
    void AccWuTu();
    void AccDirections();
    void AccFu();
    void AccShe();
    void AccZhouTang();
    void AccHourGods();
    void AccTermNobles();
    void AccUses();
    // Day stem of the whole day Day, through VadDate1 (cached).
    int DayStemOf(int Day);
    bool SetSBMonthGod(std::span<const int> SM, std::span<const int> BM) const;

    TSeldayDay D_;
    std::unique_ptr<TVadTimeZone> Zone1_;
    const TSeldayBook *Book_ = nullptr;
    std::array<int, 4> StemCacheDay_{-1, -1, -1, -1};
    std::array<int, 4> StemCache_{};
    int StemCacheNext_ = 0;
};

// The day-god rules: good gods 0..72, then bad gods 0..168, in index order.
// Bad gods read CeDay and some good gods, so good ones come first.
void AccSeldayGoodGods(const TSeldayDay &D, std::array<bool, SelGodGoodCount> &Good);
void AccSeldayBadGods(const TSeldayDay &D, int CeDay, const std::array<bool, SelGodGoodCount> &Good,
                      std::array<bool, SelGodBadCount> &Bad);

// On a 中氣 day, the noble hours of the other side of the term: a second
// engine with the same options and book, 30 seconds before the term when
// the date is at or after it (After true), else 30 seconds after. False on
// other days.
bool AccTermSideNobles(const TVadSelday &S, std::array<int, 2> &DTHour2, bool &After);
// The clash pillar (正沖) of hour branch h on a day of stem DS.
int SeldayHourDashFG(int DS, int h);

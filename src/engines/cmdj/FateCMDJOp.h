#pragma once
// Options of the Qi Men Dun Jia engine: school rules, display switches and
// the leap-inning caches, with their option element "TVadCMDJOp".
#include <QtCore/QtGlobal>
#include <array>

class TVadDate;
class TVadXMLItem;

class TVadCMDJOp {
public:
    // Date keeps the Qi Men calendar options in its DateOp; not owned.
    explicit TVadCMDJOp(TVadDate *CMDJDate);
    virtual ~TVadCMDJOp();
    TVadCMDJOp(const TVadCMDJOp &) = delete;
    TVadCMDJOp &operator=(const TVadCMDJOp &) = delete;

    // Defaults; the caches are left alone.
    void Init();
    // School preset 0..32; FromMp keeps StyleMode and ShowSixzGod.
    void InitOp(int Seat1, bool FromMp);
    // Copies the date reference and every option, not the caches.
    virtual void Assign(const TVadCMDJOp &Source);

    void LoadFromXML(TVadXMLItem *XMLItem1);
    void SaveToXML(TVadXMLItem *XMLItem1) const;
    void DeleteFromXML(TVadXMLItem *XMLItem1);

    // Brings every option into its listed range (used after loading a file).
    void ClampOptions();

    TVadDate *CMDJDate_ = nullptr;

    quint8 AgeMode = 9;
    int YearInnMode = 0;
    int MonthInnMode = 0;
    int DayInnMode = 4;
    int InnMode = 0;
    double InnDay = 9.0;
    int Gon5Mode = 0;
    int DoorMode = 0;
    int CMDJStar9Mode = 0;
    int DoorStar9Mode = 0;
    int LayoutMode = 0;
    int Gon9Mode = 1;
    int God8Mode = 0;
    int TPMode = 0;
    int YiMaMode = 2;
    int GuiMode = 0;
    int ATGMode = 0;
    int FuTuMode = 0;
    int PosMode = 0;
    int Gon5TDMode = 0;
    int ShowFTG = 0;
    int ShowATG = 0;
    int ShowFPGeFu = 0;
    int ShowGod8 = 0;
    int StyleMode = 0;
    int ShowSixzGod = 0;
    int ShowLayout = 1;
    int DoorColor = 0;
    int CMDJStar9Color = 0;
    int God8Color = 0;
    int ShowItemText = 1;

    // Engine caches, never saved or copied: the InnDay and clock offset the
    // leap tests were made for, and the per-year tests at the summer and
    // winter solstice (0 not yet, 1 no leap, 2 leap).
    double NowInnDay = 0.0;
    double NowInnBias = 0.0;
    std::array<quint8, 3001> CheckJH1{};
    std::array<quint8, 3001> CheckJH2{};

private:
    // The date-options part: reset with the late 子 hour counted as the next
    // day, written as the first child, loaded with a recomputation of the date.
    void InitDateOp();
    void SaveDateOp(TVadXMLItem *ClassItem) const;
    void LoadDateOp(TVadXMLItem *ClassItem);
};

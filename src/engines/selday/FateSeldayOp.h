#pragma once
// Options of the almanac engine: almanac book, shop-opening 周堂, hexagram of
// the day, the calendar options of the almanac date, and which gods and
// activities the daily page lists in what order. Saved as "TVadSeldayOp".
#include <array>

class TVadDate;
class TVadXMLItem;

// Sizes of the almanac result lists; indexes are fixed across tables,
// options, rule books and scripts.
inline constexpr int SelGodGoodCount = 73;
inline constexpr int SelGodBadCount = 169;
inline constexpr int SelGodMiscCount = 17;
inline constexpr int SelGodHourCount = 50;
inline constexpr int SelUseCount = 154;

class TVadSeldayOp {
public:
    // Binds to the almanac date (not owned) and resets.
    explicit TVadSeldayOp(TVadDate *VadDate1);
    ~TVadSeldayOp();
    TVadSeldayOp(const TVadSeldayOp &) = delete;
    TVadSeldayOp &operator=(const TVadSeldayOp &) = delete;

    // Date options reset with hour mode 0, every field to its default.
    void Init();
    // Copies every field, the date reference included.
    void Assign(const TVadSeldayOp &Source);

    void LoadFromXML(TVadXMLItem *XMLItem1);
    void SaveToXML(TVadXMLItem *XMLItem1) const;
    void DeleteFromXML(TVadXMLItem *XMLItem1);

    TVadDate *SeldayDate_ = nullptr;
    int SeldayBookMode = 0;
    int UseKaiShiZT = 1;
    int DivinMode = 0;
    // Run-time only: never saved, reset by Init.
    std::array<bool, SelGodGoodCount> SelGodGoodShow{};
    std::array<bool, SelGodBadCount> SelGodBadShow{};
    std::array<bool, SelUseCount> SelUseShow{};
    std::array<int, SelGodGoodCount> SelGodGoodOrder{};
    std::array<int, SelGodBadCount> SelGodBadOrder{};
    std::array<int, SelUseCount> SelUseOrder{};
};

#pragma once
// Input records and option sets of the six-line and plum-blossom divinations.
// A record holds one question: its moment (with optional user pillars), how
// the hexagram was obtained and the raw inputs of the cast, place and zone,
// and free texts. Options save themselves as option elements "TVadDivinOp" /
// "TVadPlumOp" whose first child is the record date's "TVadDateOp".
#include "calendar/DateTypes.h"
#include "engines/FateBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>

class TVadDate;
class TVadTimeZone;
class TVadXMLItem;

using TDivin3Type = std::array<int, 3>;
using TDivin6Type = std::array<int, 6>;

class TCustomMyDivin : public TCustomMyRec {
public:
    // Creates both dates, each with a zone of its own. Does not Init: call
    // Init before using a fresh record.
    TCustomMyDivin();
    virtual ~TCustomMyDivin();
    TCustomMyDivin(const TCustomMyDivin &) = delete;
    TCustomMyDivin &operator=(const TCustomMyDivin &) = delete;

    // Copies the common part; the zone objects themselves are not copied.
    virtual void Assign(const TCustomMyDivin &Source);
    // A new, empty question with both moments now. DataList is not touched.
    virtual void Init();

    // 0..4 a relative, 5 the world line, 6 the response line.
    quint8 UseGod = 0;
    // The user pillars replace those of DivinDate when the chart is computed.
    bool UseFG = false;
    std::unique_ptr<TVadTimeZone> DivinDateTimeZone;
    std::unique_ptr<TVadDate> DivinDate;
    // Year, month, day and hour pillars chosen by the user.
    std::array<TPillar, 4> MyDivinP4{};
    quint8 GetType = 0;
    // Numbers of a number cast; in a plum record a negative second or third
    // entry means the number was not given.
    TDivin3Type GetDivin3{};
    std::unique_ptr<TVadTimeZone> GetDivinDateTimeZone;
    std::unique_ptr<TVadDate> GetDivinDate;
    // Picked trigrams of a user cast (display numbering).
    int GetSrcUp = 0;
    int GetSrcDown = 0;
    int GetChgUp = 0;
    int GetChgDown = 0;
    QStringList DataList;
};

class TMyDivin : public TCustomMyDivin {
public:
    void Assign(const TCustomMyDivin &Source) override;
    void Init() override;

    // Lines from the stored integer: digit i (units first) is line i. A
    // negative integer is taken mod 1,000,000 and digits above 3 mod 4.
    void IntToGetDivin6(int N);
    // The stored form: line i times 10^i.
    int GetDivin6ToInt() const;

    // Cast line values, element 0 the bottom line.
    TDivin6Type GetDivin6{};
};

class TMyPlum : public TCustomMyDivin {
public:
    void Assign(const TCustomMyDivin &Source) override;
    void Init() override;

    QString GetText;
    // Strokes of the first 20 characters of GetText (filled by the editor).
    std::array<int, 20> GetTextStrocke{};
};

// The options the six-line and plum option sets share. Each set saves the
// run from TimeMode to ShowAnimailMode in this order, after its own leading
// options.
class TCustomDivinOp {
public:
    // Keeps Date (not owned).
    explicit TCustomDivinOp(TVadDate *Date) : DivinDate_(Date) {}
    virtual ~TCustomDivinOp() = default;
    TCustomDivinOp(const TCustomDivinOp &) = delete;
    TCustomDivinOp &operator=(const TCustomDivinOp &) = delete;

    // Date options to their defaults with hour mode 1, then every field.
    virtual void Init() = 0;
    // Reads the element from the children of Item; absent options keep their
    // values, malformed numbers read 0.
    virtual void LoadFromXML(TVadXMLItem *Item) = 0;
    // Appends the element as the last child of Item.
    virtual void SaveToXML(TVadXMLItem *Item) const = 0;

    TVadDate *DivinDate_ = nullptr;
    quint8 AgeMode = 9;
    int Divin3Mode = 0;
    int TimeMode = 0;
    int TimeChgMode = 0;
    int Live12Mode = 0;
    int FstMode = 0;
    int TgDgMode = 0;
    int IntimateChgMode = 0;
    int PlumGoodBadMode = 0;
    int ShowFiveColor = 0;
    int ShowBitMode = 0;
    int ShowTG = 1;
    int ShowIntimateMode = 0;
    int ShowAnimailMode = 0;

protected:
    // The shared run: every option 0 but ShowTG 1 and TimeMode as given.
    void InitShared(int TimeMode1);
    void LoadShared(const TVadXMLItem *ClassItem);
    void SaveShared(TVadXMLItem *ClassItem) const;
};

class TVadDivinOp : public TCustomDivinOp {
public:
    // Keeps Date (not owned) and resets every option.
    explicit TVadDivinOp(TVadDate *Date);

    void Init() override;
    void LoadFromXML(TVadXMLItem *Item) override;
    void SaveToXML(TVadXMLItem *Item) const override;
    // Removes the element when Item has children.
    void DeleteFromXML(TVadXMLItem *Item) const;
};

class TVadPlumOp : public TCustomDivinOp {
public:
    explicit TVadPlumOp(TVadDate *Date);

    // TimeMode starts at 1.
    void Init() override;
    void LoadFromXML(TVadXMLItem *Item) override;
    void SaveToXML(TVadXMLItem *Item) const override;
    void DeleteFromXML(TVadXMLItem *Item) const;

    int Divin2Mode = 0;
    int DivinWordMode = 0;
    int ShowFKSwap = 0;
    // Symbols of the three grades of the first rule and the five of the second.
    std::array<QString, 2> GoodBadSymbol;
};

// Shared by the option classes of the divination records (beside the option
// element helpers of FateBase.h): reads an integer option when present; byte
// options keep the low byte.
void DivinOpRead(const TVadXMLItem *ClassItem, const QString &Option, int &Value);
void DivinOpRead(const TVadXMLItem *ClassItem, const QString &Option, quint8 &Value);

#pragma once
// Zi Wei card divination records: the cards of one draw laid into a spread,
// three captions and one poker item, with the moment, place and texts. The
// card data travel as the XML text "GvDivin" in the record's data column.
#include "engines/FateBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>

class TVadDate;
class TVadTimeZone;
class TVadXMLItem;

// Card set: 紫微牌 or 撲克牌 (names in GvDivinCardTypeStr).
enum class TGvDivinCardType { GvStar, Change4 };

// Spread (names in VadMpGvDivinTypeNameStr).
enum class TVadMpGvDivinType { One, Gon4, Sel1, Two, Three, Action, Love, QuiRen, Pos, Week, Gon12 };

class TVadGvDivinOp {
public:
    explicit TVadGvDivinOp(TVadDate *Date);
    virtual ~TVadGvDivinOp() = default;
    TVadGvDivinOp(const TVadGvDivinOp &) = delete;
    TVadGvDivinOp &operator=(const TVadGvDivinOp &) = delete;

    virtual void Init();
    // Element "TVadGvDivinOp": absent options keep their values.
    virtual void LoadFromXML(TVadXMLItem *Item);
    virtual void SaveToXML(TVadXMLItem *Item) const;
    void DeleteFromXML(TVadXMLItem *Item) const;

    TVadDate *GvDivinDate_ = nullptr;
    quint8 AgeMode = 9;
};

class TMyGvDivin : public TCustomMyRec {
public:
    // Creates the date with a zone of its own, then Init.
    TMyGvDivin();
    virtual ~TMyGvDivin();
    TMyGvDivin(const TMyGvDivin &) = delete;
    TMyGvDivin &operator=(const TMyGvDivin &) = delete;

    virtual void Assign(const TMyGvDivin &Source);
    void Init();
    // The extra data: cards and captions empty, OneItem 0, OneText empty,
    // UserGonMas 3.
    void InitDataXML();
    // The extra data as the plain XML text of root "GvDivin".
    QString GetDataXML() const;
    // Resets the extra data, then reads Text (plain or packed). A malformed
    // text raises EVadError and leaves the defaults.
    void SetDataXML(const QString &Text);

    std::unique_ptr<TVadTimeZone> GvDivinDateTimeZone;
    std::unique_ptr<TVadDate> GvDivinDate;
    quint8 GetType = 0;
    TGvDivinCardType GvDivinCardType = TGvDivinCardType::GvStar;
    TVadMpGvDivinType VadMpGvDivinType = TVadMpGvDivinType::Sel1;
    // The card code laid at each position of the spread.
    std::array<QString, 20> CardData;
    // Left, right and centre caption.
    std::array<QString, 3> FrontCaption;
    int OneItem = 0;
    QString OneText;
    int UserGonMas = 3;
};

class TVadGvDivin : public TVadFateBase {
public:
    // MyData1 is the shared person record (not owned).
    explicit TVadGvDivin(TMyData *MyData1);
    ~TVadGvDivin() override;
    TVadGvDivin(const TVadGvDivin &) = delete;
    TVadGvDivin &operator=(const TVadGvDivin &) = delete;

    std::unique_ptr<TMyGvDivin> MyGvDivin;
    std::unique_ptr<TVadGvDivinOp> VadGvDivinOp;
};

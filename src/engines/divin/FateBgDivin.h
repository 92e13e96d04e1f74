#pragma once
// BaZi hexagram records: the moment read as four pillars, with its place and
// zone and free texts. The chart controls draw everything from the record's
// date; the engine only holds the record and its options.
#include "engines/FateBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

class TVadDate;
class TVadTimeZone;
class TVadXMLItem;

class TVadBgDivinOp {
public:
    // Keeps Date (not owned) and resets every option.
    explicit TVadBgDivinOp(TVadDate *Date);
    virtual ~TVadBgDivinOp() = default;
    TVadBgDivinOp(const TVadBgDivinOp &) = delete;
    TVadBgDivinOp &operator=(const TVadBgDivinOp &) = delete;

    // Date options to their defaults with hour mode 1, then the fields.
    virtual void Init();
    // Element "TVadBgDivinOp": absent options keep their values.
    virtual void LoadFromXML(TVadXMLItem *Item);
    virtual void SaveToXML(TVadXMLItem *Item) const;
    void DeleteFromXML(TVadXMLItem *Item) const;

    TVadDate *BgDivinDate_ = nullptr;
    quint8 AgeMode = 9;
    // Show the fifth (minute) pillar: 0 no, 1 yes.
    quint8 ShowPillar5 = 0;
};

class TMyBgDivin : public TCustomMyRec {
public:
    // Creates the date with a zone of its own, then Init.
    TMyBgDivin();
    virtual ~TMyBgDivin();
    TMyBgDivin(const TMyBgDivin &) = delete;
    TMyBgDivin &operator=(const TMyBgDivin &) = delete;

    virtual void Assign(const TMyBgDivin &Source);
    void Init();
    // The record has no extra data: its data text is always empty.
    void InitDataXML() {}
    QString GetDataXML() const { return QString(); }
    void SetDataXML(const QString &) {}

    std::unique_ptr<TVadTimeZone> BgDivinDateTimeZone;
    std::unique_ptr<TVadDate> BgDivinDate;
};

class TVadBgDivin : public TVadFateBase {
public:
    // MyData1 is the shared person record (not owned).
    explicit TVadBgDivin(TMyData *MyData1);
    ~TVadBgDivin() override;
    TVadBgDivin(const TVadBgDivin &) = delete;
    TVadBgDivin &operator=(const TVadBgDivin &) = delete;

    // Nothing to compute: the charts read the record's date.
    void AccBgDivin() {}

    std::unique_ptr<TMyBgDivin> MyBgDivin;
    std::unique_ptr<TVadBgDivinOp> VadBgDivinOp;
};

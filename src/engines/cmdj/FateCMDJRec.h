#pragma once
// One Qi Men question: its moment with its own zone and place, optional hand
// pillars and innings, palace steps, texts, and the small "MyCMDJ" payload
// kept in the record table's data column.
#include "calendar/DateTypes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>

class TVadDate;
class TVadTimeZone;

class TMyCMDJ {
public:
    TMyCMDJ();
    virtual ~TMyCMDJ();
    TMyCMDJ(const TMyCMDJ &) = delete;
    TMyCMDJ &operator=(const TMyCMDJ &) = delete;

    // A fresh question at the current moment.
    void Init();
    virtual void Assign(const TMyCMDJ &Source);

    void LoadFromVadTimeZone(const TVadTimeZone &VadTimeZone1);
    // Longitude and latitude are written only when set (not 0).
    void SaveToVadTimeZone(TVadTimeZone &VadTimeZone1) const;

    void InitDataXML();
    QString GetDataXML() const;
    // Throws the XML reader's error for a malformed text, GonStep already reset.
    void SetDataXML(const QString &Value);

private:
    // Owners of the zone and of the date that refers to it (declared first,
    // so that the date goes before its zone).
    std::unique_ptr<TVadTimeZone> FZone;
    std::unique_ptr<TVadDate> FDate;

public:
    qint64 Key = 0; // row keys are 64-bit
    QString ClassText;
    QString ItemText;
    TVadDate *CMDJDate = nullptr;
    TVadTimeZone *CMDJDateTimeZone = nullptr;
    bool UseFG = false;
    // Hand pillars; entries 0..3 (year, month, day, hour) are used.
    TPillar4 MyCMDJP4;
    int Sex = 0;
    int UserGon5 = 0;
    std::array<int, 4> UserInning{-1, -1, -1, -1};
    std::array<int, 4> GonStep{};
    double Longitude = 0;
    double Latitude = 0;
    QString Toponym;
    QString TimeZone;
    bool UseTimeZone = false;
    double CreateDate = 0;
    QStringList Memo;
    QStringList Note;
    QStringList VarList;
    QStringList TagList;
};

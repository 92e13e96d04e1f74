#pragma once
// The house record: a building (or grave) with its bearing, its construction
// and flow dates, its occupants, the deceased person of a burial reading and
// the user's overrides; persisted by the application core with the data text
// "MyHouse".
#include "engines/FateBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class TVadDate;
class TVadTimeZone;

class TMyHouse : public TCustomMyRec {
public:
    // Creates both dates (each with a zone of its own, no ephemeris), the
    // occupant list and the deceased person, then Init.
    TMyHouse();
    virtual ~TMyHouse();
    TMyHouse(const TMyHouse &) = delete;
    TMyHouse &operator=(const TMyHouse &) = delete;

    // Copies everything but HouseAngle; the occupants are copied deeply.
    virtual void Assign(const TMyHouse &Source);
    // Resets the fields; the two dates and HouseAngle are not touched.
    void Init();
    // Empties the occupants, resets the deceased person and the overrides.
    void InitDataXML();
    // The plain data text with root "MyHouse".
    QString GetDataXML() const;
    // Resets the data part, reads Text (plain or packed; an empty text reads
    // as an empty record) and computes the occupants' life trigrams. A text
    // that does not parse raises EVadError and leaves the data part reset.
    void SetDataXML(const QString &Text);
    // Each occupant's Tag := his Eight Mansions life trigram (display numbering).
    void AccHouseBirDivin();

    // Declared zone first: each date refers to its zone and goes first.
    std::unique_ptr<TVadTimeZone> HouseDateTimeZone;
    std::unique_ptr<TVadDate> HouseDate;
    std::unique_ptr<TVadTimeZone> FlowDateTimeZone;
    std::unique_ptr<TVadDate> FlowDate;
    QString Address;
    QString Tel;
    double Angle = 0; // sitting bearing, 0 = north, 90 = east
    QStringList Undergo;
    std::vector<std::unique_ptr<TMyData>> MyDataList;
    float HouseAngle = 0; // rotation of the floor-plan drawing
    std::unique_ptr<TMyData> Inter60MyData;
    int MarryDie = 0;
    int MySKSeat = -1;
    int MySKToward = -1;
    int MyBJDivin = -1;
};

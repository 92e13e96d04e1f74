#pragma once
// Angles held as degrees, minutes, seconds and a sign; their geographic forms
// with display texts; a place (name, longitude, latitude) with its XML element.
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class TVadXMLItem;

class TAngle {
public:
    TAngle() = default;
    explicit TAngle(double AValue) { SetValue(AValue); }
    virtual ~TAngle() = default;

    // Copies the parts and the sign unchanged.
    void Assign(const TAngle &Source);

    double GetValue() const;
    // Splits |AValue| into parts, seconds rounded to 1/10000 s, then sets the
    // degrees, minutes and seconds in that order (each with its carry).
    void SetValue(double AValue);
    double GetRadians() const;
    void SetRadians(double AValue);

    quint16 Degrees() const { return FDegrees; }
    quint16 Minutes() const { return FMinutes; }
    double Seconds() const { return FSeconds; }
    bool Negative() const { return FNegative; }
    // A part equal to the current one changes nothing; 60 minutes or seconds
    // and more carry into the next part. Negative parts count as 0.
    void SetDegrees(int AValue);
    void SetMinutes(int AValue);
    void SetSeconds(double AValue);
    void SetNegative(bool AValue);

protected:
    // Brings the whole angle into the range of its kind after a change.
    virtual void Fold() {}
    // Total of the parts in seconds, without the sign.
    double TotalSeconds() const;
    void SetTotalSeconds(double Total);
    void SetSign(bool Negative1) { FNegative = Negative1; }

private:
    void rawDegrees(int AValue);
    void rawMinutes(int AValue);
    void rawSeconds(double AValue);

    quint16 FDegrees = 0;
    quint16 FMinutes = 0;
    double FSeconds = 0;
    bool FNegative = false;
};

// East positive; values wrap into (-180, 180] (200 E is 160 W).
class TLongitude : public TAngle {
public:
    TLongitude() = default;
    explicit TLongitude(double AValue) { SetValue(AValue); }

    // True for east.
    bool GetDir() const { return !Negative(); }
    void SetDir(bool AValue);
    QString GetDisplaySeat() const;
    QString GetDisplaySeatSymbol() const;
    // 120°E30' 0.00"
    QString GetDisplayAngle() const;
    QString GetDisplayAngle1() const;
    // 120°E30'
    QString GetDisplayAngle2() const;
    QString GetDisplayAngle3() const { return GetDisplayAngle(); }

    static QString DisplaySeatAngle(double AValue);
    static QString DisplaySeatAngle2(double AValue);
    static QString DisplaySeatAngle3(double AValue);

protected:
    void Fold() override;
};

// North positive; values beyond the poles clamp to 90.
class TLatitude : public TAngle {
public:
    TLatitude() = default;
    explicit TLatitude(double AValue) { SetValue(AValue); }

    // True for south.
    bool GetDir() const { return Negative(); }
    void SetDir(bool AValue);
    QString GetDisplaySeat() const;
    QString GetDisplaySeatSymbol() const;
    QString GetDisplayAngle() const;
    QString GetDisplayAngle1() const;
    QString GetDisplayAngle2() const;
    QString GetDisplayAngle3() const { return GetDisplayAngle(); }

    static QString DisplaySeatAngle(double AValue);
    static QString DisplaySeatAngle2(double AValue);
    static QString DisplaySeatAngle3(double AValue);

protected:
    void Fold() override;
};

class TVadLocation {
public:
    TVadLocation() = default;

    void Assign(const TVadLocation &Source);

    const QString &Toponym() const { return FToponym; }
    void SetToponym(const QString &Value) { FToponym = Value; }
    const TLongitude &Longitude() const { return FLongitude; }
    TLongitude &Longitude() { return FLongitude; }
    void SetLongitude(const TAngle &Value) { FLongitude.Assign(Value); }
    const TLatitude &Latitude() const { return FLatitude; }
    TLatitude &Latitude() { return FLatitude; }
    void SetLatitude(const TAngle &Value) { FLatitude.Assign(Value); }

    // Reads the attributes of XMLItem1 itself (the "Location" element); a
    // missing number reads as 0.
    void LoadFromXML(const TVadXMLItem *XMLItem1);
    // Appends a child "Location" to XMLItem1.
    void SaveToXML(TVadXMLItem *XMLItem1) const;

private:
    QString FToponym;
    TLongitude FLongitude;
    TLatitude FLatitude;
};

/*
 * Keeps an angle as whole degrees, whole minutes, fractional seconds and a separate sign, and
 * brings it back into range after a change. The public setters write through the raw part setters,
 * which carry overflow upwards, and then call the virtual Fold, where a longitude wraps and a
 * latitude clamps. Decimal degrees enter through SetValue and leave through GetValue, and the XML
 * code stores that form. Fold must not call a public setter, as that would call Fold again.
 */
#include "calendar/Location.h"

#include "foundation/Consts.h"
#include "foundation/XML.h"

#include <cmath>
#include <numbers>

namespace location {

constexpr double kHalfTurn = 180.0 * 3600.0;
constexpr double kQuarterTurn = 90.0 * 3600.0;

// 120°E30' 0.00"
QString displayAngle(const TAngle &A, const QString &Symbol, bool WithSeconds)
{
    // The direction symbol stands between the degree sign and the minutes, and both numbers are
    // zero-padded: 5 degrees 7 minutes east reads 05°E07'.
    QString s = QStringLiteral("%1%2%3%4'")
                    .arg(A.Degrees(), 2, 10, QLatin1Char('0'))
                    .arg(GlobeSeatStr[4], Symbol)
                    .arg(A.Minutes(), 2, 10, QLatin1Char('0'));
    if (WithSeconds)
        s += QStringLiteral(" %1\"").arg(A.Seconds(), 0, 'f', 2);
    return s;
}

// 120度30分
QString displayAngle1(const TAngle &A)
{
    return QStringLiteral("%1%2%3%4")
        .arg(A.Degrees())
        .arg(GlobeSeatStr[5])
        .arg(A.Minutes(), 2)
        .arg(DateLabelStr[4]);
}

} // namespace location

// ---- TAngle ----

void TAngle::Assign(const TAngle &Source)
{
    if (&Source == this)
        return;
    FDegrees = Source.FDegrees;
    FMinutes = Source.FMinutes;
    FSeconds = Source.FSeconds;
    FNegative = Source.FNegative;
    // Fold is virtual, so a longitude that takes its parts from a plain TAngle of 200 degrees ends
    // as 160 with the sign flipped.
    Fold();
}

double TAngle::GetValue() const
{
    const double v = FDegrees + FMinutes / 60.0 + FSeconds / 3600.0;
    return FNegative ? -v : v;
}

void TAngle::SetValue(double AValue)
{
    if (!std::isfinite(AValue))
        AValue = 0;
    FNegative = AValue < 0;
    const double a = std::fabs(AValue);
    // Whole turns first, so that huge values cannot overflow the parts.
    const double d = std::floor(a);
    const double m = std::floor((a - d) * 60);
    // Rounding can turn 59.99999 seconds into 60, and the raw setters then carry: 1.999999999
    // degrees splits into 1, 59 and 60, and rawSeconds moves it on to 2, 0 and 0. Hence the order
    // below, since a carry must be added to minutes and degrees that are already the new ones.
    const double s = std::nearbyint(((a - d) * 60 - m) * 60 * 10000) / 10000;
    rawDegrees(int(std::fmod(d, 360.0)));
    rawMinutes(int(m));
    rawSeconds(s);
    Fold();
}

double TAngle::GetRadians() const
{
    return GetValue() * std::numbers::pi / 180;
}

void TAngle::SetRadians(double AValue)
{
    SetValue(AValue * 180 / std::numbers::pi);
}

// Folding follows at once: 200 set on an eastern longitude is stored as 160 west, and a later
// SetMinutes(30) makes it 160°30' west. SetValue takes a whole angle in one step.
void TAngle::SetDegrees(int AValue)
{
    rawDegrees(AValue);
    Fold();
}

void TAngle::SetMinutes(int AValue)
{
    rawMinutes(AValue);
    Fold();
}

void TAngle::SetSeconds(double AValue)
{
    rawSeconds(AValue);
    Fold();
}

void TAngle::SetNegative(bool AValue)
{
    FNegative = AValue;
    Fold();
}

void TAngle::rawDegrees(int AValue)
{
    AValue = qMax(AValue, 0);
    if (AValue == FDegrees)
        return;
    FDegrees = quint16(AValue % 360);
}

// The remainder stays here and the rest goes to the degrees: 135 minutes store 15 and add 2
// degrees.
void TAngle::rawMinutes(int AValue)
{
    AValue = qMax(AValue, 0);
    if (AValue == FMinutes)
        return;
    FMinutes = quint16(AValue % 60);
    if (AValue >= 60)
        rawDegrees(FDegrees + AValue / 60);
}

void TAngle::rawSeconds(double AValue)
{
    if (!(AValue > 0))
        AValue = 0; // also NaN
    if (AValue == FSeconds)
        return;
    FSeconds = std::fmod(AValue, 60.0);
    // The cap of a million minutes keeps the conversion to int in range for huge input.
    if (AValue >= 60)
        rawMinutes(FMinutes + int(std::min(AValue / 60, 1e6)));
}

double TAngle::TotalSeconds() const
{
    return FDegrees * 3600.0 + FMinutes * 60.0 + FSeconds;
}

// Expects a total of at least 0 and below 360 degrees. It neither touches the sign nor folds, so
// Fold can call it.
void TAngle::SetTotalSeconds(double Total)
{
    const double d = std::floor(Total / 3600);
    Total -= d * 3600;
    const double m = std::floor(Total / 60);
    FDegrees = quint16(d);
    FMinutes = quint16(m);
    FSeconds = Total - m * 60;
}

// ---- TLongitude ----

void TLongitude::Fold()
{
    // Degrees stay below 360, so one wrap brings the value into (-180, 180].
    const double t = TotalSeconds();
    // 200 east becomes 360 - 200 = 160 with the sign flipped. Exactly 180 west is turned into 180
    // east, so that meridian has one form.
    if (t > location::kHalfTurn || (t == location::kHalfTurn && Negative())) {
        SetTotalSeconds(2 * location::kHalfTurn - t);
        SetSign(!Negative());
    }
}

// The folding in SetValue still applies: 180 stays east whichever direction is asked for, and so
// does 0, because -0.0 is not below 0.
void TLongitude::SetDir(bool AValue)
{
    const double v = std::fabs(GetValue());
    SetValue(AValue ? v : -v);
}

QString TLongitude::GetDisplaySeat() const
{
    return GetDir() ? GlobeSeatStr[1] : GlobeSeatStr[3];
}

QString TLongitude::GetDisplaySeatSymbol() const
{
    return GetDir() ? GlobeSeatSymbolStr[1] : GlobeSeatSymbolStr[3];
}

QString TLongitude::GetDisplayAngle() const
{
    return location::displayAngle(*this, GetDisplaySeatSymbol(), true);
}

QString TLongitude::GetDisplayAngle1() const
{
    return location::displayAngle1(*this);
}

QString TLongitude::GetDisplayAngle2() const
{
    return location::displayAngle(*this, GetDisplaySeatSymbol(), false);
}

QString TLongitude::DisplaySeatAngle(double AValue)
{
    const TLongitude a(AValue);
    return a.GetDisplaySeat() + u' ' + a.GetDisplayAngle();
}

QString TLongitude::DisplaySeatAngle2(double AValue)
{
    return TLongitude(AValue).GetDisplayAngle2();
}

QString TLongitude::DisplaySeatAngle3(double AValue)
{
    return TLongitude(AValue).GetDisplayAngle3();
}

// ---- TLatitude ----

void TLatitude::Fold()
{
    // The sign is kept, so 95 south becomes 90 south.
    if (TotalSeconds() > location::kQuarterTurn)
        SetTotalSeconds(location::kQuarterTurn);
}

void TLatitude::SetDir(bool AValue)
{
    // True means south here and picks the negative value, the reverse of TLongitude::SetDir.
    const double v = std::fabs(GetValue());
    SetValue(AValue ? -v : v);
}

QString TLatitude::GetDisplaySeat() const
{
    return GetDir() ? GlobeSeatStr[2] : GlobeSeatStr[0];
}

QString TLatitude::GetDisplaySeatSymbol() const
{
    return GetDir() ? GlobeSeatSymbolStr[2] : GlobeSeatSymbolStr[0];
}

QString TLatitude::GetDisplayAngle() const
{
    return location::displayAngle(*this, GetDisplaySeatSymbol(), true);
}

QString TLatitude::GetDisplayAngle1() const
{
    return location::displayAngle1(*this);
}

QString TLatitude::GetDisplayAngle2() const
{
    return location::displayAngle(*this, GetDisplaySeatSymbol(), false);
}

QString TLatitude::DisplaySeatAngle(double AValue)
{
    const TLatitude a(AValue);
    return a.GetDisplaySeat() + u' ' + a.GetDisplayAngle();
}

QString TLatitude::DisplaySeatAngle2(double AValue)
{
    return TLatitude(AValue).GetDisplayAngle2();
}

QString TLatitude::DisplaySeatAngle3(double AValue)
{
    return TLatitude(AValue).GetDisplayAngle3();
}

// ---- TVadLocation ----

void TVadLocation::Assign(const TVadLocation &Source)
{
    if (&Source == this)
        return;
    FToponym = Source.FToponym;
    FLongitude.Assign(Source.FLongitude);
    FLatitude.Assign(Source.FLatitude);
}

void TVadLocation::LoadFromXML(const TVadXMLItem *XMLItem1)
{
    if (!XMLItem1)
        return;
    // The numbers pass through SetValue, so they are folded into range and a non-finite one
    // becomes 0.
    FToponym = XMLItem1->GetProp(QStringLiteral("Toponym"));
    FLongitude.SetValue(XMLItem1->GetPropFloat(QStringLiteral("Longitude")));
    FLatitude.SetValue(XMLItem1->GetPropFloat(QStringLiteral("Latitude")));
}

void TVadLocation::SaveToXML(TVadXMLItem *XMLItem1) const
{
    if (!XMLItem1)
        return;
    TVadXMLItem *it = XMLItem1->Add();
    it->SetName(QStringLiteral("Location"));
    it->SetProp(QStringLiteral("Toponym"), FToponym);
    it->SetPropFloat(QStringLiteral("Longitude"), FLongitude.GetValue());
    it->SetPropFloat(QStringLiteral("Latitude"), FLatitude.GetValue());
}

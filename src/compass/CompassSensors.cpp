/*
 * Answers the compass screen's questions from Qt Sensors and the primary screen. A sensor gives
 * values only between a successful SetHeadingActive(true) or SetMotionActive(true) and the
 * matching switch-off; outside that span Heading and Acceleration return false and leave the
 * caller's variables untouched. Callers get the object through CreateDeviceSensors and own it.
 */
#include "compass/CompassSensors.h"
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtSensors/QAccelerometer>
#include <QtSensors/QCompass>

namespace {

constexpr double StandardGravity = 9.80665; // Qt gives m/s², the screen works in g

class TDeviceSensors : public TCompassSensors {
public:
    bool HasHeadingSensor() override { return !QSensor::sensorsForType(QCompass::sensorType).isEmpty(); }

    bool SetHeadingActive(bool Value) override { return setActive(FCompass, Value); }
    bool SetMotionActive(bool Value) override { return setActive(FMotion, Value); }

    bool Heading(double &Degrees) override
    {
        const QCompassReading *r = FCompass.isActive() ? FCompass.reading() : nullptr;
        if (!r)
            return false;
        Degrees = r->azimuth();
        return true;
    }

    bool Acceleration(double &X, double &Y) override
    {
        const QAccelerometerReading *r = FMotion.isActive() ? FMotion.reading() : nullptr;
        if (!r)
            return false;
        // A device on its side, reading 9.80665 m/s² along X, gives 1.0 here; half of that gives
        // 0.5.
        X = r->x() / StandardGravity;
        Y = r->y() / StandardGravity;
        return true;
    }

    TScreenOrientation Orientation() override
    {
        const QScreen *s = QGuiApplication::primaryScreen();
        // Without a primary screen the switch runs on PrimaryOrientation, which has no case of its
        // own and so ends as Portrait.
        switch (s ? s->orientation() : Qt::PrimaryOrientation) {
        case Qt::LandscapeOrientation: return TScreenOrientation::Landscape;
        case Qt::InvertedPortraitOrientation: return TScreenOrientation::InvertedPortrait;
        case Qt::InvertedLandscapeOrientation: return TScreenOrientation::InvertedLandscape;
        default: return TScreenOrientation::Portrait;
        }
    }

private:
    static bool setActive(QSensor &S, bool Value)
    {
        if (!Value) {
            S.stop();
            return false;
        }
        if (!S.isConnectedToBackend() && !S.connectToBackend())
            return false;
        // Both parts count: a start that is accepted but leaves the sensor inactive is reported as
        // false.
        return S.start() && S.isActive();
    }

    QCompass FCompass;
    QAccelerometer FMotion;
};

} // namespace

std::unique_ptr<TCompassSensors> CreateDeviceSensors()
{
    return std::make_unique<TDeviceSensors>();
}

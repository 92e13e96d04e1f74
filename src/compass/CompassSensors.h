#pragma once
// The device's heading and motion sensors as the compass screen reads them;
// tests hand the screen a fake.
#include <memory>

enum class TScreenOrientation { Portrait, Landscape, InvertedPortrait, InvertedLandscape };

class TCompassSensors {
public:
    virtual ~TCompassSensors() = default;
    // Whether a sensor giving the compensated magnetic heading is offered.
    virtual bool HasHeadingSensor() = 0;
    // Switch a sensor on or off; true when it is active afterwards.
    virtual bool SetHeadingActive(bool Value) = 0;
    virtual bool SetMotionActive(bool Value) = 0;
    // Degrees clockwise from magnetic north; false when there is no reading.
    virtual bool Heading(double &Degrees) = 0;
    // Acceleration along the screen's X and Y axes in g; false when there is no reading.
    virtual bool Acceleration(double &X, double &Y) = 0;
    // The screen's orientation; portrait when the platform does not say.
    virtual TScreenOrientation Orientation() = 0;
};

// The platform's sensors (Qt Sensors: QCompass and QAccelerometer).
std::unique_ptr<TCompassSensors> CreateDeviceSensors();

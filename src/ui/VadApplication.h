#pragma once
// The application object: the one place where an exception of ours, thrown by a
// user's action in any slot, key handler or timer, becomes a message. The action
// that threw leaves its screen as it was (frames stay open with what was typed).
#include <QtCore/QHash>
#include <QtWidgets/QApplication>
#include <functional>
#include <memory>

class EVadError;
class QKeyEvent;
struct xcb_connection_t;

class TVadApplication : public QApplication {
public:
    TVadApplication(int &Argc, char **Argv);
    ~TVadApplication() override;
    // Routes keys to the frame host first (RouteFrameKey), then
    // delivers the event; an exception of ours becomes ShowActionError. A
    // held key's repeated presses go on flagged as repeats (isAutoRepeat)
    // whatever the window system's flag said.
    bool notify(QObject *Receiver, QEvent *Event) override;

private:
    // Notes the keys the window system presses and lets go at a window; true
    // for a press of a key that is down already, as soon after its last press
    // as the X server repeats a held key: a held key's repeat.
    bool isHeldKeyRepeat(const QKeyEvent *Event);
    // The last press of a key pressed and not yet let go while the program
    // had the keyboard: its X time, and whether it was a repeat.
    struct TDown {
        quint32 Time = 0;
        bool Repeated = false;
    };
    QHash<quint64, TDown> FKeysDown;
    // The key the X server repeats while it is held: the last one pressed
    // whose repeat is on.
    quint64 FRepeating = 0;

    // The X server's repeat of a held key (XKB): on or off, its first repeat
    // Delay ms after the press, the next ones every Interval ms, and the keys
    // it repeats (a bit per X key code). Not Known on a server without XKB:
    // the down-count and Qt's flag tell repeats then.
    struct TRepeatRate {
        bool Known = false;
        bool On = true;
        quint32 Delay = 0, Interval = 0;
        quint8 PerKey[32] = {};
    };
    // As the server has it now: asked once, and again after it told of a change.
    TRepeatRate repeatRate();
    class TControlsWatch;
    xcb_connection_t *FX = nullptr;
    bool FXkb = false;
    TRepeatRate FRate;
    std::unique_ptr<TControlsWatch> FControlsWatch;
};

// The text shown for a failed action: "DBSaveError" for a refused write, the
// error's own text otherwise, with the engine's detail on a second line.
QString ActionErrorText(const EVadError &E);
// Shows Text in a message box over the frame host (stderr when there is none).
void ShowActionError(const QString &Text);
// A file that could not be written (Cause, its name) is told once: the first
// failure shows Text, later ones of the same cause show nothing until a save
// of it succeeds again (ForgetSaveError).
void ShowSaveErrorOnce(const QString &Cause, const QString &Text);
void ForgetSaveError(const QString &Cause);
// Replaces how ShowActionError shows its text (tests); empty restores the default.
extern std::function<void(const QString &Text)> ActionErrorHook;
// The last text ShowActionError showed, and how many it showed.
extern QString LastActionError;
extern int ActionErrorCount;

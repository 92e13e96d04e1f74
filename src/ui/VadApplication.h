#pragma once
// The application object: the one place where an exception of ours, thrown by a
// user's action in any slot, key handler or timer, becomes a message. The action
// that threw leaves its screen as it was (frames stay open with what was typed).
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <functional>

class EVadError;
class QKeyEvent;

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
    // for a press of a key that is down already: a held key's repeat.
    bool isHeldKeyRepeat(const QKeyEvent *Event);
    // The keys pressed and not yet let go while the program had the keyboard.
    QSet<quint64> FKeysDown;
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

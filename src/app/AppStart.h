#pragma once
// Process set-up and tear-down around the main window, shared by the entry point,
// the tests and the benchmark.
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QWidget;

// Accept-language list of the embedded browser.
extern const char *const AppAcceptLanguage;

// Folders (beside the executable, or under BaseDir), font mapping, embedded
// pictures, the language object, device services, the ephemeris folder. Needs the
// QApplication. Safe to call again: folders are set anew, the rest only once.
void AppInit(const QString &BaseDir = QString());
// Chromium will not start as root inside its sandbox and ends the whole
// program instead: for root, and for root only, the browser engine (the
// report viewer's, the map's) runs without it. The switch goes to the engine
// alone, as arguments of the application after "--webEngineArgs", never into
// the environment that the programs this one starts (a browser for a link,
// the program itself at a restart) inherit; a restart decides anew. Argc and
// Argv, the application's, before the QApplication is made.
void AppBrowserSandbox(int &Argc, char **&Argv);
// The arguments of the program's restart: "restart", and root's program's
// engine arguments (those the caller gave, those AppBrowserSandbox took from
// the environment), never through the environment; the sandbox switch the
// restarted program decides anew.
QStringList AppRestartArguments();
// The browser's default profile (its cache in memory): the language list.
// Starts the browser engine, so it runs before the first report viewer, once.
void AppInitBrowser();
// After the main window is gone: language tables freed, ephemeris closed.
void AppDone();
// A start that stops over the folder's lock: says the text of Key with Args in
// the language of the folder's options (read, never written), on stderr and,
// on a screen, in a box in the options' style, centred on Over where given.
// Returns the text.
QString AppSayStop(const QString &Key, const QStringList &Args, const QRect &Over = QRect());
// A later start on a documents folder the program already runs on (on Machine
// when another machine's, naming the folder's lock file, else on this one),
// centred on the running program's window as the folder's window-position
// file keeps it (on this machine only).
QString AppSayRunning(const QString &Machine = QString());
// TERM and HUP (a log-out) close the window that Window gives as the user
// closes it (its options written), then end the event loops, whatever box is
// up; from then on no box waits for an answer (what cannot be saved is said on
// stderr), and the same signal again ends the program at once (TERM and HUP
// together, as a log-out sends them, are one request). One ignored at the
// start (nohup) stays ignored. Set before the window is made: a signal that
// comes earlier waits for it.
void AppCloseOnSignals(const std::function<QWidget *()> &Window);
// While no window is on screen (the start), the wait image by itself, painted
// at once; it goes when the start returns to the event loop. The main window
// shows it when opening the records starts long work on an older file.
void AppShowStartWait();

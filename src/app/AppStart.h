#pragma once
// Process set-up and tear-down around the main window, shared by the entry point,
// the tests and the benchmark.
#include <QtCore/QString>

// Accept-language list of the embedded browser.
extern const char *const AppAcceptLanguage;

// Folders (beside the executable, or under BaseDir), font mapping, embedded
// pictures, the language object, device services, the ephemeris folder. Needs the
// QApplication. Safe to call again: folders are set anew, the rest only once.
void AppInit(const QString &BaseDir = QString());
// The browser's default profile: cache under RootCache/cache, the language list.
// Starts the browser engine, so it runs before the first report viewer, once.
void AppInitBrowser();
// After the main window is gone: language tables freed, ephemeris closed.
void AppDone();
// A later start on a documents folder the program already runs on (on Machine
// when another machine's, else on this one): says so in the language of the
// folder's options (read, never written), on stderr and, on a screen, in a box
// in the options' style, centred on the running program's window as the
// folder's window-position file keeps it (on this machine only). Returns the text.
QString AppSayRunning(const QString &Machine = QString());
// While no window is on screen (the start), the wait image by itself, painted
// at once; it goes when the start returns to the event loop. The main window
// shows it when opening the records starts long work on an older file.
void AppShowStartWait();

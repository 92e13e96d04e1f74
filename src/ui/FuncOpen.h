#pragma once
// Handing a web address or a document to the desktop.
#include <QtCore/QString>
#include <QtCore/QUrl>

class TVadOpen {
public:
    // Opens http, https and mailto addresses and existing local documents or folders
    // with the desktop's handler. Programs, scripts and other schemes are refused
    // (false); nothing is run as a command line. Param and IsMacApp have no effect here.
    static bool Open(const QString &sCommand, const QString &Param = QString(), bool IsMacApp = false);

    // What Open would hand over, or an empty URL when it refuses.
    static QUrl Target(const QString &sCommand);

    // Replaces the desktop handler (tests); nullptr restores it.
    static void SetOpener(bool (*Opener)(const QUrl &));
};

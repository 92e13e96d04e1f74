#pragma once
// The few program options the dialogs of this layer read. The application core and
// the shell fill it from the system options; tests set it directly.
#include <QtCore/QString>

struct TUiSettings {
    bool IsStyleLight = false;   // the loaded style has a light background
    QString StyleFile;           // style file name as stored in the options
    float FontScale = 1.0f;      // the options' font scale
    float HtmlViewScale = 1.0f;  // the options' report scale
    QString PersonName;          // the current person's name (proposed PDF name)
};

extern TUiSettings UiSettings;

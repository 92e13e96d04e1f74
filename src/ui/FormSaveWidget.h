#pragma once
// Applies the window-position file to a top-level widget and stores it back.
#include "foundation/FormSave.h"

class QWidget;

// The element name of a form: its object name ("MainForm"), else its class name.
QString FormSaveName(const QWidget *Form1);
// For the main window when it is created: starts maximised when there is no file yet.
void FormSaveStart(const TVadFormSave &Keeper, QWidget *Form1);
// Applies the stored position on the first show. A position that does not lie
// wholly on the screens centres the form with its current size on the screen
// nearest to it instead.
void FormSaveLoad(const TVadFormSave &Keeper, QWidget *Form1);
// Stores the form's position when it closes (the normal bounds while maximised
// or full screen).
bool FormSaveSave(const TVadFormSave &Keeper, const QWidget *Form1);

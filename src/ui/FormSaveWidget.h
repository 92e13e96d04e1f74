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
// nearest to it instead. From the first of the two calls on, the form notes
// the bounds it returns to as it is minimised, and keeps its state and normal
// bounds on a native window made anew (a browser's first coming), neither of
// which Qt keeps.
void FormSaveLoad(const TVadFormSave &Keeper, QWidget *Form1);
// The form's state made whole where Qt left part of it out: when a window
// manager maximises (or makes full screen) a minimised window, or maximises
// and minimises it in one go, the widget's state says minimised alone while
// its window's keeps the flag. Called before the state is read for what the
// form comes back as (a save, a raise).
void FormFollowWindowState(QWidget *Form1);
// Stores the form's position when it closes (the normal bounds while maximised
// or full screen; a minimised form as the state it returns to, made whole first).
bool FormSaveSave(const TVadFormSave &Keeper, QWidget *Form1);

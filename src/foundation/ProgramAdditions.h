#pragma once
// Who may add to the program's own shipped folders (styles, script packages):
// only the user who owns the program folder, and no one in an installed
// program, whose prefix only its installation changes. Every other user,
// root included, keeps the program folder as its owner left it.
#include <QtCore/QString>

enum class TAddition { Styles, Scripts };

// The interface's words refusing to add or remove What in Folder (the
// program's style or script folder, ending with "/"), naming the program
// folder that holds it, its owner and what to do; empty where this user owns
// that program folder and the program is not installed.
QString AdditionRefusedWords(const QString &Folder, TAddition What);

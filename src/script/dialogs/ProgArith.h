#pragma once
// The arithmetic a user may type into a number prompt: decimal numbers,
// + - * / with the usual precedence, unary signs and round brackets.
// Nothing else is read, so typed text never reaches the script evaluator.
#include <QtCore/QString>

// False (Value 0) for any other text, a division by zero or an unfinished
// expression; blanks are skipped.
bool ProgArith(const QString &Str, double &Value);

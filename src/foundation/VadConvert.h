#pragma once
// Number <-> text conversions with the rules stored files were written with:
// C locale, "$" hexadecimal, 15 significant digits.
#include <QtCore/QString>

// Integer or Default: optional leading blanks and sign, then decimal digits or
// hexadecimal after "$", "x" or "0x" (up to 32 bits, wrapping to negative).
// Anything else, or a decimal value outside 32 bits, gives Default.
int VadStrToIntDef(const QString &S, int Default);

// Double or Default: blanks around, sign, digits with "." and an optional
// exponent. No locale, no "inf"/"nan".
double VadStrToFloatDef(const QString &S, double Default);

// General float text with 15 significant digits: fixed form for decimal
// exponents -4 < e <= 15 ("0.5", "1234.5"), else "1.5E-7" / "1E20".
QString VadFloatToStr(double Value);

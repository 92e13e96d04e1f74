#pragma once
// General text routines: packed characters, digit-coded rule strings,
// the comma splitters, quote and comment removal, list conversions.
// All are stateless functions over their arguments.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

// One packed character per element: a unit outside U+D800..U+DFFE as its
// value, a unit in that range together with the next one as
// (first << 16) | second. Not a code point.
using UCS4String = std::vector<quint32>;

// Strips leading and trailing characters up to U+0020 (QString::trimmed
// strips more: U+0085, U+00A0 and other spaces).
QString VadTrim(const QString &S);

// (b - 1 + i) mod b + 1 with the dividend's sign: 1..b for i >= 1 - b.
// b == 0 throws EVadRangeError.
int OneBaseMod(int b, int i);

inline void VadSwap(int &a, int &b) { const int t = a; a = b; b = t; }
inline void VadSwap(double &a, double &b) { const double t = a; a = b; b = t; }

// ---- packed characters ----
QString UCS4CharToString(quint32 U);
UCS4String StringToUCS4String(const QString &S);
QString UCS4StringToString(const UCS4String &U);
// Packed character at 0-based p; 0 when p is outside the text.
quint32 OneUCS4Char(const QString &S, int p);
int UCS4Length(const QString &S);
// Characters Index .. Index + Count - 1 (0-based); see the .cpp for the
// rules at the ends. A negative Index starts at the first character.
QString UCS4Copy(const QString &S, int Index, int Count);
QString UCS4LeftStr(const QString &S, quint16 Size);
QString UCS4RightStr(const QString &S, quint16 Size);
UCS4String UCS4Reverse(const UCS4String &U);
// S reversed character by character, surrogate pairs kept intact.
QString StrReverse(const QString &S);

// ---- digit-coded strings (character code minus '0') ----
// 1-based position of the character with code n + 48, 0 when absent.
int CountPos(const QString &S, int n);
// Code of the character at 0-based n minus 48; 0 when n is outside S.
int CountVal(const QString &S, int n);

// S with the unit at 0-based n replaced by c (appended past the end).
QString ReplaceChar(const QString &S, int n, QChar c);

// ---- splitting, quotes, comments ----
// Splits at commas outside apostrophe quotes; items trimmed, and with one
// pair of enclosing apostrophes removed when DelQuote1.
QStringList VadSplit(const QString &S, bool DelQuote1);
// Splits at SeparatorStr outside quotes where the running counts of "("
// and ")" are equal.
QStringList VadSplitProg(const QString &S, const QString &SeparatorStr, bool DelQuote1);
// Trimmed S without one pair of enclosing apostrophes.
QString DelQuote(const QString &S);
// The characters of S joined by CR LF (vertical text).
QString StrToV(const QString &S);
// S without any U+0020.
QString DelSpace(const QString &S);
// S without its {...} comments (innermost first), trimmed; an unclosed
// "{" empties the text.
QString DelRem(const QString &S);

// ---- lists and arrays ----
// Comma-delimited text with apostrophe quotes; unquoted blanks also
// separate; "&nbsp;" and "&#160;" become blanks.
void StrToList(const QString &Str, QStringList &List1);
QString ListToStr(const QStringList &List1);
// A script array literal ['a','b'], or -1 for an empty list.
QString ListToProgAry(const QStringList &List1);
QString ArrayToStr(const std::vector<int> &A);
QString ArrayToStr(std::initializer_list<int> A);

// Whole file in standard Base64, 76-column lines joined by CR LF. Only the
// regular file at the name is read (never through a link, never a pipe), up
// to FileToBase64MaxBytes. Throws EVadFileError when it cannot be read.
QString FileToBase64(const QString &FileName1);
inline constexpr qint64 FileToBase64MaxBytes = 64 << 20;
// Line l (0-based) of a text split at CR, LF or CR LF; empty when absent.
QString GetStringLine(const QString &Str, int l);

// Mask with "*" and "?", compared upper-cased in the user's locale.
bool WildcardComp(const QString &MaskStr, const QString &FindStr);

// Removes one trailing "$" and answers whether there was one.
bool IsStrSymbol(QString &S);
// Index of the keyword equal to Str (after dropping a trailing "$", which
// sets IsString), or -1.
int GetCommand(const QStringList &Cmd, QString Str, bool &IsString);
int GetCommand(const QStringList &Cmd, const QString &Str);

class QIODevice;
// The whole device from position 0, as the bytes of a blob.
QByteArray StreamToVariant(QIODevice &Stream1);

// ---- in-place forms for texts built piece by piece ----
// Drops the last RemLength characters (nothing when empty or RemLength <= 0);
// throws EVadRangeError when RemLength exceeds the length.
QString &RemoveLast(QString &Sb, int RemLength);
// Removes every U+0020 outside quotes; apostrophes and double quotes each
// toggle their own quote flag.
QString &SbDelSpace(QString &Sb);

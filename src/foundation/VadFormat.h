#pragma once
// Checked filling of format texts that come from language files. A text is
// data, so it never reaches printf: each placeholder is parsed here and filled
// from a typed argument in the C locale. A placeholder without an argument, or
// whose argument has the wrong kind, is left empty.
//
// Placeholders: %[index:][-][width][.precision]kind with kind
//   s  text
//   d  integer; the precision is the minimum digit count ("%0.2d" of 5 gives "05")
//   f  floating point, fixed with the precision (2 when none)
//   n  floating point, fixed with the precision (2 when none) and "," grouping
// and "%%" for a percent sign. Any other kind leaves the placeholder empty.
#include <QtCore/QString>
#include <initializer_list>

class TFormatArg {
public:
    enum Kind { Text, Integer, Float };
    TFormatArg(const QString &S) : kind_(Text), s_(S) {}
    TFormatArg(const char16_t *S) : kind_(Text), s_(QString::fromUtf16(S)) {}
    TFormatArg(int I) : kind_(Integer), i_(I) {}
    TFormatArg(qint64 I) : kind_(Integer), i_(I) {}
    TFormatArg(double D) : kind_(Float), d_(D) {}
    TFormatArg(float D) : kind_(Float), d_(D) {}
    Kind kind() const { return kind_; }
    const QString &text() const { return s_; }
    qint64 integer() const { return i_; }
    double number() const { return d_; }

private:
    Kind kind_;
    QString s_;
    qint64 i_ = 0;
    double d_ = 0;
};

QString VadFormat(const QString &Fmt, std::initializer_list<TFormatArg> Args);
QString VadFormat(const QString &Fmt, const TFormatArg *Args, int Count);

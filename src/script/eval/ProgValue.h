#pragma once
// Values of the report script language: nothing, a Boolean, an integer, a
// floating-point number or a text. Truth is a number other than 0; a Boolean
// counts as -1 or 0 in arithmetic. Faults of arithmetic and conversion throw
// EProgEvalError and never reach undefined behaviour.
#include "foundation/VadError.h"
#include <QtCore/QString>

class EProgEvalError : public EVadError {
public:
    explicit EProgEvalError(const QString &msg, const QString &part = QString())
        : EVadError(msg), Part(part) {}
    // The expression being evaluated when the fault happened.
    QString Part;
};

// A limit of the language was passed (size of a text or of the store, nesting).
class EProgLimitError : public EProgEvalError {
public:
    using EProgEvalError::EProgEvalError;
};

// Characters one text value may hold.
constexpr qsizetype ProgMaxTextSize = 16 << 20;

class TProgValue {
public:
    enum class Kind : quint8 { Empty, Bool, Int, Float, Text };

    TProgValue() = default;
    static TProgValue FromBool(bool b) { TProgValue v; v.k_ = Kind::Bool; v.i_ = b ? -1 : 0; return v; }
    static TProgValue FromInt(qint64 i) { TProgValue v; v.k_ = Kind::Int; v.i_ = i; return v; }
    static TProgValue FromFloat(double d) { TProgValue v; v.k_ = Kind::Float; v.d_ = d; return v; }
    static TProgValue FromText(const QString &s) { TProgValue v; v.k_ = Kind::Text; v.s_ = s; return v; }

    Kind kind() const { return k_; }
    bool isEmpty() const { return k_ == Kind::Empty; }
    bool isText() const { return k_ == Kind::Text; }
    bool isNumber() const { return k_ == Kind::Int || k_ == Kind::Float || k_ == Kind::Bool; }

    // Numeric value; a text must read as a number (C locale), else EProgEvalError.
    double toFloat() const;
    bool tryFloat(double &d) const;
    // Integer value; a floating-point value rounds half to even.
    qint64 toInt() const;
    int toInt32() const;
    // Text form: integers in decimal, floating point with up to 15 significant
    // digits ("1E20" for large exponents), Booleans as True/False.
    QString toText() const;
    // The numeric kind a value takes in arithmetic: Int (Booleans, nothing and
    // integer texts excluded) or Float.
    bool isIntLike() const { return k_ == Kind::Int || k_ == Kind::Bool || k_ == Kind::Empty; }

    bool operator==(const TProgValue &o) const;

private:
    Kind k_ = Kind::Empty;
    qint64 i_ = 0;
    double d_ = 0;
    QString s_;
};

// A number of the metaphysics cycles (elements 5, stems 10, branches 12,
// pillars 60): beyond a million it is taken modulo 60, which keeps every
// cycle and leaves the base functions no room to overflow.
inline int ProgCycleInt(int v) { return v > 1000000 || v < -1000000 ? v % 60 : v; }

// Whole text reads as a decimal floating-point number ("-5", "1e-3", ".5").
bool ProgIsFloat(const QString &s, double *out = nullptr);
// "$" followed by hexadecimal digits only ("$" alone qualifies and is 0).
bool ProgIsHex(const QString &s);
// Value of a hexadecimal text as a 32-bit integer; more than eight digits throw.
qint64 ProgHexValue(const QString &s);
QString ProgFloatToText(double d);

// Arithmetic under the language's rules.
TProgValue ProgAdd(const TProgValue &a, const TProgValue &b);       // "+": text joins
TProgValue ProgVariantAdd(const TProgValue &a, const TProgValue &b); // "||"
TProgValue ProgSub(const TProgValue &a, const TProgValue &b);
TProgValue ProgMul(const TProgValue &a, const TProgValue &b);
TProgValue ProgDiv(const TProgValue &a, const TProgValue &b);
TProgValue ProgPow(const TProgValue &a, const TProgValue &b);
TProgValue ProgMod(const TProgValue &a, const TProgValue &b);
TProgValue ProgNeg(const TProgValue &a);
// Exact numeric three-way comparison (-1, 0, 1); throws when a text is not a number.
int ProgCompareNum(const TProgValue &a, const TProgValue &b);
// Variant equality: numbers by value whatever their kind (1 and 1.0 are
// equal), texts as texts, a text and a number by the text's number; a text
// that is no number equals no number.
bool ProgSameValue(const TProgValue &a, const TProgValue &b);

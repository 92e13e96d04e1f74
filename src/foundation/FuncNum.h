#pragma once
// Chinese numerals, full-width digits and letters, and Zhuyin keyboard keys.
// The plain forms read the vocabulary arrays (BigNumCStr, BigNumC1Str,
// Num0Str, PhoneticStr); the *From forms take the table, so a caller or a
// test can supply its own. A missing table entry writes nothing.
#include <QtCore/QString>
#include <QtCore/QStringList>

// Counting form: 十五, 二十一; from 100 digit by digit (一○五); negative
// numbers as plain decimal text. Table: 0..9 and entry 10 for ten.
QString Num2BigFrom(const QStringList &Table, int n);
// Digit by digit (year style, 二○二四), 10..19 as 十, 十一 .. 十九; the
// minus sign is dropped.
QString Num2Big1From(const QStringList &Table, int n);
// Every decimal digit of n from Digits; the minus sign is dropped.
QString Num2Big0From(const QStringList &Digits, int n);
// Digits from Digits, ASCII letters as full-width letters; the rest dropped.
QString BigCharFrom(const QStringList &Digits, const QString &Str);
// Every unit equal to entry j of Symbols becomes key j of the Zhuyin keyboard.
QString PhoneChineseToKeyFrom(const QStringList &Symbols, const QString &Str);

// The same over the vocabulary: BigNumCStr, or BigNumC1Str (Suzhou
// numerals) when Type1; Num0Str; PhoneticStr.
QString Num2Big(int n, bool Type1);
QString Num2Big1(int n, bool Type1);
QString Num2Big0(int n);
QString BigChar(const QString &Str);
QString PhoneChineseToKey(const QString &Str);

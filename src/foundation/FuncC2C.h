#pragma once
// Traditional/Simplified Chinese conversion, one UTF-16 unit at a time.
#include <QtCore/QString>

constexpr int TWCNFirst = 0x4E00;
constexpr int TWCNLast = 0x9FA5;
constexpr int TWCNCount = TWCNLast - TWCNFirst + 1; // 20,902

// One entry per code point TWCNFirst..TWCNLast: [0] the Traditional form of a
// Simplified character, [1] the Simplified form of a Traditional character; 0 for
// none. No entry has both. Generated from Unihan by tools/twcn.
extern const quint16 TWCNData[TWCNCount][2];

// Every Traditional character replaced by its Simplified form.
QString ConvertTW2CN(const QString &Str);
// Every Simplified character replaced by its Traditional form.
QString ConvertCN2TW(const QString &Str);
// Converts in the direction the text suggests: to Simplified when it holds more
// Traditional-only than Simplified-only characters, else to Traditional.
QString ConvertC2C(const QString &Str);

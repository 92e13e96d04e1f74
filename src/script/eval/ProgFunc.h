#pragma once
// The built-in functions of the script language, registered in the name chain
// by their names in ProgFunc.
#include "script/eval/ProgChain.h"

// Vocabulary, numbers, text, formats, files and the counter.
void ProgTextFuncLinks(TProgChain &c);
// Calendar, metaphysics, compass, hexagram and astrology functions.
void ProgFateFuncLinks(TProgChain &c);
// The character search 文字搜尋.
void ProgWordFuncLinks(TProgChain &c);

// The format subset of 整數格式, 浮點格式 and 字串格式: literal text with
// "%%" and exactly one "%[-][width][.precision]" of d, s, f, e, g, x, n or m.
// False for anything else.
bool ProgFormat(const QString &Fmt, const TProgValue &Value, QString &Out);
// The counter of group and name in the user's own SerialNo.dat in the
// documents folder, moved by Step; its new value. 0 with Warning set (in the
// interface's words where it is about the file) when a name is no XML name,
// or when the file there is not the user's own readable counter file or
// cannot be written, the file then left as it was; EProgEvalError, the file
// untouched, when Step would carry the counter past the integers.
qint64 ProgSerialNo(qint64 Group, const QString &Name, qint64 Step, QString *Warning);
// The 36 numbers of 陰月陽始日 for Year, stepping the scratch date Temp.
QString ProgMonthStartDays(class TVadDate &Temp, int Year);

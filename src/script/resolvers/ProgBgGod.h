#pragma once
// Free texts kept by the natal engine for as long as the program runs:
// 八字.神煞[i], 八字.太歲1[i] and 太歲2[i], 紫微.變局[i], 紫微.格局[i] to
// 格局3[i] and 紫微.六親[i]. Each reads and writes by the same name.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadProg;

// Reading (IsSet false) sets Value; writing stores Value as text. False when
// the name is not this slot's or its index does not evaluate.
bool ProgBgGod(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
bool ProgTaisaDoc(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
bool ProgAliasGon(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
bool ProgGvLayout(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
bool ProgKinGon(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);

void ProgBgGodLinks(TProgChain &Chain);

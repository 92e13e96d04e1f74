/*
 * Declares two layers: readers that take a phrase, and the Count functions they call, which take
 * ready table indexes.
 */
#pragma once
// Elements, trigrams, wandering stars and ten-gods named in phrases:
// 木的旺度, 坎的遊年$, 八宅生氣的方位$, 正財的天干$, 財的數量.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadProg;

// The readers return false, with Value unwritten, when subject or property is unknown.
bool ProgFive(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgDivin8(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgBJ(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgTenStarBase(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgTenStarType(TVadProg &P, const QString &AccStr, TProgValue &Value);

// A Prop1 without a case, such as -1, yields the subject's own index or name.
TProgValue CountFive(TVadProg &P, int Five1, int Prop1, bool IsString);
TProgValue CountDivin8(TVadProg &P, int Divin1, int Prop1, bool IsString);
TProgValue CountBJ(TVadProg &P, int BJ1, int Prop1, bool IsString);
TProgValue CountTenStar(TVadProg &P, int TenStar1, int Prop1, bool IsString);
TProgValue CountTenStarType(TVadProg &P, int TenStarType1, int Prop1, bool IsString);

void ProgFiveLinks(TProgChain &Chain);

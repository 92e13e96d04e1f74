#pragma once
// Zi Wei stars and palaces named in phrases: ＊紫微的宮名$, ＊流年化忌的星曜$,
// ＊大限子宮自化祿, 命宮的宮干$, 流年財帛宮的星圖.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadProg;

bool ProgGvStar(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgGvGon(TVadProg &P, const QString &AccStr, TProgValue &Value);
// Chart number (0 natal, 1..7 the words of Flow) and branch of a palace
// phrase: a chart word, then a palace name or a branch, and 宮 somewhere.
bool ProgGvGonBase(TVadProg &P, const QString &AccStr, int &GvMpType1, int &Bran1);

TProgValue CountGvStar(TVadProg &P, int v, int Prop1, bool IsString);
TProgValue CountGvChange4(TVadProg &P, int GT1, int v, int Prop1, bool IsString);
TProgValue CountGvFlowStar(TVadProg &P, int GT1, int v, int Prop1, bool IsString);
TProgValue CountGvGon(TVadProg &P, int GvMpType1, int Bran1, int Prop1, bool IsString);

void ProgGvLinks(TProgChain &Chain);

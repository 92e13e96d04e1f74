#pragma once
// Name and company grids and the character records of the name:
// 人格的五行$, 修正總格的吉凶$, 成功運的筆劃, 姓名1的康熙筆劃, 公司2的文字五行$.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadProg;
struct TVadLayout;
struct TVadWord;

bool ProgNameLayout(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgCompLayout(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgNameWord(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgCompWord(TVadProg &P, const QString &AccStr, TProgValue &Value);

TProgValue CountLayout(TVadProg &P, const TVadLayout &Layout1, int Prop1, bool IsString);
// Reads property Prop1 of a character record.
TProgValue CountWord(const TVadWord &VadWord1, int Prop1, bool IsString);

void ProgNameLinks(TProgChain &Chain);

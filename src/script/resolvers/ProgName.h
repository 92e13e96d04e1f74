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
// 文字X的… : reads a property of any character of the word database, or
// (IsSet) writes a correctable one back into the database.
bool ProgWord(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
// Stores Value into the writable property Prop1 of the runner's current
// character and saves that column; other properties change nothing. False
// when nothing was saved.
bool CountWordSet(TVadProg &P, int Prop1, const TProgValue &Value);
// Column of the word database (1..13) behind a writable property; 0 for the others.
int WordPropColumn(int Prop1);

void ProgNameLinks(TProgChain &Chain);

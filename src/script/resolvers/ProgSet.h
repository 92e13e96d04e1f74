#pragma once
// Writable record settings: 設定:卜卦.取卦三數=361, 設定:風水.坐度=15.5,
// 設定:六壬.自訂局數=3 write into the input record of a module's engine
// and, where the setting needs it, recompute that engine at once.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadProg;

bool ProgSetDivin(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetPlum(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetMyHouse(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetHouseBJ(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetHouseSK(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetCMDJ(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetGold(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetSixz(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetBgDivin(TVadProg &P, const QString &AccStr, const TProgValue &Value);
bool ProgSetGvDivin(TVadProg &P, const QString &AccStr, const TProgValue &Value);

// The value as number text: its text read as a decimal integer, 0 when it is none.
int ProgNumText(const TProgValue &Value);
// A text as a list's whole content, one entry per line (CR LF, LF or CR).
QStringList ProgTextLines(const QString &Text);

void ProgSetLinks(TProgChain &Chain);

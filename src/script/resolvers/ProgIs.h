#pragma once
// Yes/no tests over lists: x是:1,3,5 and n取:甲,乙; spirit stars of pillars
// (年,日八字神煞有:天乙貴人), Qi Men patterns of palaces (時盤坎奇門格局有:..),
// almanac gods of the day or an hour (子時擇日神煞有:天赦) and favourable
// activities (擇日用事有:嫁娶&出行). A list joined by & or 及 needs all its
// names, one joined by commas any of them.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadProg;

bool ProgIs(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgBgGodHave(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgCMDJLayoutHave(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgSeldayGodHave(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgSeldayUseHave(TVadProg &P, const QString &AccStr, TProgValue &Value);

void ProgIsLinks(TProgChain &Chain);

#pragma once
// Phrases of the Jin Kou Jue lesson (金口.將神的旺相$) and of the Da Liu Ren
// plates and lessons (六壬.初傳的空亡$, 六壬.子天盤的天將), read from the root
// object's engines as their last calculation left them.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TVadProg;

// Each: false when the name is not one of its phrases (or there is no engine).
bool ProgGold(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgSixz(TVadProg &P, const QString &AccStr, TProgValue &Value);

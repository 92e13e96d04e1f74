#pragma once
// Phrases of the hexagrams (本卦.世爻的位置, 變卦.三爻的干支$, 互卦.64卦$) and
// of the Qi Men charts (奇門時盤.直符的五行$, 奇門日盤.坎地盤), read from the
// root object's engines as their last calculation left them.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TVadProg;

// Each: false when the name is not one of its phrases (or there is no engine).
bool ProgDivin(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgCMDJ(TVadProg &P, const QString &AccStr, TProgValue &Value);

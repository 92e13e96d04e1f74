#pragma once
// The option names of a script: 系統參數.語言, 曆法參數.命術.年柱交接,
// 八字參數.子時排法 and the other sections of SoftOp, read in expressions and
// written by 設定. They act at once on the shared option objects.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadProg;

// True when the name belongs to the options (a known section, date module or
// module code); an unknown key, a wrong number of indexes or an index out of
// range is taken without reading or writing. A value that cannot be converted
// to the option's kind throws EProgEvalError.
bool ProgSoftOp(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);

// Registers the options, the query phrases of the divination engines and 網路.
void ProgSoftOpLinks(TProgChain &Chain);

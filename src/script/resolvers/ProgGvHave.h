#pragma once
// Zi Wei palace conditions: palaces + 有:, 無: or 主星只有: + stars, as in
// 命宮三方借宮有:六吉, 命宮無:擎羊, 財帛宮有:化祿入命宮.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>
#include <vector>

class TProgChain;
class TVadProg;

// One palace of a condition: its chart, stem and branch (-1 for a stem item).
struct TGvGonData {
    int Chart = 0;
    int Stem = -1;
    int Bran = -1;
};

bool ProgGvHave(TVadProg &P, const QString &AccStr, TProgValue &Value);
// Fills GonData from a comma-separated palace text; returns its size.
int GvGon(TVadProg &P, const QString &GonStr, std::vector<TGvGonData> &GonData);

void ProgGvHaveLinks(TProgChain &Chain);

#pragma once
// Stems, branches and pillars named in phrases: 生年干, 流日支的五行,
// 大運柱的納音$, 甲子的神煞, 甲的十星. The phrase mechanics here are shared by
// the other chart-value resolvers.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TPillar;
class TProgChain;
class TVadConstArray;
class TVadDate;
class TVadFate;
class TVadProg;

// A phrase split at its first 的: the subject, the property number in the
// resolver's list (-1 when absent or unknown) and whether "$" asks for text.
struct TProgPhrase {
    QString Subject;
    int Prop = -1;
    bool HasProp = false;   // a 的 with something after it
    bool IsString = false;
};
// Without 的 a trailing "$" of the whole phrase sets IsString.
TProgPhrase ProgSplitPhrase(const QString &AccStr, const TVadConstArray &Props);
// Entry v of a text table; the full-width space below 0 and beyond the end.
QString ProgTableText(const TVadConstArray &List, int v);
// A pillar number as stem and branch; the full-width space outside 0..59.
QString ProgFGText(int FG);

bool ProgStem(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgDateStem(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgBigStem(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgBran(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgDateBran(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgBigBran(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgFG(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgDateFG(TVadProg &P, const QString &AccStr, TProgValue &Value);
bool ProgBigFG(TVadProg &P, const QString &AccStr, TProgValue &Value);

// Values of a stem, branch or pillar by property (VadDate1 may be null:
// the birth date then serves).
TProgValue CountStem(TVadProg &P, TVadDate *VadDate1, int Stem1, int Prop1, bool IsString);
TProgValue CountBran(TVadProg &P, int Bran1, int Prop1, bool IsString);
TProgValue CountFG(TVadProg &P, TVadDate *VadDate1, const TPillar &P4, int i, int Prop1, bool IsString);
// Spirit stars of god row Row: names (modes 1 and 2) or numbers (mode 0).
QString AccGodStr(const TVadFate *Fate, int Row, const QString &Sep, int Mode);

void ProgPillarLinks(TProgChain &Chain);

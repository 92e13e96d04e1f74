#pragma once
// Dates and astrology named in phrases: 陽曆生年, 陰曆流月, 生曆.節氣$,
// 占星曆.太陽的星座$, 占星曆.第1宮的角度. Writes change the date and make
// the engine that owns it recompute.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>

class TProgChain;
class TVadDate;
class TVadProg;
struct TPlanet;

bool ProgDate1(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
bool ProgDate2(TVadProg &P, const QString &AccStr, TProgValue &Value, bool IsSet);
// Reads or writes property Prop1 of the list DateProp2 of a date.
void AccDate(TVadProg &P, TVadDate *VadDate1, int Prop1, TProgValue &Value, bool IsString, bool IsSet);
// Recomputes the engine that owns the date; other dates are left alone.
void DateUpdate(TVadProg &P, TVadDate *VadDate1);

TProgValue CountAstroGon(const TVadDate &D, int Gon1, int Prop1, bool IsString);
// Reads a planet or mansion record; with IsSet writes its names from Value.
void CountPlanet(TPlanet &Planet1, int Prop1, int Aspect1, bool IsString, bool IsSet, TProgValue &Value);
TProgValue CountSign(const TVadDate &D, int Sign1, int Prop1);

void ProgDateLinks(TProgChain &Chain);

#pragma once
// 網路: the request record a runner carries for a report asked from outside
// (people, running dates, a divination, a text). Nothing in this program
// fills it, so every property reads the empty text or 0.
#include "script/eval/ProgValue.h"
#include <QtCore/QString>
#include <array>

class TVadProg;

struct TNetData {
    QString ID;
    QString Doc1, Doc2, Doc3;
    int ParaType = 0;
    std::array<QString, 2> Name;
    std::array<int, 2> Sex{}, BirthParity{}, DateType{}, Year{}, Month{}, Day{}, Hour{}, Min{}, EM{}, SurName{};
    int FlowYear = 0, FlowMonth = 0, FlowDay = 0, FlowHour = 0;
    int FlowYear1 = 0, FlowMonth1 = 0, FlowDay1 = 0, FlowHour1 = 0;
    QString Company, CompanySub;
    int DivinYear = 0, DivinMonth = 0, DivinDay = 0, DivinHour = 0, DivinMin = 0, DivinGod = 0;
    QString DivinGet, DivinItem, Word;
};

// Property i of NetDataProp; any other position gives 0.
TProgValue CountNetData(const TNetData &Data, int i);
// 網路.<property>: read-only; false when the name is not one of its own.
bool ProgNetDataObject(TVadProg &P, const QString &AccStr, TProgValue &Value);

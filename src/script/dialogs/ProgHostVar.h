#pragma once
// Host state published as ordinary script variables: the occupants of the
// house record, the flying-star commentary texts and the flow ranges of the
// system options. Texts are stored as they stand, never evaluated.
#include <QtCore/QString>
#include <array>
#include <memory>
#include <vector>

class TDidIriz;
class TMyData;
class TSysOp;
class TVadProg;

// 人員姓名, 人員生日, 人員性別 and 人員命卦 as arrays over the occupants;
// with none only 人員姓名 = -1.
void SetHouseVar(TVadProg &Prog, const std::vector<std::unique_ptr<TMyData>> &MyDataList);
// Star99Doc[ij] for i, j = 1..9.
void SetStar99Doc(TVadProg &Prog, const std::array<std::array<QString, 10>, 10> &Star99Doc);
// The fifteen flow-range variables of ProgDateRange.
void SysOpToDataRange(TVadProg &Prog, const TSysOp &Op);

// The same from the root object (null: the global one); nothing without it.
void SetHouseVar(TVadProg &Prog, TDidIriz *Root = nullptr);
void SetStar99Doc(TVadProg &Prog, TDidIriz *Root = nullptr);
void SysOpToDataRange(TVadProg &Prog, TDidIriz *Root = nullptr);

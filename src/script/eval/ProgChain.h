#pragma once
// The chain of name resolvers: an ordered table of reading links, one of
// writing links and one of built-in functions by their number in ProgFunc.
// The runner fills the links it serves itself (variables, constants, the
// functions on variables); the units of chart values, objects and options
// fill theirs. An empty link declines.
#include "script/eval/ProgValue.h"
#include "script/runner/ProgHost.h"
#include <QtCore/QList>
#include <array>
#include <functional>
#include <vector>

// Reading links in the order they are asked. The object links, up to
// rlGetVar, take only names with a dot.
enum TProgReadLink : int {
    rlBgObject, rlGvObject, rlNameObject, rlCompObject, rlAstroObject, rlCompassObject, rlHouseObject,
    rlCMDJObject, rlSeldayObject, rlDivinObject, rlPlumObject, rlGoldObject, rlSixzObject, rlBgDivinObject,
    rlGvDivinObject, rlLZSObject, rlNetDataObject,
    rlGetVar,
    rlIs, rlBgGodHave, rlCMDJLayoutHave, rlSeldayGodHave, rlSeldayUseHave, rlGvHave,
    rlConstID,
    rlDateStem, rlDateBran, rlDateFG, rlBigStem, rlBigBran, rlBigFG, rlStem, rlBran, rlFG,
    rlFive, rlDivin8, rlBJ, rlTenStarBase, rlTenStarType,
    rlDate1, rlDate2,
    rlSystemObject, rlMyDataObject,
    rlBgGod, rlTaisaDoc, rlAliasGon, rlGvLayout, rlKinGon,
    rlGvStar, rlGvGon,
    rlCMDJ, rlDivin, rlGold, rlSixz,
    rlNameLayout, rlCompLayout, rlNameWord, rlCompWord, rlWord,
    rlSoftOp,
    rlSelMiscObject, rlSelMarryObject, rlSelInterObject, rlSelMixObject, rlSelSKObject, rlSelDSObject,
    rlCount
};
static_assert(rlCount == 66);

// Writing links in the order an assignment offers itself to them. All but
// wlDate1, wlDate2 and wlWord take only names with a dot.
enum TProgWriteLink : int {
    wlDate1, wlDate2,
    wlMyDataObject, wlGvObject,
    wlAliasGon, wlGvLayout, wlKinGon, wlBgGod, wlTaisaDoc,
    wlWord,
    wlSoftOp,
    wlSetDivin, wlSetPlum, wlSetMyHouse, wlSetHouseBJ, wlSetHouseSK, wlSetCMDJ, wlSetGold, wlSetSixz,
    wlSetBgDivin, wlSetGvDivin,
    wlSelMiscObject, wlSelMarryObject, wlSelInterObject, wlSelMixObject, wlSelSKObject, wlSelDSObject,
    wlCount
};
static_assert(wlCount == 27);

class TProgChain : public TProgNameChain {
public:
    // Takes the name and sets Value, or declines and leaves Value alone.
    using TReader = std::function<bool(TVadProg &, const QString &, TProgValue &)>;
    // Takes an assignment of Value to the name, or declines.
    using TWriter = std::function<bool(TVadProg &, const QString &, const TProgValue &)>;
    // A built-in function over its evaluated arguments; the result starts as 0.
    using TFunc = std::function<void(TVadProg &, const QList<TProgValue> &, TProgValue &)>;
    // A built-in function over the raw text between its brackets.
    using TRawFunc = std::function<void(TVadProg &, const QString &, TProgValue &)>;

    TProgChain();

    void SetReader(TProgReadLink Link, TReader Fn) { Readers_[Link] = std::move(Fn); }
    void SetWriter(TProgWriteLink Link, TWriter Fn) { Writers_[Link] = std::move(Fn); }
    // Index is the function's position in ProgFunc.
    void SetFunc(int Index, TFunc Fn);
    // Registers a function by its Traditional name; false when ProgFunc has
    // no such name.
    bool SetFunc(const QString &Name, TFunc Fn);
    // Position in ProgFunc of a Traditional name, also under the Simplified
    // vocabulary (whose list is the converted Traditional one); -1 when none.
    static int FuncIndex(const QString &Name);
    void SetRawFunc(int Index, TRawFunc Fn);
    bool HasReader(TProgReadLink Link) const { return bool(Readers_[Link]); }
    bool HasFunc(int Index) const
    {
        return Index >= 0 && ((size_t(Index) < Funcs_.size() && Funcs_[size_t(Index)]) ||
                              (size_t(Index) < RawFuncs_.size() && RawFuncs_[size_t(Index)]));
    }

    bool Resolve(TVadProg &Prog, const QString &Term, TProgValue &Value) override;
    bool CallFunc(TVadProg &Prog, int Index, const QString &Args, TProgValue &Value) override;
    bool CallSplit(TVadProg &Prog, int Index, const QString &Args, const TProgArgs &Split,
                   TProgValue &Value) override;
    bool Assign(TVadProg &Prog, const QString &Name, TProgValue &Value) override;

private:
    bool Call(TVadProg &Prog, int Index, const QString &Args, const TProgArgs *Split, TProgValue &Value);
    std::array<TReader, rlCount> Readers_;
    std::array<TWriter, wlCount> Writers_;
    std::vector<TFunc> Funcs_;
    std::vector<TRawFunc> RawFuncs_;
};

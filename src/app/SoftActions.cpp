/*
 * Turns a module number and the way its item was tapped into the action to run. A fixed table
 * indexed by module number holds one row of two actions; SoftActionOf picks the row, then the
 * column. Three short number lists answer separate yes or no questions about an item and are not
 * derived from the table, so a change to a module may need both places. No call depends on an
 * earlier one.
 */
#include "app/SoftActions.h"

#include <algorithm>

namespace {
using A = TSoftAction;
constexpr TSoftActionRow same(A a) { return {a, a}; }
constexpr TSoftActionRow rec(A q) { return {A::BirDB, q}; }

constexpr int kFast[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 20, 21, 22};
constexpr int kImageOnly[] = {23, 30, 39, 40};
constexpr int kAtOnce[] = {0, 23, 30, 39, 40};

template <size_t N>
constexpr bool contains(const int (&List)[N], int Module)
{
    return std::find(std::begin(List), std::end(List), Module) != std::end(List);
}
} // namespace

// The position is the module number, so a row put in or taken out shifts the meaning of the rows
// after it. Rows left off the end would come out as None twice, the enum's value 0.
const std::array<TSoftActionRow, DidIrizCount> SoftActionTable = {{
    same(A::None),                    // 0
    rec(A::NatalQuick),               // 1
    rec(A::DivinQuick),               // 2 Qi Men
    rec(A::NatalQuick),               // 3
    {A::AlmanacMenu, A::SeldayFind},  // 4
    rec(A::DivinQuick),               // 5 six lines
    rec(A::NatalQuick),               // 6
    same(A::NoOpen),                  // 7
    rec(A::HouseQuick),               // 8
    rec(A::HouseQuick),               // 9
    rec(A::HouseQuick),               // 10
    rec(A::DivinQuick),               // 11 Jin Kou Jue
    rec(A::DivinQuick),               // 12 Da Liu Ren
    rec(A::NatalQuick),               // 13
    rec(A::NatalQuick),               // 14
    rec(A::DivinQuick),               // 15 plum blossom
    rec(A::DivinQuick),               // 16 BaZi hexagram
    rec(A::NatalQuick),               // 17
    rec(A::NatalQuick),               // 18
    rec(A::NatalQuick),               // 19
    rec(A::HouseQuick),               // 20
    rec(A::HouseQuick),               // 21
    rec(A::DivinQuick),               // 22 Zi Wei cards
    same(A::WordList),                // 23
    same(A::NoOpen),                  // 24
    same(A::NoOpen),                  // 25
    same(A::AlmanacMenu),             // 26
    same(A::ProgRun),                 // 27
    same(A::ProgRun),                 // 28
    same(A::None),                    // 29
    same(A::Month),                   // 30
    same(A::ProgRun),                 // 31
    same(A::ProgRun),                 // 32
    rec(A::NatalQuick),               // 33
    rec(A::NatalQuick),               // 34
    rec(A::NatalQuick),               // 35
    rec(A::NatalQuick),               // 36
    rec(A::NatalQuick),               // 37
    rec(A::NatalQuick),               // 38
    same(A::Books),                   // 39
    same(A::ProgList),                // 40
}};

// Module 4 gives AlmanacMenu with UseBirDB true and SeldayFind with false; module 1 gives BirDB
// and NatalQuick.
TSoftAction SoftActionOf(int Module, bool UseBirDB)
{
    // Checked before the cast to size_t, where -1 would become a huge index.
    if (Module < 0 || Module >= DidIrizCount)
        return TSoftAction::None;
    const TSoftActionRow &r = SoftActionTable[size_t(Module)];
    return UseBirDB ? r.Tap : r.Quick;
}

bool SoftHasFast(int Module) { return contains(kFast, Module); }
bool SoftImageOnly(int Module) { return contains(kImageOnly, Module); }
bool SoftGoAtOnce(int Module) { return contains(kAtOnce, Module); }

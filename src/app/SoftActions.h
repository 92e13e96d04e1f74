#pragma once
// What a module tap does: one row per module number 0..40, the action of an item
// tap and the quick action of its "Fast" button, and which items carry that button.
#include "core/SoftConsts.h"

#include <array>

enum class TSoftAction {
    None,        // nothing opens; the busy image is hidden
    BirDB,       // the records screen
    NatalQuick,  // the natal chart computed at once
    DivinQuick,  // a divination chart computed at once (engine by module)
    AlmanacMenu, // the almanac menu
    SeldayFind,  // the good-day search
    NoOpen,      // the "not open yet" message
    HouseQuick,  // the house chart computed at once
    WordList,    // the character search list
    ProgRun,     // the module's script run into the report viewer
    Month,       // the month calendar
    Books,       // the maker's book page in the browser
    ProgList,    // the script list
};
inline constexpr int SoftActionCount = int(TSoftAction::ProgList) + 1;

struct TSoftActionRow {
    TSoftAction Tap;   // the item itself (UseBirDB true)
    TSoftAction Quick; // its "Fast" button (UseBirDB false)
};

extern const std::array<TSoftActionRow, DidIrizCount> SoftActionTable;

// The action of module Module; out-of-range numbers do nothing.
TSoftAction SoftActionOf(int Module, bool UseBirDB);
// Modules whose item carries a "Fast" button.
bool SoftHasFast(int Module);
// Modules that show only their image (no button handling).
bool SoftImageOnly(int Module);
// Modules a tap runs at once, even before the lock was passed or over another screen.
bool SoftGoAtOnce(int Module);

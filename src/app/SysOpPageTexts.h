/*
 * Declares one list of UTF-8 lines for each fixed options page, for SysOpPages.cpp to join into
 * the text a page is built from.
 */
#pragma once
// The fixed option pages as lines of the descriptor grammar.
#include <initializer_list>
#include <vector>

using TPageLines = std::vector<const char8_t *>;

namespace SysOpPages {
// Without extern these const objects would be private to each file that includes this header. Read
// them only once the program is running, since the order of static initialisation across files is
// not fixed.
extern const TPageLines kSysOp;
extern const TPageLines kBgOp;
extern const TPageLines kGvOp;
extern const TPageLines kCMDJOp;
// The first two lines are dropped when this page is opened from the CMDJSect_ row, so keep exactly
// two lines ahead of the list.
extern const TPageLines kCMDJOpSect;
extern const TPageLines kNameOp;
extern const TPageLines kSeldayOp;
extern const TPageLines kDivinOp;
extern const TPageLines kPlumOp;
extern const TPageLines kBgDivinOp;
extern const TPageLines kGoldOp;
extern const TPageLines kSixzOp;
extern const TPageLines kHouse8Op;
extern const TPageLines kHouse21Op;
extern const TPageLines kHouse9Op;
extern const TPageLines kHouse10Op;
extern const TPageLines kHouse20Op;
extern const TPageLines kPrintMarginOp;
extern const TPageLines kSysFontOp;
extern const TPageLines kBgDayWonColorOp;
extern const TPageLines kBgSUSColorOp;
extern const TPageLines kBgWonColorOp;
extern const TPageLines kFiveColorOp;
extern const TPageLines kGonColorOp;
extern const TPageLines kFlowStarColorOp;
extern const TPageLines kC4ColorOp;
extern const TPageLines kDgHideOp;
} // namespace SysOpPages

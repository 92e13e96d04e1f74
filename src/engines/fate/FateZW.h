#pragma once
// Result fields of the natal engine's Zi Wei chart with the services that
// the chart controls and scripts call. TVadFate derives from this record;
// the Zi Wei step (FateZW.cpp) fills it.
#include "engines/FateOp.h"
#include "engines/fate/FateZWData.h"

#include <QtCore/QString>
#include <array>

// Only ever the Zi Wei part of a TVadFate: its services reach the engine's
// options, record and added layers through it.
struct TVadFateGv : TVadFateZWData {
    // The four stars (祿 權 科 忌) that stem Stem1 transforms.
    void Change4Acc(std::array<int, 4> &C4, int Stem1) const;
    // Transformations of every added layer whose transformations are shown; the
    // chart only reads them.
    void AccAddC4();
    // Sets added layer Layer (0..2) and its transformations.
    void SetAddGvC4(int Layer, const TPillar &PP, bool Show);
    // The hint line under a chart of that level; empty when no rule applies.
    QString GvMpHint(TGvMpType GvMpType1) const;
};

// The block painters the BaZi parts draw, by name of block.
#include "charts/MpBg.h"

namespace {

// Every block painter that exists; the others stay empty and their parts blank.
void fillMpBgPainters(TMpBgPainters &P)
{
    P = TMpBgPainters();
}

} // namespace

TMpBgPainters &MpBgPainters()
{
    static TMpBgPainters painters = [] {
        TMpBgPainters p;
        fillMpBgPainters(p);
        return p;
    }();
    return painters;
}

void RegisterMpBgPainters()
{
    fillMpBgPainters(MpBgPainters());
}

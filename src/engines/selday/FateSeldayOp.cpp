/*
 * Holds the almanac's options and moves them between defaults, another instance and an XML item.
 * The constructor binds a date and runs Init. The calendar options live in that date's DateOp, so
 * resetting, loading and saving pass through it whenever a date is bound. Loading and saving the
 * integer options both walk the Ops table; a new one needs an entry there and its own line in Init
 * and Assign.
 */
#include "engines/selday/FateSeldayOp.h"

#include "calendar/Date.h"
#include "foundation/XML.h"

#include <algorithm>
#include <numeric>

namespace selday_op {

const QString ClassName = QStringLiteral("TVadSeldayOp");

struct TOpInfo {
    const char *Name;
    int TVadSeldayOp::*Field;
};

// Saved order after the date options; each holds 0 or 1.
const TOpInfo Ops[] = {
    {"SeldayBookMode", &TVadSeldayOp::SeldayBookMode},
    {"UseKaiShiZT", &TVadSeldayOp::UseKaiShiZT},
    {"DivinMode", &TVadSeldayOp::DivinMode},
};

// 陰將, 陽將, 俱將: computed, but not listed unless a script asks for them.
constexpr int HiddenBad[] = {150, 151, 152};

} // namespace selday_op

using namespace selday_op;

TVadSeldayOp::TVadSeldayOp(TVadDate *VadDate1)
    : SeldayDate_(VadDate1)
{
    Init();
}

TVadSeldayOp::~TVadSeldayOp()
{
    SeldayDate_ = nullptr;
}

void TVadSeldayOp::Init()
{
    if (SeldayDate_) {
        SeldayDate_->DateOp.Init();
        SeldayDate_->DateOp.SetHourMode(0);
    }
    SeldayBookMode = 0;
    UseKaiShiZT = 1;
    DivinMode = 0;
    SelGodGoodShow.fill(true);
    SelGodBadShow.fill(true);
    // Must follow the fill above, which would switch these back on.
    for (int i : HiddenBad)
        SelGodBadShow[i] = false;
    SelUseShow.fill(true);
    std::iota(SelGodGoodOrder.begin(), SelGodGoodOrder.end(), 0);
    std::iota(SelGodBadOrder.begin(), SelGodBadOrder.end(), 0);
    std::iota(SelUseOrder.begin(), SelUseOrder.end(), 0);
}

void TVadSeldayOp::Assign(const TVadSeldayOp &Source)
{
    if (&Source == this)
        return;
    // The pointer is shared, so afterwards both objects act on the same date and its calendar
    // options.
    SeldayDate_ = Source.SeldayDate_;
    SeldayBookMode = Source.SeldayBookMode;
    UseKaiShiZT = Source.UseKaiShiZT;
    DivinMode = Source.DivinMode;
    SelGodGoodShow = Source.SelGodGoodShow;
    SelGodBadShow = Source.SelGodBadShow;
    SelUseShow = Source.SelUseShow;
    SelGodGoodOrder = Source.SelGodGoodOrder;
    SelGodBadOrder = Source.SelGodBadOrder;
    SelUseOrder = Source.SelUseOrder;
}

void TVadSeldayOp::LoadFromXML(TVadXMLItem *XMLItem1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    // Without a saved class element the current options stay as they are.
    TVadXMLItem *cls = XMLOpClassFind(XMLItem1, ClassName);
    if (!cls)
        return;
    // The date reads its options from inside this engine's element, where SaveToXML puts them.
    if (SeldayDate_)
        SeldayDate_->DateOpLoadAndReAcc(cls);
    for (const auto &op : Ops) {
        // Starts from the current value, and the field changes only if the read succeeds; a stored
        // 7 becomes 1, a stored -3 becomes 0.
        int v = this->*op.Field;
        // A hand-edited file must not steer the book choice or the marks.
        if (XMLOpReadInt(cls, QString::fromLatin1(op.Name), v))
            this->*op.Field = std::clamp(v, 0, 1);
    }
}

void TVadSeldayOp::SaveToXML(TVadXMLItem *XMLItem1) const
{
    if (!XMLItem1)
        return;
    TVadXMLItem *cls = XMLOpClassAdd(XMLItem1, ClassName);
    if (SeldayDate_)
        SeldayDate_->DateOp.SaveToXML(cls);
    for (const auto &op : Ops)
        XMLOpWriteInt(cls, QString::fromLatin1(op.Name), this->*op.Field);
}

void TVadSeldayOp::DeleteFromXML(TVadXMLItem *XMLItem1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    XMLOpClassDelete(XMLItem1, ClassName);
}

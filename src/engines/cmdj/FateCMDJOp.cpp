/*
 * Keeps the options of a chart, fills them with defaults or with the preset of a numbered seat,
 * and moves them to and from XML. Two tables of names, member pointers and upper limits drive
 * clamping, saving and loading alike, so an option listed there is covered by all three. Init and
 * Assign name each field by hand and need their own line for a new one. AgeMode and InnDay sit
 * outside the tables and are handled separately. The date options belong to the attached date
 * object, and resetting, saving and loading pass through to it when there is one.
 */
#include "engines/cmdj/FateCMDJOp.h"

#include "calendar/Date.h"
#include "foundation/XML.h"

#include <algorithm>
#include <cmath>

namespace cmdj_op {

// Saving, loading and deleting all find the node by this name, so changing it cuts off options
// already saved.
const QString ClassName = QStringLiteral("TVadCMDJOp");

// One option with its saved name and the range the options screen offers.
struct TOpInfo {
    // This name is the key in the XML, so renaming it loses the stored value of that option.
    const char *Name;
    int TVadCMDJOp::*Field;
    // Inclusive upper limit; the lower limit is 0 for every option. A preset value above it would
    // be cut down the next time options are loaded.
    int Max;
};

// Saved order after "AgeMode"; "InnDay" is written between InnMode and Gon5Mode.
const TOpInfo OpsBeforeInnDay[] = {
    {"YearInnMode", &TVadCMDJOp::YearInnMode, 2},
    {"MonthInnMode", &TVadCMDJOp::MonthInnMode, 3},
    {"InnMode", &TVadCMDJOp::InnMode, 5},
};
const TOpInfo OpsAfterInnDay[] = {
    {"Gon5Mode", &TVadCMDJOp::Gon5Mode, 2},
    {"DayInnMode", &TVadCMDJOp::DayInnMode, 5},
    {"DoorMode", &TVadCMDJOp::DoorMode, 6},
    {"CMDJStar9Mode", &TVadCMDJOp::CMDJStar9Mode, 4},
    {"DoorStar9Mode", &TVadCMDJOp::DoorStar9Mode, 1},
    {"LayoutMode", &TVadCMDJOp::LayoutMode, 2},
    {"Gon9Mode", &TVadCMDJOp::Gon9Mode, 2},
    {"God8Mode", &TVadCMDJOp::God8Mode, 6},
    {"TPMode", &TVadCMDJOp::TPMode, 3},
    {"YiMaMode", &TVadCMDJOp::YiMaMode, 2},
    {"GuiMode", &TVadCMDJOp::GuiMode, 2},
    {"ATGMode", &TVadCMDJOp::ATGMode, 1},
    {"FuTuMode", &TVadCMDJOp::FuTuMode, 1},
    {"PosMode", &TVadCMDJOp::PosMode, 1},
    {"ShowFTG", &TVadCMDJOp::ShowFTG, 1},
    {"ShowATG", &TVadCMDJOp::ShowATG, 3},
    {"ShowFPGeFu", &TVadCMDJOp::ShowFPGeFu, 1},
    {"ShowGod8", &TVadCMDJOp::ShowGod8, 2},
    {"Gon5TDMode", &TVadCMDJOp::Gon5TDMode, 2},
    {"StyleMode", &TVadCMDJOp::StyleMode, 3},
    {"ShowSixzGod", &TVadCMDJOp::ShowSixzGod, 6},
    {"ShowLayout", &TVadCMDJOp::ShowLayout, 2},
    {"DoorColor", &TVadCMDJOp::DoorColor, 1},
    {"CMDJStar9Color", &TVadCMDJOp::CMDJStar9Color, 1},
    {"God8Color", &TVadCMDJOp::God8Color, 1},
    {"ShowItemText", &TVadCMDJOp::ShowItemText, 1},
};

} // namespace cmdj_op

using namespace cmdj_op;

// Init also resets the options of the date object passed in, so constructing this object changes
// that date. A null date is accepted, and the date steps are then skipped.
TVadCMDJOp::TVadCMDJOp(TVadDate *CMDJDate)
    : CMDJDate_(CMDJDate)
{
    Init();
}

// The date object is not deleted, because this class merely refers to it.
TVadCMDJOp::~TVadCMDJOp()
{
    CMDJDate_ = nullptr;
}

// Resets every option, including those of the attached date. InitOp starts from these values, so
// changing a default here also changes each preset that does not set that field itself.
void TVadCMDJOp::Init()
{
    InitDateOp();
    AgeMode = 9;
    YearInnMode = 0;
    MonthInnMode = 0;
    DayInnMode = 4;
    InnMode = 0;
    // The same value ClampOptions falls back to for a lead it rejects; keep the two equal.
    InnDay = 9.0;
    Gon5Mode = 0;
    DoorMode = 0;
    CMDJStar9Mode = 0;
    DoorStar9Mode = 0;
    LayoutMode = 0;
    Gon9Mode = 1;
    God8Mode = 0;
    TPMode = 0;
    YiMaMode = 2;
    GuiMode = 0;
    ATGMode = 0;
    FuTuMode = 0;
    PosMode = 0;
    Gon5TDMode = 0;
    ShowFTG = 0;
    ShowATG = 0;
    ShowFPGeFu = 0;
    ShowGod8 = 0;
    StyleMode = 0;
    ShowSixzGod = 0;
    ShowLayout = 1;
    DoorColor = 0;
    CMDJStar9Color = 0;
    God8Color = 0;
    ShowItemText = 1;
    // A working value: it is not in the saved tables, and Assign leaves it alone.
    NowInnDay = 0.0;
}

// Resets everything and then applies the preset of one seat. Each case lists just its differences
// from Init, so seat 22 changes DayInnMode and keeps all other defaults. A number without a case,
// such as 23, ends up with the plain defaults.
void TVadCMDJOp::InitOp(int Seat1, bool FromMp)
{
    // Read before Init, which would overwrite both.
    const int keepStyle = StyleMode;
    const int keepSixz = ShowSixzGod;
    Init();
    switch (Seat1) {
    case 1:
    case 29:
        DayInnMode = 1; InnMode = 5; Gon9Mode = 0; GuiMode = 1; YiMaMode = 0; ShowFTG = 1; ShowATG = 2;
        ShowGod8 = 1; Gon5TDMode = 2; StyleMode = 1; ShowSixzGod = 1;
        break;
    case 2:
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 1; InnMode = 2; Gon5Mode = 2; TPMode = 2; DoorMode = 1;
        CMDJStar9Mode = 1; Gon9Mode = 0; God8Mode = 3; YiMaMode = 0; GuiMode = 1; ShowFTG = 1; ShowATG = 1;
        ShowGod8 = 1; StyleMode = 1; ShowSixzGod = 1;
        break;
    case 3:
    case 30:
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 2; InnMode = 3; Gon5Mode = 1; CMDJStar9Mode = 1;
        Gon9Mode = 2;
        break;
    case 4:
        // The presets that set InnDay to 8.0 leave InnMode at its default 0.
        YearInnMode = 2; MonthInnMode = 3; DayInnMode = 3; InnDay = 8.0; Gon5Mode = 1; CMDJStar9Mode = 1;
        Gon9Mode = 2;
        break;
    case 5:
        // Same as seat 4 except for CMDJStar9Mode and God8Mode.
        YearInnMode = 2; MonthInnMode = 3; DayInnMode = 3; InnDay = 8.0; Gon5Mode = 1; CMDJStar9Mode = 4;
        God8Mode = 5; Gon9Mode = 2;
        break;
    case 6:
    case 16:
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 1; InnMode = 2; Gon9Mode = 2; YiMaMode = 0; ShowFTG = 1;
        ShowFPGeFu = 1;
        break;
    case 7:
        MonthInnMode = 1; DayInnMode = 1; InnMode = 4; Gon5Mode = 1; Gon9Mode = 0; YiMaMode = 0; ShowFTG = 1;
        ShowFPGeFu = 1;
        break;
    case 8:
        MonthInnMode = 1; DayInnMode = 1; InnMode = 4; Gon5Mode = 2; TPMode = 2; DoorMode = 2; CMDJStar9Mode = 2;
        Gon9Mode = 0; God8Mode = 3; YiMaMode = 1; GuiMode = 1; ShowFTG = 1; ShowATG = 1; ShowFPGeFu = 1;
        ShowGod8 = 1; StyleMode = 1; ShowSixzGod = 1;
        break;
    case 9:
        YearInnMode = 1; MonthInnMode = 1; InnMode = 3; Gon5Mode = 1; CMDJStar9Mode = 1; Gon9Mode = 2;
        break;
    case 10:
    case 14:
    case 15:
        DayInnMode = 0; Gon9Mode = 2; Gon5TDMode = 2;
        break;
    case 11:
        InnMode = 1; YiMaMode = 0; ShowFTG = 1;
        break;
    case 12:
        // Same as seats 10, 14 and 15, with PosMode added.
        DayInnMode = 0; Gon9Mode = 2; PosMode = 1; Gon5TDMode = 2;
        break;
    case 13:
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 2; InnMode = 3; CMDJStar9Mode = 1; Gon9Mode = 2;
        break;
    case 17:
        DayInnMode = 0; Gon9Mode = 2;
        break;
    case 18:
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 1; InnDay = 8.0; Gon9Mode = 2;
        break;
    case 19:
        MonthInnMode = 2; DayInnMode = 0; Gon5TDMode = 2;
        break;
    case 20:
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 1; InnMode = 2; Gon5Mode = 2; TPMode = 2; DoorMode = 3;
        CMDJStar9Mode = 2; God8Mode = 3; Gon9Mode = 0; YiMaMode = 0; GuiMode = 1; ATGMode = 1; ShowFTG = 1;
        ShowATG = 1; ShowGod8 = 1; StyleMode = 1; ShowSixzGod = 1;
        break;
    case 21:
        // Same as seat 18, with FuTuMode added.
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 1; InnDay = 8.0; Gon9Mode = 2; FuTuMode = 1;
        break;
    case 22:
        DayInnMode = 5;
        break;
    case 24:
        DayInnMode = 0; InnDay = 8.0; CMDJStar9Mode = 1; ShowSixzGod = 2;
        break;
    case 25:
        Gon5TDMode = 2; ShowSixzGod = 2;
        break;
    case 26:
        YearInnMode = 1; DayInnMode = 1; InnMode = 2; TPMode = 2; CMDJStar9Mode = 1; Gon9Mode = 0; ShowGod8 = 1;
        break;
    case 27:
        YearInnMode = 1; MonthInnMode = 1; DayInnMode = 1; InnMode = 2; Gon5Mode = 2; TPMode = 2; DoorMode = 4;
        CMDJStar9Mode = 1; Gon9Mode = 0; YiMaMode = 0; GuiMode = 1; ShowFTG = 1; ShowATG = 1; ShowGod8 = 1;
        StyleMode = 1; ShowSixzGod = 1;
        break;
    case 28:
        DayInnMode = 0; DoorStar9Mode = 1; TPMode = 2; God8Mode = 4; Gon9Mode = 0; ShowFTG = 1; ShowATG = 1;
        StyleMode = 1; ShowGod8 = 2;
        break;
    case 31:
        MonthInnMode = 1; DayInnMode = 0; InnMode = 1; Gon5Mode = 1; DoorMode = 5; Gon9Mode = 0;
        CMDJStar9Mode = 3; YiMaMode = 0;
        break;
    case 32:
        ShowGod8 = 2; Gon5TDMode = 2;
        break;
    default:
        break;
    }
    // With FromMp set, the caller's StyleMode and ShowSixzGod survive the preset. The date options
    // have still been reset by Init.
    if (FromMp) {
        StyleMode = keepStyle;
        ShowSixzGod = keepSixz;
    }
}

// Copies the date pointer along with the options, so afterwards both objects work on the same date
// and its options, and a reset through one shows in the other.
void TVadCMDJOp::Assign(const TVadCMDJOp &Source)
{
    if (&Source == this)
        return;
    CMDJDate_ = Source.CMDJDate_;
    AgeMode = Source.AgeMode;
    YearInnMode = Source.YearInnMode;
    MonthInnMode = Source.MonthInnMode;
    DayInnMode = Source.DayInnMode;
    InnMode = Source.InnMode;
    InnDay = Source.InnDay;
    Gon5Mode = Source.Gon5Mode;
    DoorMode = Source.DoorMode;
    CMDJStar9Mode = Source.CMDJStar9Mode;
    DoorStar9Mode = Source.DoorStar9Mode;
    LayoutMode = Source.LayoutMode;
    Gon9Mode = Source.Gon9Mode;
    God8Mode = Source.God8Mode;
    TPMode = Source.TPMode;
    YiMaMode = Source.YiMaMode;
    GuiMode = Source.GuiMode;
    ATGMode = Source.ATGMode;
    FuTuMode = Source.FuTuMode;
    PosMode = Source.PosMode;
    Gon5TDMode = Source.Gon5TDMode;
    ShowFTG = Source.ShowFTG;
    ShowATG = Source.ShowATG;
    ShowFPGeFu = Source.ShowFPGeFu;
    ShowGod8 = Source.ShowGod8;
    StyleMode = Source.StyleMode;
    ShowSixzGod = Source.ShowSixzGod;
    ShowLayout = Source.ShowLayout;
    DoorColor = Source.DoorColor;
    CMDJStar9Color = Source.CMDJStar9Color;
    God8Color = Source.God8Color;
    ShowItemText = Source.ShowItemText;
}

// Brings every option back into its range. Integers move to the nearest limit, but a bad InnDay
// returns to 9.0. The finite test is needed because NaN would pass both comparisons.
void TVadCMDJOp::ClampOptions()
{
    // The field is unsigned, so an upper limit is enough.
    AgeMode = std::min<quint8>(AgeMode, 9);
    for (const auto &op : OpsBeforeInnDay)
        this->*op.Field = std::clamp(this->*op.Field, 0, op.Max);
    for (const auto &op : OpsAfterInnDay)
        this->*op.Field = std::clamp(this->*op.Field, 0, op.Max);
    // The lead is part of one 15-day period; anything else is a damaged value.
    if (!std::isfinite(InnDay) || InnDay < 0 || InnDay > 15)
        InnDay = 9.0;
}

// Writes the date options and the chart options into one class node, in a fixed order. A null
// parent is ignored.
void TVadCMDJOp::SaveToXML(TVadXMLItem *XMLItem1) const
{
    if (!XMLItem1)
        return;
    TVadXMLItem *cls = XMLOpClassAdd(XMLItem1, ClassName);
    SaveDateOp(cls);
    XMLOpWriteInt(cls, QStringLiteral("AgeMode"), AgeMode);
    for (const auto &op : OpsBeforeInnDay)
        XMLOpWriteInt(cls, QString::fromLatin1(op.Name), this->*op.Field);
    XMLOpWriteFloat(cls, QStringLiteral("InnDay"), InnDay);
    for (const auto &op : OpsAfterInnDay)
        XMLOpWriteInt(cls, QString::fromLatin1(op.Name), this->*op.Field);
}

// If the class node is not there, the current options stay as they are. The date options are
// loaded before the check for children, so they get their turn even when the node turns out to be
// empty.
void TVadCMDJOp::LoadFromXML(TVadXMLItem *XMLItem1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    TVadXMLItem *cls = XMLOpClassFind(XMLItem1, ClassName);
    if (!cls)
        return;
    LoadDateOp(cls);
    if (!cls->HasChildren())
        return;
    // Read through an int because the field is a quint8. Clamping before the cast matters: 260
    // would otherwise wrap to 4 instead of becoming 9.
    int v = AgeMode;
    if (XMLOpReadInt(cls, QStringLiteral("AgeMode"), v))
        AgeMode = quint8(std::clamp(v, 0, 9));
    for (const auto &op : OpsBeforeInnDay)
        XMLOpReadInt(cls, QString::fromLatin1(op.Name), this->*op.Field);
    XMLOpReadFloat(cls, QStringLiteral("InnDay"), InnDay);
    for (const auto &op : OpsAfterInnDay)
        XMLOpReadInt(cls, QString::fromLatin1(op.Name), this->*op.Field);
    // A hand-edited or damaged file must not steer the engine outside its tables.
    ClampOptions();
}

// Removes this class's node alone; whatever else the parent holds is left to its owners.
void TVadCMDJOp::DeleteFromXML(TVadXMLItem *XMLItem1)
{
    if (!XMLItem1 || !XMLItem1->HasChildren())
        return;
    XMLOpClassDelete(XMLItem1, ClassName);
}

// Called from Init, and so from the constructor and InitOp as well. The hour mode is set after the
// reset so that the reset cannot undo it.
void TVadCMDJOp::InitDateOp()
{
    if (!CMDJDate_)
        return;
    CMDJDate_->DateOp.Init();
    // The late 子 hour belongs to the next day.
    CMDJDate_->DateOp.SetHourMode(1);
}

// Without a date nothing is written, and the node holds the chart options alone.
void TVadCMDJOp::SaveDateOp(TVadXMLItem *ClassItem) const
{
    if (CMDJDate_)
        CMDJDate_->DateOp.SaveToXML(ClassItem);
}

// Loading goes through the date object itself, whereas saving reads straight from its DateOp.
void TVadCMDJOp::LoadDateOp(TVadXMLItem *ClassItem)
{
    if (CMDJDate_)
        CMDJDate_->DateOpLoadAndReAcc(ClassItem);
}

/*
 * Tests the option object TVadCMDJOp by driving its presets, XML storage and copying and then
 * reading back the result. InitOp fills an object from a preset number, and the outcome is checked
 * field by field or through what SaveToXML writes. Comparing saved forms covers many options at
 * once, but it cannot notice an option that the save leaves out, so some tests also read fields
 * directly. Loading is tested with hand-built elements that hold out-of-range, unknown or missing
 * values. The last tests separate saved options from working state such as NowInnDay and CheckJH1,
 * which Assign and Init treat differently.
 */
#include "engines/cmdj/FateCMDJOp.h"

#include "foundation/XML.h"

#include <QtCore/QMap>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Every saved option as (name, value) so that two objects compare whole.
std::string Options(const TVadCMDJOp &Op)
{
    // The document is new, so the element SaveToXML adds is child 0 of the root and its children
    // are the options. A child with empty Data still contributes its name followed by '='.
    TVadXMLDocument doc;
    Op.SaveToXML(doc.Root());
    QStringList out;
    TVadXMLItem *cls = doc.Root()->GetItems(0);
    for (int i = 0; i < cls->GetCount(); ++i)
        out << cls->GetItems(i)->Name() + u'=' + cls->GetItems(i)->GetProp(QStringLiteral("Data"));
    return out.join(u' ').toStdString();
}

// Presets 0 and 23 lie inside the range 0 to 32 but have no settings, while -1, 33 and 1000 lie
// outside it. Both kinds must end at the defaults.
TEST(CMDJOp, UnlistedPresetsGiveTheDefaults)
{
    const TVadCMDJOp defaults(nullptr);
    for (int seat : {0, 23, -1, 33, 1000}) {
        TVadCMDJOp op(nullptr);
        // Preset 2 first moves many options away from their defaults. Without it, an InitOp that
        // ignored an unlisted number would pass, because a new object already holds the defaults.
        op.InitOp(2, false);
        op.InitOp(seat, false);
        EXPECT_EQ(Options(op), Options(defaults)) << seat;
    }
}

TEST(CMDJOp, PresetsSetTheirRules)
{
    // One row of expected values, in the order preset number, nine modes, then InnDay. The row
    // starting with 4 reads as YearInnMode 2, MonthInnMode 3, DayInnMode 3, InnMode 0, Gon5Mode 1,
    // DoorMode 0, CMDJStar9Mode 1, God8Mode 0, TPMode 0 and InnDay 8.0.
    struct Case {
        int Seat;
        int YearInn, MonthInn, DayInn, Inn, Gon5, Door, Star9, God8, TP;
        double InnDay;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 5, 0, 0, 0, 0, 0, 9.0},  {29, 0, 0, 1, 5, 0, 0, 0, 0, 0, 9.0},
        {2, 1, 1, 1, 2, 2, 1, 1, 3, 2, 9.0},  {4, 2, 3, 3, 0, 1, 0, 1, 0, 0, 8.0},
        {5, 2, 3, 3, 0, 1, 0, 4, 5, 0, 8.0},  {20, 1, 1, 1, 2, 2, 3, 2, 3, 2, 9.0},
        {27, 1, 1, 1, 2, 2, 4, 1, 0, 2, 9.0}, {28, 0, 0, 0, 0, 0, 0, 0, 4, 2, 9.0},
        {31, 0, 1, 0, 1, 1, 5, 3, 0, 0, 9.0}, {22, 0, 0, 5, 0, 0, 0, 0, 0, 0, 9.0},
    };
    for (const auto &c : cases) {
        TVadCMDJOp op(nullptr);
        op.InitOp(c.Seat, false);
        EXPECT_EQ(op.YearInnMode, c.YearInn) << c.Seat;
        EXPECT_EQ(op.MonthInnMode, c.MonthInn) << c.Seat;
        EXPECT_EQ(op.DayInnMode, c.DayInn) << c.Seat;
        EXPECT_EQ(op.InnMode, c.Inn) << c.Seat;
        EXPECT_EQ(op.Gon5Mode, c.Gon5) << c.Seat;
        EXPECT_EQ(op.DoorMode, c.Door) << c.Seat;
        EXPECT_EQ(op.CMDJStar9Mode, c.Star9) << c.Seat;
        EXPECT_EQ(op.God8Mode, c.God8) << c.Seat;
        EXPECT_EQ(op.TPMode, c.TP) << c.Seat;
        EXPECT_EQ(op.InnDay, c.InnDay) << c.Seat;
    }
    // These three modes have no column in the rows above, so they are checked on their own. One
    // object is reused, since each InitOp call starts again from the defaults.
    TVadCMDJOp op(nullptr);
    op.InitOp(20, false);
    EXPECT_EQ(op.ATGMode, 1);
    op.InitOp(21, false);
    EXPECT_EQ(op.FuTuMode, 1);
    op.InitOp(12, false);
    EXPECT_EQ(op.PosMode, 1);
}

// Every preset against every saved option: the defaults with exactly the
// preset's own settings changed.
TEST(CMDJOp, EveryPresetSetsExactlyItsSettings)
{
    // The index is the preset number, and each string alternates option name and value. Where a
    // string is split over source lines, the space before the closing quote matters: without it
    // "Gon5TDMode 2" and "StyleMode 1" would join into the word "2StyleMode". A setting equal to
    // its default may be listed without harm, because it only overwrites the same value.
    const char *const table[33] = {
        "",
        "DayInnMode 1 InnMode 5 Gon9Mode 0 GuiMode 1 YiMaMode 0 ShowFTG 1 ShowATG 2 ShowGod8 1 Gon5TDMode 2 "
        "StyleMode 1 ShowSixzGod 1",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 1 InnMode 2 Gon5Mode 2 TPMode 2 DoorMode 1 CMDJStar9Mode 1 "
        "Gon9Mode 0 God8Mode 3 YiMaMode 0 GuiMode 1 ShowFTG 1 ShowATG 1 ShowGod8 1 StyleMode 1 ShowSixzGod 1",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 2 InnMode 3 Gon5Mode 1 CMDJStar9Mode 1 Gon9Mode 2",
        "YearInnMode 2 MonthInnMode 3 DayInnMode 3 InnDay 8 Gon5Mode 1 CMDJStar9Mode 1 Gon9Mode 2",
        "YearInnMode 2 MonthInnMode 3 DayInnMode 3 InnDay 8 Gon5Mode 1 CMDJStar9Mode 4 God8Mode 5 Gon9Mode 2",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 1 InnMode 2 Gon9Mode 2 YiMaMode 0 ShowFTG 1 ShowFPGeFu 1",
        "MonthInnMode 1 DayInnMode 1 InnMode 4 Gon5Mode 1 Gon9Mode 0 YiMaMode 0 ShowFTG 1 ShowFPGeFu 1",
        "MonthInnMode 1 DayInnMode 1 InnMode 4 Gon5Mode 2 TPMode 2 DoorMode 2 CMDJStar9Mode 2 Gon9Mode 0 "
        "God8Mode 3 YiMaMode 1 GuiMode 1 ShowFTG 1 ShowATG 1 ShowFPGeFu 1 ShowGod8 1 StyleMode 1 ShowSixzGod 1",
        "YearInnMode 1 MonthInnMode 1 InnMode 3 Gon5Mode 1 CMDJStar9Mode 1 Gon9Mode 2",
        "DayInnMode 0 Gon9Mode 2 Gon5TDMode 2",
        "InnMode 1 YiMaMode 0 ShowFTG 1",
        "DayInnMode 0 Gon9Mode 2 PosMode 1 Gon5TDMode 2",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 2 InnMode 3 CMDJStar9Mode 1 Gon9Mode 2",
        "DayInnMode 0 Gon9Mode 2 Gon5TDMode 2",
        "DayInnMode 0 Gon9Mode 2 Gon5TDMode 2",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 1 InnMode 2 Gon9Mode 2 YiMaMode 0 ShowFTG 1 ShowFPGeFu 1",
        "DayInnMode 0 Gon9Mode 2",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 1 InnDay 8 Gon9Mode 2",
        "MonthInnMode 2 DayInnMode 0 Gon5TDMode 2",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 1 InnMode 2 Gon5Mode 2 TPMode 2 DoorMode 3 CMDJStar9Mode 2 "
        "God8Mode 3 Gon9Mode 0 YiMaMode 0 GuiMode 1 ATGMode 1 ShowFTG 1 ShowATG 1 ShowGod8 1 StyleMode 1 "
        "ShowSixzGod 1",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 1 InnDay 8 Gon9Mode 2 FuTuMode 1",
        "DayInnMode 5",
        "",
        "DayInnMode 0 InnDay 8 CMDJStar9Mode 1 ShowSixzGod 2",
        "Gon5TDMode 2 ShowSixzGod 2",
        "YearInnMode 1 DayInnMode 1 InnMode 2 TPMode 2 CMDJStar9Mode 1 Gon9Mode 0 ShowGod8 1",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 1 InnMode 2 Gon5Mode 2 TPMode 2 DoorMode 4 CMDJStar9Mode 1 "
        "Gon9Mode 0 YiMaMode 0 GuiMode 1 ShowFTG 1 ShowATG 1 ShowGod8 1 StyleMode 1 ShowSixzGod 1",
        "DayInnMode 0 DoorStar9Mode 1 TPMode 2 God8Mode 4 Gon9Mode 0 ShowFTG 1 ShowATG 1 StyleMode 1 ShowGod8 2",
        "DayInnMode 1 InnMode 5 Gon9Mode 0 GuiMode 1 YiMaMode 0 ShowFTG 1 ShowATG 2 ShowGod8 1 Gon5TDMode 2 "
        "StyleMode 1 ShowSixzGod 1",
        "YearInnMode 1 MonthInnMode 1 DayInnMode 2 InnMode 3 Gon5Mode 1 CMDJStar9Mode 1 Gon9Mode 2",
        "MonthInnMode 1 DayInnMode 0 InnMode 1 Gon5Mode 1 DoorMode 5 Gon9Mode 0 CMDJStar9Mode 3 YiMaMode 0",
        "ShowGod8 2 Gon5TDMode 2",
    };
    // Returns the saved options keyed by name, so that a mismatch can be reported for a single
    // option instead of for one long string.
    auto fields = [](const TVadCMDJOp &Op) {
        QMap<QString, QString> out;
        TVadXMLDocument doc;
        Op.SaveToXML(doc.Root());
        TVadXMLItem *cls = doc.Root()->GetItems(0);
        for (int i = 0; i < cls->GetCount(); ++i) {
            TVadXMLItem *it = cls->GetItems(i);
            if (it->GetProp(QStringLiteral("Data")).isEmpty())
                continue; // the date options element
            out[it->Name()] = it->GetProp(QStringLiteral("Data"));
        }
        return out;
    };
    const TVadCMDJOp defaults(nullptr);
    const auto base = fields(defaults);
    // InnDay is compared as a number because its saved text may be written differently from the
    // plain "9" or "8" used in the table.
    ASSERT_EQ(base.value(QStringLiteral("InnDay")).toDouble(), 9.0);
    for (int seat = 0; seat <= 32; ++seat) {
        auto want = base;
        const QStringList words = QString::fromUtf8(table[seat]).split(u' ', Qt::SkipEmptyParts);
        // An odd count means a name or value is missing or two words have run together, and the
        // pairing loop below would then read past the end of the list.
        ASSERT_EQ(words.size() % 2, 0) << seat;
        for (int i = 0; i < words.size(); i += 2) {
            // Assigning through want[...] would silently add a misspelled name as a new key, so
            // the name must already be among the saved defaults.
            ASSERT_TRUE(want.contains(words[i])) << seat << " " << words[i].toStdString();
            want[words[i]] = words[i + 1];
        }
        TVadCMDJOp op(nullptr);
        // For example, preset 5 sets CMDJStar9Mode to 4 and InnDay to 8. Preset 1 lists neither,
        // so both must be back at their defaults after the second call.
        op.InitOp(5, false); // a preset before must not leak into the next
        op.InitOp(seat, false);
        auto got = fields(op);
        // When both texts give the same number, the saved text is replaced by the expected one, so
        // the string comparison below does not fail on formatting alone.
        if (got.value(QStringLiteral("InnDay")).toDouble() == want.value(QStringLiteral("InnDay")).toDouble())
            got[QStringLiteral("InnDay")] = want.value(QStringLiteral("InnDay"));
        // Walking the expected options finds wrong and missing values, since a missing key reads
        // as an empty string. The size check after the loop finds options that were saved but not
        // expected.
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            EXPECT_EQ(got.value(it.key()).toStdString(), it.value().toStdString())
                << "preset " << seat << " " << it.key().toStdString();
        EXPECT_EQ(got.size(), want.size()) << seat;
    }
}

// With true as the second argument, StyleMode and ShowSixzGod keep their values 3 and 4 although
// preset 1 sets both to 1. InnMode turning 5 proves that the rest of the preset was still applied.
TEST(CMDJOp, PresetFromChartPageKeepsTheLook)
{
    TVadCMDJOp op(nullptr);
    op.StyleMode = 3;
    op.ShowSixzGod = 4;
    op.InitOp(1, true);
    EXPECT_EQ(op.StyleMode, 3);
    EXPECT_EQ(op.ShowSixzGod, 4);
    EXPECT_EQ(op.InnMode, 5);
    op.InitOp(1, false);
    EXPECT_EQ(op.StyleMode, 1);
    EXPECT_EQ(op.ShowSixzGod, 1);
    // A preset without look settings restores the defaults unless kept.
    op.StyleMode = 2;
    op.InitOp(7, false);
    EXPECT_EQ(op.StyleMode, 0);
}

TEST(CMDJOp, SavesInTheFixedChildOrder)
{
    TVadCMDJOp op(nullptr);
    QStringList names;
    // Splitting at spaces works only while no option value contains one; otherwise the extra piece
    // would appear as a name.
    for (const QString &item : QString::fromStdString(Options(op)).split(u' '))
        names << item.section(u'=', 0, 0);
    // The lists are compared whole, so adding, removing or moving an option in SaveToXML requires
    // the same change here.
    const QStringList want = {"AgeMode", "YearInnMode", "MonthInnMode", "InnMode", "InnDay", "Gon5Mode",
                              "DayInnMode", "DoorMode", "CMDJStar9Mode", "DoorStar9Mode", "LayoutMode",
                              "Gon9Mode", "God8Mode", "TPMode", "YiMaMode", "GuiMode", "ATGMode", "FuTuMode",
                              "PosMode", "ShowFTG", "ShowATG", "ShowFPGeFu", "ShowGod8", "Gon5TDMode",
                              "StyleMode", "ShowSixzGod", "ShowLayout", "DoorColor", "CMDJStar9Color",
                              "God8Color", "ShowItemText"};
    // The date options element, when there is a date, comes first.
    if (!names.isEmpty() && names.first().compare(QStringLiteral("TVadDateOp"), Qt::CaseInsensitive) == 0)
        names.removeFirst();
    EXPECT_EQ(names, want);
}

TEST(CMDJOp, RoundTripsEveryOption)
{
    TVadCMDJOp src(nullptr);
    src.InitOp(8, false);
    // Preset 8 gives many options non-default values. Apart from InnDay, the options assigned from
    // here on are set by no preset, and the 7.5 checks that a fraction survives the text form.
    src.AgeMode = 3;
    src.InnDay = 7.5;
    src.LayoutMode = 2;
    src.DoorColor = 1;
    src.CMDJStar9Color = 1;
    src.God8Color = 1;
    src.ShowItemText = 0;
    src.ShowLayout = 2;
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("MpOp"));
    src.SaveToXML(doc.Root());
    QString text;
    doc.SaveToString(text, false);
    SCOPED_TRACE(text.toStdString());

    // The text is parsed into a second document, so the values must pass through real XML text and
    // not just the item tree.
    TVadXMLDocument doc2;
    doc2.LoadFromString(text);
    TVadCMDJOp dst(nullptr);
    dst.LoadFromXML(doc2.Root());
    EXPECT_EQ(Options(dst), Options(src));
    // Direct checks are needed here: if SaveToXML dropped God8Color, both Options strings would
    // lack it and still be equal.
    EXPECT_EQ(dst.God8Color, 1);
    EXPECT_EQ(dst.InnDay, 7.5);
}

TEST(CMDJOp, LoadKeepsMissingChildrenAndClampsValues)
{
    TVadXMLDocument doc;
    // The lower-case name must still be found, so the element lookup on load ignores case.
    TVadXMLItem *cls = XMLOpClassAdd(doc.Root(), QStringLiteral("tvadcmdjop"));
    XMLOpWriteInt(cls, QStringLiteral("DoorMode"), 3);
    XMLOpWriteInt(cls, QStringLiteral("TPMode"), 12);
    XMLOpWriteInt(cls, QStringLiteral("God8Mode"), -4);
    XMLOpWriteInt(cls, QStringLiteral("AgeMode"), 200);
    XMLOpWriteInt(cls, QStringLiteral("Unknown"), 1);
    TVadCMDJOp op(nullptr);
    // Neither option is in the element, and 8.0 differs from the default 9.0, so a load that reset
    // missing options would be noticed.
    op.InnDay = 8.0;
    op.ShowSixzGod = 5;
    op.LoadFromXML(doc.Root());
    EXPECT_EQ(op.DoorMode, 3);
    // Integer options move to the nearest limit: 12 becomes 3, -4 becomes 0 and 200 becomes 9. The
    // unknown child is ignored.
    EXPECT_EQ(op.TPMode, 3);
    EXPECT_EQ(op.God8Mode, 0);
    EXPECT_EQ(op.AgeMode, 9);
    EXPECT_EQ(op.InnDay, 8.0);
    EXPECT_EQ(op.ShowSixzGod, 5);
}

// A leap lead read from a file is used only when it is a number of days
// inside one period; otherwise the default holds.
TEST(CMDJOp, LoadChecksTheLeapLead)
{
    struct Case {
        const char *Text;
        double Want;
    };
    // Both ends, 0 and 15, are accepted. A value outside is not moved to the nearest limit as the
    // integer modes are: 40 gives 9.0, not 15.0.
    const Case cases[] = {{"12.5", 12.5}, {"0", 0.0}, {"15", 15.0}, {"-1", 9.0}, {"40", 9.0}, {"1e300", 9.0}};
    for (const Case &c : cases) {
        TVadXMLDocument doc;
        TVadXMLItem *cls = XMLOpClassAdd(doc.Root(), QStringLiteral("TVadCMDJOp"));
        XMLOpWriteInt(cls, QStringLiteral("DoorMode"), 0);
        // The child is built by hand because XMLOpWriteInt writes integers, and these cases need
        // texts such as "12.5" and "1e300".
        TVadXMLItem *it = cls->Add();
        it->SetName(QStringLiteral("InnDay"));
        it->SetProp(QStringLiteral("Data"), QString::fromLatin1(c.Text));
        TVadCMDJOp op(nullptr);
        // Starting from 8.0 shows that a rejected value gives the default 9.0 and does not leave
        // the earlier value in place.
        op.InnDay = 8.0;
        op.LoadFromXML(doc.Root());
        EXPECT_EQ(op.InnDay, c.Want) << c.Text;
    }
    // Values that no number text gives, set from outside.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        TVadCMDJOp op(nullptr);
        op.InnDay = v;
        op.ClampOptions();
        EXPECT_EQ(op.InnDay, 9.0);
    }
}

TEST(CMDJOp, LoadWithoutElementChangesNothing)
{
    TVadCMDJOp op(nullptr);
    op.DoorMode = 4;
    TVadXMLDocument empty;
    op.LoadFromXML(empty.Root());
    op.LoadFromXML(nullptr);
    TVadXMLDocument other;
    // An element of another class also holds a DoorMode child. Its 1 must not be read, which shows
    // that the class name decides, not the child name.
    XMLOpWriteInt(XMLOpClassAdd(other.Root(), QStringLiteral("TVadGoldOp")), QStringLiteral("DoorMode"), 1);
    op.LoadFromXML(other.Root());
    EXPECT_EQ(op.DoorMode, 4);
}

TEST(CMDJOp, DeleteRemovesOnlyItsElement)
{
    TVadXMLDocument doc;
    TVadCMDJOp op(nullptr);
    // The foreign element is added first, so the one to delete is not child 0 and must be found by
    // its name.
    XMLOpClassAdd(doc.Root(), QStringLiteral("TVadGoldOp"));
    op.SaveToXML(doc.Root());
    op.DeleteFromXML(doc.Root());
    ASSERT_EQ(doc.Root()->GetCount(), 1);
    EXPECT_EQ(doc.Root()->GetItems(0)->Name(), QStringLiteral("TVadGoldOp"));
    TVadXMLDocument empty;
    // Deleting from an empty root must neither fail nor create the element it looks for.
    op.DeleteFromXML(empty.Root());
    EXPECT_EQ(empty.Root()->GetCount(), 0);
}

TEST(CMDJOp, AssignCopiesOptionsButNotCaches)
{
    TVadCMDJOp src(nullptr);
    src.InitOp(5, false);
    src.NowInnDay = 8.0;
    src.CheckJH1[10] = 2;
    TVadCMDJOp dst(nullptr);
    // Marks the target's own state, so the test can tell "not copied" from "cleared": Assign must
    // leave this entry at 1 while taking over the options.
    dst.CheckJH2[3] = 1;
    dst.Assign(src);
    EXPECT_EQ(Options(dst), Options(src));
    EXPECT_EQ(dst.NowInnDay, 0.0);
    EXPECT_EQ(dst.CheckJH1[10], 0);
    EXPECT_EQ(dst.CheckJH2[3], 1);
}

TEST(CMDJOp, InitKeepsTheCaches)
{
    TVadCMDJOp op(nullptr);
    op.CheckJH1[5] = 2;
    op.NowInnDay = 9.0;
    // Init treats the two kinds of working state differently: CheckJH1 entries survive, while
    // NowInnDay goes back to 0.0.
    op.Init();
    EXPECT_EQ(op.CheckJH1[5], 2);
    EXPECT_EQ(op.NowInnDay, 0.0);
}

} // namespace

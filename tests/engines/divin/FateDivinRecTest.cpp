/*
 * Tests the stored side of the six-line and plum divinations: the records TMyDivin and TMyPlum,
 * their options, and the casts the engines make from them. A record's lines are packed into one
 * decimal number, and its options are written to XML together with those of its date. For a cast,
 * GetType picks which of the record's inputs is used, then AccDivin or AccPlum fills results such
 * as Bit, Div64 and ShowDivin. An options object works on the date it was given, so building,
 * resetting or loading it changes that date too.
 */
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"

#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "foundation/Consts.h"
#include "foundation/XML.h"

#include "engines/divin/DivinTestPerson.h"

#include <gtest/gtest.h>

namespace {

class DivinRec : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite, so the constant texts are
    // loaded by the time PlumOptions compares against them.
    static void SetUpTestSuite() { VadConstLoadFromStr(VadConstText()); }
};

// The returned root belongs to Doc, so the document has to outlive the pointer.
TVadXMLItem *divinOpParent(TVadXMLDocument &Doc)
{
    Doc.Root()->SetName(QStringLiteral("MpOp"));
    return Doc.Root();
}

} // namespace

TEST_F(DivinRec, StoredLinesRoundTrip)
{
    TMyDivin R;
    R.Init();
    R.GetDivin6 = {0, 1, 2, 3, 0, 1};
    // The first line is the units digit and the sixth the hundred thousands, so the lines read
    // backwards in the number: 0, 1, 2, 3, 0, 1 gives 103210.
    EXPECT_EQ(R.GetDivin6ToInt(), 103210);
    R.GetDivin6 = {};
    R.IntToGetDivin6(103210);
    EXPECT_EQ(R.GetDivin6, (TDivin6Type{0, 1, 2, 3, 0, 1}));

    struct Case {
        int N;
        TDivin6Type Lines;
    };
    // Any integer must give six lines from 0 to 3. For 456789 the digits from the right are 9, 8,
    // 7, 6, 5, 4, which taken mod 4 are 1, 0, 3, 2, 1, 0.
    const Case Cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        {333333, {3, 3, 3, 3, 3, 3}},
        {456789, {1, 0, 3, 2, 1, 0}},   // digits above 3 taken mod 4
        {-1, {1, 1, 1, 1, 1, 1}},       // negative: mod 1,000,000 = 999999
        {1234567, {3, 2, 1, 0, 3, 2}},  // a seventh digit is dropped
    };
    for (const Case &c : Cases) {
        R.IntToGetDivin6(c.N);
        EXPECT_EQ(R.GetDivin6, c.Lines) << c.N;
        for (int v : R.GetDivin6)
            EXPECT_TRUE(v >= 0 && v <= 3);
    }
    // Every stored form of valid lines comes back unchanged.
    for (int n = 0; n < 4096; ++n) {
        int m = n;
        TDivin6Type L{};
        for (int &v : L) {
            v = m & 3;
            m >>= 2;
        }
        R.GetDivin6 = L;
        const int Stored = R.GetDivin6ToInt();
        R.IntToGetDivin6(Stored);
        ASSERT_EQ(R.GetDivin6, L) << Stored;
    }
}

TEST_F(DivinRec, InitSetsTheDefaults)
{
    TMyDivin R;
    // Construction alone leaves 0; the default of 6 comes from Init, so a record needs that call
    // before use.
    EXPECT_EQ(R.UseGod, 0);
    R.DataList << QStringLiteral("keep");
    R.Memo << QStringLiteral("drop");
    R.Init();
    EXPECT_EQ(R.UseGod, 6);
    EXPECT_FALSE(R.UseFG);
    EXPECT_EQ(R.GetType, 0);
    EXPECT_TRUE(R.Memo.isEmpty());
    // Init clears Memo but not DataList, so a caller who wants that list empty must clear it
    // separately.
    EXPECT_EQ(R.DataList, QStringList{QStringLiteral("keep")});
    // The hand pillars start as a copy of the date's own, so switching them on without an edit
    // starts from the same pillars.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(R.MyDivinP4[i].FG(), R.DivinDate->P4[i].FG());
    EXPECT_GT(R.CreateDate, 700000.0);
    // The two dates have zones of their own.
    EXPECT_NE(R.DivinDateTimeZone.get(), nullptr);
    EXPECT_NE(R.DivinDateTimeZone.get(), R.GetDivinDateTimeZone.get());
    // The date refers to the zone object held by its record, which therefore has to live as long
    // as the date does.
    EXPECT_EQ(R.DivinDate->VadTimeZone(), R.DivinDateTimeZone.get());
}

TEST_F(DivinRec, AssignCopiesTheCommonPartAcrossKinds)
{
    TMyPlum P;
    P.Init();
    P.Key = 7;
    P.ItemText = QStringLiteral("問");
    P.UseGod = 3;
    P.GetDivin3 = {1, 2, 3};
    P.GetText = QStringLiteral("天地");
    P.MyDivinP4[2].SetFG(17);
    P.DivinDate->SetInputDateTime(740000.25);
    P.Note << QStringLiteral("n");
    TMyDivin D;
    D.Init();
    // Set before the assignment from the plum record, to show below that lines which are not part
    // of the common fields stay untouched.
    D.GetDivin6 = {1, 1, 1, 0, 0, 0};
    D.Assign(P);
    EXPECT_EQ(D.Key, 7);
    EXPECT_EQ(D.ItemText, QStringLiteral("問"));
    EXPECT_EQ(D.UseGod, 3);
    EXPECT_EQ(D.GetDivin3, (TDivin3Type{1, 2, 3}));
    EXPECT_EQ(D.MyDivinP4[2].FG(), 17);
    EXPECT_DOUBLE_EQ(D.DivinDate->InputDateTime(), 740000.25);
    EXPECT_EQ(D.Note, QStringList{QStringLiteral("n")});
    EXPECT_EQ(D.GetDivin6, (TDivin6Type{1, 1, 1, 0, 0, 0}));

    TMyPlum Q;
    Q.Init();
    // Between two records of the same kind the fields of that kind are copied as well: the text
    // here, the six lines below.
    Q.Assign(P);
    EXPECT_EQ(Q.GetText, QStringLiteral("天地"));
    TMyDivin D2;
    D2.Init();
    D2.Assign(D);
    EXPECT_EQ(D2.GetDivin6, D.GetDivin6);
}

TEST_F(DivinRec, PlaceRoundTripsThroughAZone)
{
    TMyDivin R;
    R.Init();
    R.Longitude = 121.5;
    // A southern latitude, so a lost sign on the way through the zone would show.
    R.Latitude = -25.25;
    R.Toponym = QStringLiteral("台北");
    R.TimeZone = QStringLiteral("Asia/Tokyo");
    TVadTimeZone Z;
    R.SaveToVadTimeZone(Z);
    TMyDivin S;
    S.Init();
    S.LoadFromVadTimeZone(Z);
    EXPECT_DOUBLE_EQ(S.Longitude, 121.5);
    EXPECT_DOUBLE_EQ(S.Latitude, -25.25);
    EXPECT_EQ(S.Toponym, QStringLiteral("台北"));
    EXPECT_EQ(S.TimeZone, QStringLiteral("Asia/Tokyo"));
}

TEST_F(DivinRec, DivinOptionsRoundTrip)
{
    TMyDivin R;
    R.Init();
    TVadDivinOp Op(R.DivinDate.get());
    // The constructor sets hour mode 1 on the date it is given, so merely creating an options
    // object alters the record's date.
    EXPECT_EQ(R.DivinDate->DateOp.HourMode(), 1);
    EXPECT_EQ(Op.AgeMode, 9);
    EXPECT_EQ(Op.ShowTG, 1);
    // Each option gets a value other than the default checked or restored in this test where one
    // is, so that the loaded object can be told from a fresh one.
    Op.AgeMode = 3;
    Op.Divin3Mode = 2;
    Op.TimeMode = 1;
    Op.TimeChgMode = 1;
    Op.Live12Mode = 1;
    Op.FstMode = 1;
    Op.TgDgMode = 3;
    Op.IntimateChgMode = 1;
    Op.PlumGoodBadMode = 1;
    Op.ShowFiveColor = 1;
    Op.ShowBitMode = 1;
    Op.ShowTG = 2;
    Op.ShowIntimateMode = 1;
    Op.ShowAnimailMode = 1;
    R.DivinDate->DateOp.SetYearChangeMode(2);
    // Has to follow the construction of Op, which would set the hour mode back to 1.
    R.DivinDate->DateOp.SetHourMode(0);
    TVadXMLDocument Doc;
    TVadXMLItem *P = divinOpParent(Doc);
    Op.SaveToXML(P);
    ASSERT_EQ(P->GetCount(), 1);
    const TVadXMLItem *E = P->GetItems(0);
    EXPECT_EQ(E->Name(), QStringLiteral("TVadDivinOp"));
    // The order of the children is fixed: date options first, AgeMode next, ShowAnimailMode last.
    EXPECT_EQ(E->GetItems(0)->Name(), QStringLiteral("TVadDateOp"));
    EXPECT_EQ(E->GetItems(1)->Name(), QStringLiteral("AgeMode"));
    EXPECT_EQ(E->GetItems(E->GetCount() - 1)->Name(), QStringLiteral("ShowAnimailMode"));

    TMyDivin R2;
    R2.Init();
    // This constructor puts hour mode 1 on the second date, so the 0 expected after loading can
    // only come from the file.
    TVadDivinOp Op2(R2.DivinDate.get());
    Op2.LoadFromXML(P);
    EXPECT_EQ(Op2.AgeMode, 3);
    EXPECT_EQ(Op2.Divin3Mode, 2);
    EXPECT_EQ(Op2.TimeMode, 1);
    EXPECT_EQ(Op2.TimeChgMode, 1);
    EXPECT_EQ(Op2.Live12Mode, 1);
    EXPECT_EQ(Op2.FstMode, 1);
    EXPECT_EQ(Op2.TgDgMode, 3);
    EXPECT_EQ(Op2.IntimateChgMode, 1);
    EXPECT_EQ(Op2.PlumGoodBadMode, 1);
    EXPECT_EQ(Op2.ShowFiveColor, 1);
    EXPECT_EQ(Op2.ShowBitMode, 1);
    EXPECT_EQ(Op2.ShowTG, 2);
    EXPECT_EQ(Op2.ShowIntimateMode, 1);
    EXPECT_EQ(Op2.ShowAnimailMode, 1);
    EXPECT_EQ(R2.DivinDate->DateOp.YearChangeMode(), 2);
    EXPECT_EQ(R2.DivinDate->DateOp.HourMode(), 0);

    // Init restores the defaults, the date options included.
    Op2.Init();
    EXPECT_EQ(Op2.AgeMode, 9);
    EXPECT_EQ(Op2.ShowTG, 1);
    EXPECT_EQ(R2.DivinDate->DateOp.HourMode(), 1);

    // DeleteFromXML removes the element; a parent without children stays as it is.
    Op.DeleteFromXML(P);
    EXPECT_EQ(P->GetCount(), 0);
    // Deleting again finds nothing and must do no harm.
    Op.DeleteFromXML(P);
    EXPECT_EQ(P->GetCount(), 0);
}

TEST_F(DivinRec, MissingAndMalformedOptions)
{
    TMyDivin R;
    R.Init();
    TVadDivinOp Op(R.DivinDate.get());
    Op.FstMode = 1;
    Op.TgDgMode = 2;
    TVadXMLDocument Doc;
    TVadXMLItem *P = divinOpParent(Doc);
    // No element at all: nothing changes.
    P->Add()->SetName(QStringLiteral("Other"));
    Op.LoadFromXML(P);
    EXPECT_EQ(Op.FstMode, 1);
    // Element name in another case; one malformed option, one byte overflow.
    TVadXMLItem *E = XMLOpClassAdd(P, QStringLiteral("tvaddivinop"));
    // The element is found although its name is in lower case. "1.5z" is no integer and loads as
    // 0, replacing the 2 set earlier.
    XMLOpWriteStr(E, QStringLiteral("TgDgMode"), QStringLiteral("1.5z"));
    // The option is held in one byte, so 257 wraps to 257 - 256 = 1.
    XMLOpWriteInt(E, QStringLiteral("AgeMode"), 257);
    Op.LoadFromXML(P);
    // FstMode isn't in the element, so it keeps its value; only an option that is present but
    // malformed becomes 0.
    EXPECT_EQ(Op.FstMode, 1);
    EXPECT_EQ(Op.TgDgMode, 0);
    EXPECT_EQ(Op.AgeMode, 1);
}

TEST_F(DivinRec, PlumOptions)
{
    TMyPlum R;
    R.Init();
    TVadPlumOp Op(R.DivinDate.get());
    EXPECT_EQ(Op.TimeMode, 1);
    // Both symbol texts start as entry 2 of their tables of constants.
    EXPECT_EQ(Op.GoodBadSymbol[0], GoodBadSymbolStr[2]);
    EXPECT_EQ(Op.GoodBadSymbol[1], GoodBadSymbol1Str[2]);
    EXPECT_FALSE(Op.GoodBadSymbol[0].isEmpty());

    // A file without the element leaves the options unchanged.
    TVadXMLDocument Empty;
    TVadXMLItem *EP = divinOpParent(Empty);
    TMyDivin Other;
    Other.Init();
    // The file holds only the six-line options element. The plum options look for an element of
    // their own and don't take values from this one.
    TVadDivinOp(Other.DivinDate.get()).SaveToXML(EP);
    Op.Divin2Mode = 3;
    Op.LoadFromXML(EP);
    EXPECT_EQ(Op.Divin2Mode, 3);

    Op.Divin3Mode = 4;
    Op.DivinWordMode = 1;
    Op.ShowFKSwap = 1;
    // The two texts differ in length and content, so swapping or cutting them would be noticed.
    Op.GoodBadSymbol = {QStringLiteral("ABC"), QStringLiteral("VWXYZ")};
    TVadXMLDocument Doc;
    TVadXMLItem *P = divinOpParent(Doc);
    Op.SaveToXML(P);
    const TVadXMLItem *E = P->GetItems(0);
    EXPECT_EQ(E->GetItems(E->GetCount() - 1)->Name(), QStringLiteral("GoodBadSymbol"));

    TMyPlum R2;
    R2.Init();
    TVadPlumOp Op2(R2.DivinDate.get());
    Op2.LoadFromXML(P);
    EXPECT_EQ(Op2.Divin2Mode, 3);
    EXPECT_EQ(Op2.Divin3Mode, 4);
    EXPECT_EQ(Op2.DivinWordMode, 1);
    EXPECT_EQ(Op2.ShowFKSwap, 1);
    EXPECT_EQ(Op2.GoodBadSymbol[0], QStringLiteral("ABC"));
    EXPECT_EQ(Op2.GoodBadSymbol[1], QStringLiteral("VWXYZ"));

    // An empty attribute "1" keeps the second symbol text.
    TVadXMLItem *G = P->GetItems(0)->FindItem(QStringLiteral("GoodBadSymbol"));
    // G points into Doc, so the edits are seen by the next load from P. Only the first text should
    // change.
    G->SetProp(QStringLiteral("0"), QStringLiteral("DEF"));
    G->SetProp(QStringLiteral("1"), QString());
    Op2.LoadFromXML(P);
    EXPECT_EQ(Op2.GoodBadSymbol[0], QStringLiteral("DEF"));
    EXPECT_EQ(Op2.GoodBadSymbol[1], QStringLiteral("VWXYZ"));
}

TEST_F(DivinRec, EngineCastsFromItsRecord)
{
    TVadDivin E(&DivinPerson());
    E.MyDivin->Init();
    TMyDivin &R = *E.MyDivin;
    // Coins, with the user pillars of a 甲子 day in a 寅 month.
    R.GetType = 0;
    // Coin value 1 gives line value 0, a young yin. Six of them make 坤 over 坤, number 0 in Div64.
    R.GetDivin6 = {1, 1, 1, 1, 1, 1};
    R.UseFG = true;
    R.MyDivinP4[0].SetFG(1);
    R.MyDivinP4[1].SetFG(3);
    R.MyDivinP4[2].SetFG(1);
    R.MyDivinP4[3].SetFG(1);
    E.AccDivin();
    EXPECT_EQ(E.Div64[1], 0);
    EXPECT_EQ(E.God[0], 7);
    EXPECT_EQ(E.God[2], 11);
    // With UseFG on, the calculation writes the hand pillars into the record's date, where the
    // third is now 1.
    EXPECT_EQ(R.DivinDate->P4[2].FG(), 1);

    // Numbers.
    R.GetType = 1;
    R.GetDivin3 = {1, 8, 1};
    // Mode 1 takes the upper trigram, the lower one and the moving line in that order. 1, 8, 1 is
    // 乾 over 坤 with the bottom line moving, so 3 changes to 36.
    E.VadDivinOp->Divin3Mode = 1;
    E.AccDivin();
    EXPECT_EQ(E.Div64[1], 3);
    EXPECT_EQ(E.Div64[2], 36);

    // Time: from GetDivinDate, not from DivinDate.
    R.GetType = 2;
    // The two dates are far apart, so a cast that read the wrong one would most likely give other
    // lines.
    R.GetDivinDate->SetVadDate(1, 2024, 3, 5, 0, 0, 0);
    R.DivinDate->SetVadDate(1, 1990, 7, 20, 15, 30, 0);
    E.VadDivinOp->TimeChgMode = 1;
    E.AccDivin();
    std::array<int, 9> Want{};
    // The expected lines come from the static cast function with the step rule on, which matches
    // TimeChgMode = 1 above.
    TCustomVadDivin::TimeDivin(0, 1, TDivinMoment::FromDate(*R.GetDivinDate), Want);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(E.Bit[0][i], Want[i]) << i;

    // User picks.
    R.GetType = 3;
    // Source and changed trigrams are all 1, so no line moves, and the six columns hold 1, a young
    // yang.
    R.GetSrcUp = 1;
    R.GetSrcDown = 1;
    R.GetChgUp = 1;
    R.GetChgDown = 1;
    E.AccDivin();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(E.Bit[0][i], 1);

    // UseGod above 6 counts as the response line.
    R.UseGod = 200;
    E.AccDivin();
    EXPECT_EQ(E.UseIntimate[0], 0);
}

TEST_F(DivinRec, PlumCastsFromItsRecord)
{
    TVadPlum E(&DivinPerson());
    E.MyPlum->Init();
    TMyPlum &R = *E.MyPlum;
    R.UseFG = true;
    R.MyDivinP4[0].SetFG(1);
    R.MyDivinP4[1].SetFG(3);
    R.MyDivinP4[2].SetFG(1);
    R.MyDivinP4[3].SetFG(1); // 甲子 hour
    R.GetType = 0;
    // Only the first number is given; -1 marks the others as absent. With hour branch 1 the upper
    // trigram is 5, the lower is 5 + 1 = 6, and the moving number is 6.
    R.GetDivin3 = {5, -1, -1};
    E.AccPlum();
    // 巽 over 坎 with the top line moving: 風水渙 changing to 坎為水.
    EXPECT_EQ(E.Bit[0][0], 3);
    EXPECT_EQ(E.ShowDivin[1][0], 5);
    EXPECT_EQ(E.ShowDivin[1][1], 6);
    EXPECT_EQ(E.BodyUse, 1); // the upper trigram moves: the lower is the body

    R.GetType = 2;
    R.GetText = QStringLiteral("天地人");
    // Clears the strokes beyond the three characters, so the test sets the whole array itself.
    R.GetTextStrocke.fill(0);
    R.GetTextStrocke[0] = 5;
    R.GetTextStrocke[1] = 7;
    R.GetTextStrocke[2] = 9;
    E.AccPlum();
    EXPECT_EQ(E.ShowDivin[1][0], 5);
    EXPECT_EQ(E.ShowDivin[1][1], 0);
    EXPECT_EQ(E.Chg, 3);
    // Mode 1 exchanges upper and lower. The total stays 21, so the moving line is still 3.
    E.VadPlumOp->DivinWordMode = 1;
    E.AccPlum();
    EXPECT_EQ(E.ShowDivin[1][0], 0);
    EXPECT_EQ(E.ShowDivin[1][1], 5);
    EXPECT_EQ(E.Chg, 3);
}

TEST_F(DivinRec, LoadingOptionsRecomputesTheRecordDate)
{
    // At 23:30 the hour mode decides whether the day pillar is that of the next day.
    TMyDivin R;
    R.Init();
    TVadDivinOp Op(R.DivinDate.get());
    // Set after Op was built, so the saved element carries hour mode 0 and not the constructor's
    // 1.
    R.DivinDate->DateOp.SetHourMode(0);
    TVadXMLDocument Doc;
    TVadXMLItem *P = divinOpParent(Doc);
    Op.SaveToXML(P);

    TMyDivin R2;
    R2.Init();
    TVadDivinOp Op2(R2.DivinDate.get());
    // The date is set while hour mode 1 is in force, so its day pillar is already that of the
    // 11th.
    R2.DivinDate->SetVadDate(1, 2024, 5, 10, 23, 30, 0);
    const int DayBefore = R2.DivinDate->P4[2].FG();
    Op2.LoadFromXML(P);
    EXPECT_EQ(R2.DivinDate->DateOp.HourMode(), 0);
    // Loading must recalculate the pillars and not merely store the new mode. The clock hour stays
    // 23, since the moment itself doesn't change.
    EXPECT_NE(R2.DivinDate->P4[2].FG(), DayBefore);
    EXPECT_EQ(R2.DivinDate->Hour(), 23);
}

/*
 * Tests the records and options of two card divination engines, TVadBgDivin and TVadGvDivin. The
 * first record keeps nothing in its data text, while the second stores its cards, captions and
 * single values there and resets them before reading a new text. Options travel separately: they
 * are saved as a class element under a document root and loaded into another engine. The engines
 * share the person record from DivinPerson, but each works on its own divination record.
 */
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateGvDivin.h"

#include "calendar/Date.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include "engines/divin/DivinTestPerson.h"

#include <gtest/gtest.h>

TEST(BgDivinRec, DataTextIsAlwaysEmpty)
{
    TMyBgDivin R;
    R.ItemText = QStringLiteral("問");
    R.Memo << QStringLiteral("m");
    EXPECT_TRUE(R.GetDataXML().isEmpty());
    // Both a well-formed and a broken text are ignored without an exception, and the fields
    // already set stay as they are.
    R.SetDataXML(QStringLiteral("<?xml version=\"1.0\"?><X a=\"1\"/>"));
    R.SetDataXML(QStringLiteral("not xml <"));
    EXPECT_EQ(R.ItemText, QStringLiteral("問"));
    EXPECT_EQ(R.Memo, QStringList{QStringLiteral("m")});
    EXPECT_TRUE(R.GetDataXML().isEmpty());
}

TEST(BgDivinRec, InitAndAssign)
{
    TVadBgDivin E(&DivinPerson());
    TMyBgDivin &R = *E.MyBgDivin;
    EXPECT_EQ(R.Key, 0);
    // The date inside an engine's record has hour mode 1 once the engine has been built.
    EXPECT_EQ(R.BgDivinDate->DateOp.HourMode(), 1);
    R.Key = 4;
    R.Toponym = QStringLiteral("x");
    R.BgDivinDate->SetInputDateTime(730000.5);
    R.TagList << QStringLiteral("t");
    TMyBgDivin S;
    S.Assign(R);
    EXPECT_EQ(S.Key, 4);
    EXPECT_EQ(S.Toponym, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(S.BgDivinDate->InputDateTime(), 730000.5);
    EXPECT_EQ(S.TagList, QStringList{QStringLiteral("t")});
    // The addresses must differ: Assign copies the values, but each record keeps a time zone
    // object of its own.
    EXPECT_NE(S.BgDivinDateTimeZone.get(), R.BgDivinDateTimeZone.get());
    S.Init();
    EXPECT_EQ(S.Key, 0);
    EXPECT_TRUE(S.TagList.isEmpty());
}

TEST(BgDivinRec, OptionsRoundTrip)
{
    TVadBgDivin E(&DivinPerson());
    TVadBgDivinOp &Op = *E.VadBgDivinOp;
    EXPECT_EQ(Op.AgeMode, 9);
    EXPECT_EQ(Op.ShowPillar5, 0);
    // Both options are moved away from their defaults of 0 and 9, so a load that did nothing would
    // be noticed.
    Op.ShowPillar5 = 1;
    Op.AgeMode = 2;
    TVadXMLDocument Doc;
    Doc.Root()->SetName(QStringLiteral("MpOp"));
    Op.SaveToXML(Doc.Root());
    // The path is root, then the class element, then its first child: the date options come before
    // the others.
    EXPECT_EQ(Doc.Root()->GetItems(0)->GetItems(0)->Name(), QStringLiteral("TVadDateOp"));

    TVadBgDivin F(&DivinPerson());
    F.VadBgDivinOp->LoadFromXML(Doc.Root());
    EXPECT_EQ(F.VadBgDivinOp->ShowPillar5, 1);
    EXPECT_EQ(F.VadBgDivinOp->AgeMode, 2);

    // Without "ShowPillar5" the current value stays.
    TVadXMLItem *El = Doc.Root()->GetItems(0);
    // El points into Doc, so the removal affects the same document that G loads from below.
    El->DelItem(El->FindItem(QStringLiteral("ShowPillar5")));
    TVadBgDivin G(&DivinPerson());
    // The default is 0, so a 1 after loading shows that the current value was kept and not
    // replaced by the default.
    G.VadBgDivinOp->ShowPillar5 = 1;
    G.VadBgDivinOp->LoadFromXML(Doc.Root());
    EXPECT_EQ(G.VadBgDivinOp->ShowPillar5, 1);
    EXPECT_EQ(G.VadBgDivinOp->AgeMode, 2);

    // Removes the whole class element, not just its contents, so the root is left without
    // children.
    Op.DeleteFromXML(Doc.Root());
    EXPECT_EQ(Doc.Root()->GetCount(), 0);
}

TEST(GvDivinRec, DataTextDefaultsAndPartialTexts)
{
    TMyGvDivin R;
    EXPECT_EQ(R.UserGonMas, 3);
    EXPECT_EQ(R.VadMpGvDivinType, TVadMpGvDivinType::Sel1);
    EXPECT_EQ(R.GvDivinCardType, TGvDivinCardType::GvStar);

    // Card5Filled is used as a flag: when it is set, card 5 must read "S05", otherwise it must be
    // empty.
    struct Case {
        const char *Text;
        int Card5Filled;
        int UserGonMas;
    };
    const Case Cases[] = {
        {"", 0, 3},
        {"<?xml version=\"1.0\"?>\r\n<GvDivin/>\r\n", 0, 3},
        {"<?xml version=\"1.0\"?>\r\n<GvDivin>\r\n<CardData 5=\"S05\"/>\r\n</GvDivin>\r\n", 1, 3},
        {"<?xml version=\"1.0\"?>\r\n<GvDivin>\r\n<UserGonMas Data=\"7\"/>\r\n</GvDivin>\r\n", 0, 7},
    };
    // The same record takes each text in turn and is given old values first. A missing element
    // must therefore bring back its default: an empty card, 0 for OneItem and 3 for UserGonMas.
    for (const Case &c : Cases) {
        R.CardData[0] = QStringLiteral("old");
        R.CardData[5] = QStringLiteral("old");
        R.OneItem = 9;
        R.SetDataXML(QString::fromUtf8(c.Text));
        EXPECT_EQ(R.CardData[5], c.Card5Filled ? QStringLiteral("S05") : QString()) << c.Text;
        EXPECT_TRUE(R.CardData[0].isEmpty()) << c.Text;
        for (int i = 0; i < 20; ++i)
            if (i != 5)
                EXPECT_TRUE(R.CardData[i].isEmpty()) << c.Text << " card " << i;
        EXPECT_EQ(R.OneItem, 0);
        EXPECT_EQ(R.UserGonMas, c.UserGonMas);
    }
}

TEST(GvDivinRec, DataTextRoundTrip)
{
    TMyGvDivin R;
    for (int i = 0; i < 20; ++i)
        R.CardData[i] = QStringLiteral("C%1").arg(i);
    // Quotes, angle brackets and the ampersand have a meaning in XML, so this card survives only
    // if it is escaped on writing and restored on reading.
    R.CardData[3] = QStringLiteral("a\"b<&>");
    R.FrontCaption = {QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("中")};
    R.OneItem = 12;
    R.OneText = QStringLiteral("撲克 \"文字\"");
    // 0 has to be written out like any other value, because a text without the element would load
    // as 3.
    R.UserGonMas = 0;
    const QString Text = R.GetDataXML();
    EXPECT_TRUE(Text.contains(QStringLiteral("<GvDivin>")));
    TMyGvDivin S;
    S.SetDataXML(Text);
    EXPECT_EQ(S.CardData, R.CardData);
    EXPECT_EQ(S.FrontCaption, R.FrontCaption);
    EXPECT_EQ(S.OneItem, 12);
    EXPECT_EQ(S.OneText, R.OneText);
    EXPECT_EQ(S.UserGonMas, 0);

    // Packed texts are unpacked by the document.
    TVadXMLDocument Doc;
    Doc.LoadFromString(Text);
    QString Packed;
    Doc.SaveToString(Packed, true);
    TMyGvDivin P;
    // The record is handed the packed form directly and needs no call to unpack it first.
    P.SetDataXML(Packed);
    EXPECT_EQ(P.CardData, R.CardData);
}

TEST(GvDivinRec, MalformedTextResetsBeforeTheError)
{
    TMyGvDivin R;
    R.CardData[2] = QStringLiteral("previous draw");
    R.UserGonMas = 8;
    // The reset happens before parsing can fail. After the exception the caller has an empty draw
    // with UserGonMas back at 3, not the previous cards.
    EXPECT_THROW(R.SetDataXML(QStringLiteral("<?xml version=\"1.0\"?><GvDivin><CardData 0=\"x\"")), EVadError);
    EXPECT_TRUE(R.CardData[2].isEmpty());
    EXPECT_EQ(R.UserGonMas, 3);
}

TEST(GvDivinRec, AssignInitAndOptions)
{
    TVadGvDivin E(&DivinPerson());
    TMyGvDivin &R = *E.MyGvDivin;
    // Values differ from the defaults, and the last card and the last caption are used, so a copy
    // that stopped one entry short would fail.
    R.GetType = 2;
    R.GvDivinCardType = TGvDivinCardType::Change4;
    R.VadMpGvDivinType = TVadMpGvDivinType::Gon12;
    R.CardData[19] = QStringLiteral("z");
    R.FrontCaption[2] = QStringLiteral("c");
    R.OneText = QStringLiteral("t");
    R.UserGonMas = 5;
    TMyGvDivin S;
    S.Assign(R);
    EXPECT_EQ(S.GetType, 2);
    EXPECT_EQ(S.GvDivinCardType, TGvDivinCardType::Change4);
    EXPECT_EQ(S.VadMpGvDivinType, TVadMpGvDivinType::Gon12);
    EXPECT_EQ(S.CardData[19], QStringLiteral("z"));
    EXPECT_EQ(S.FrontCaption[2], QStringLiteral("c"));
    EXPECT_EQ(S.OneText, QStringLiteral("t"));
    EXPECT_EQ(S.UserGonMas, 5);
    S.Init();
    EXPECT_TRUE(S.CardData[19].isEmpty());
    EXPECT_EQ(S.UserGonMas, 3);
    EXPECT_EQ(S.GvDivinCardType, TGvDivinCardType::GvStar);

    E.VadGvDivinOp->AgeMode = 4;
    TVadXMLDocument Doc;
    Doc.Root()->SetName(QStringLiteral("MpOp"));
    E.VadGvDivinOp->SaveToXML(Doc.Root());
    TVadGvDivin F(&DivinPerson());
    F.VadGvDivinOp->LoadFromXML(Doc.Root());
    EXPECT_EQ(F.VadGvDivinOp->AgeMode, 4);
    // Init of the options goes back to age mode 9, and the record's date has hour mode 1
    // afterwards.
    F.VadGvDivinOp->Init();
    EXPECT_EQ(F.VadGvDivinOp->AgeMode, 9);
    EXPECT_EQ(F.MyGvDivin->GvDivinDate->DateOp.HourMode(), 1);
}

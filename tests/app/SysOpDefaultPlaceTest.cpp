// The default place on the options screen, driven as a user drives it: the main
// menu opens the options, the place row opens the place dialog on the options'
// zone, OK keeps the place with the options over a restart, a person saved
// without a place of their own is charted there, Cancel changes nothing and
// resetting every option brings back 中原.
#include "ShellTestEnv.h"
#include "StarChartRows.h"

#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/LLFrame.h"
#include "almanac/dates/TimeZoneFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/SweEph.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/fate/FateFate.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <swephexp.h>

#include <cmath>
#include <memory>

namespace sysopplace {

using starchartrows::expectRow;
using starchartrows::rowCells;

constexpr int kWait = 30000; // ms; a wait that runs out fails the test

QString u8(const char *S)
{
    return QString::fromUtf8(S);
}

// A place as a user enters it in the dialog.
struct Place {
    const char *Toponym;
    const char *Lon[3];
    bool East;
    const char *Lat[3];
    bool South;
    const char *Zone;
    double Longitude, Latitude; // what the fields mean
    const char *Row;            // the options row's detail
};

const Place Centre{"中原", {"120", "0", "0"}, true, {"25", "0", "0"}, false, "Asia/Taipei", 120, 25,
                   "中原　120°E00' 0.00\" , 25°N00' 0.00\""};
const Place London{"London", {"0", "7", "39.36"}, false, {"51", "30", "25.92"}, false, "Europe/London",
                   -0.1276, 51.5072, "London　00°W07' 39.36\" , 51°N30' 25.92\""};
const Place Santiago{"聖地牙哥", {"70", "40", "12"}, false, {"33", "26", "50"}, true, "America/Santiago",
                     -(70 + 40 / 60.0 + 12 / 3600.0), -(33 + 26 / 60.0 + 50 / 3600.0), nullptr};

void tap(QAbstractButton *B)
{
    ASSERT_NE(B, nullptr);
    ASSERT_TRUE(B->isVisible()) << B->objectName().toStdString();
    QTest::mouseClick(B, Qt::LeftButton, {}, B->rect().center());
}

// Taps a field, selects what it holds and types Text over it; what a keyboard
// has no key for comes as the input method commits it.
void typeInto(QLineEdit *E, const QString &Text)
{
    ASSERT_TRUE(E->isVisible()) << E->objectName().toStdString();
    QTest::mouseClick(E, Qt::LeftButton, {}, E->rect().center());
    QTest::keyClick(E, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(E, Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : Text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(E, Text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(Text);
        QCoreApplication::sendEvent(E, &commit);
    }
    EXPECT_EQ(E->text(), Text);
}

// Opens a drop-down and takes the line that starts with Text, with the keys.
void pick(QComboBox *C, const QString &Text)
{
    int index = -1;
    for (int i = 0; i < C->count() && index < 0; ++i)
        if (C->itemText(i).startsWith(Text))
            index = i;
    ASSERT_GE(index, 0) << Text.toStdString();
    QTest::mouseClick(C, Qt::LeftButton, {}, C->rect().center());
    QAbstractItemView *v = C->view();
    ASSERT_TRUE(QTest::qWaitFor([v] { return v->isVisible(); }, kWait));
    QTest::keyClick(v, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(v, Qt::Key_Down);
    QTest::keyClick(v, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->isVisible(); }, kWait));
    EXPECT_EQ(C->currentIndex(), index);
}

// Taps a row of a tree list where it is shown.
void tapRow(QTreeWidget *List, QTreeWidgetItem *Row)
{
    ASSERT_NE(Row, nullptr);
    List->scrollToItem(Row);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(Row).center());
}

// Types the place into the open dialog, picks its zone from the zone list.
void enterPlace(TLLFrame &D, const Place &P)
{
    typeInto(D.ToponymEdit, u8(P.Toponym));
    QLineEdit *lon[3] = {D.LongitudeEdit1, D.LongitudeEdit2, D.LongitudeEdit3};
    QLineEdit *lat[3] = {D.LatitudeEdit1, D.LatitudeEdit2, D.LatitudeEdit3};
    for (int i = 0; i < 3; ++i) {
        typeInto(lon[i], u8(P.Lon[i]));
        typeInto(lat[i], u8(P.Lat[i]));
    }
    pick(D.LongitudeCB, P.East ? QStringLiteral("E") : QStringLiteral("W"));
    pick(D.LatitudeCB, P.South ? QStringLiteral("S") : QStringLiteral("N"));
    tap(D.TimeZoneButton);
    TTimeZoneFrame *z = D.TimeZoneFrame;
    ASSERT_TRUE(z && z->IsAttached() && z->isVisible());
    const QString id = QString::fromLatin1(P.Zone);
    QTest::keyClicks(z->SearchEdit, id.mid(id.indexOf(u'/') + 1));
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < z->TimeZoneListView->topLevelItemCount() && !row; ++i) {
        QTreeWidgetItem *r = z->TimeZoneListView->topLevelItem(i);
        if (r->text(1) == id && !r->isHidden())
            row = r;
    }
    tapRow(z->TimeZoneListView, row);
    tap(z->OkButton);
    EXPECT_EQ(D.TimeZoneLabel->text(), id);
}

void expectGlobalPlace(const Place &P)
{
    ASSERT_NE(GlobeVadTimeZone, nullptr);
    const TVadLocation &loc = GlobeVadTimeZone->Location();
    EXPECT_EQ(loc.Toponym(), u8(P.Toponym));
    EXPECT_NEAR(loc.Longitude().GetValue(), P.Longitude, 1e-6);
    EXPECT_NEAR(loc.Latitude().GetValue(), P.Latitude, 1e-6);
    EXPECT_EQ(GlobeVadTimeZone->ID(), QString::fromLatin1(P.Zone));
}

// The longitude a star-chart row shows: sign from the sign names, degrees and minutes.
double pageLongitude(const QString &Sign, const QString &DegMin)
{
    QStringList signs = u8("白羊座,金牛座,雙子座,巨蟹座,獅子座,處女座,天秤座,天蠍座,射手座,摩羯座,寶瓶座,雙魚座").split(u',');
    for (QString &s : signs)
        s = VadLang->ConvertC2C(s, true);
    static const QRegularExpression dm(QStringLiteral("^(\\d+)°(\\d+)′$"));
    const QRegularExpressionMatch m = dm.match(DegMin);
    const int s = int(signs.indexOf(Sign));
    if (s < 0 || !m.hasMatch())
        return -1;
    return s * 30 + m.captured(1).toInt() + m.captured(2).toInt() / 60.0;
}



class SysOpDefaultPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept.Assign(*GlobeVadTimeZone);
    }
    void TearDown() override
    {
        closeForm();
        dir.reset();
        GlobeVadTimeZone->Assign(kept);
    }

    // A fresh program folder; the window over the last one is closed first.
    void newFolder()
    {
        closeForm();
        dir = std::make_unique<apptest::TProgramFolder>();
        // The shipped report scripts and Debian's ephemeris files.
        ProgPath = QStringLiteral(VELMORA_PROG_DIR "/");
        ASSERT_TRUE(SweOpen(QStringLiteral("/usr/share/libswe/ephe")));
    }
    void closeForm()
    {
        if (form)
            EXPECT_TRUE(form->close());
        form.reset();
    }

    // Options saved with the language and, when given, a default place.
    void saveOptions(int LangID, const Place *Default)
    {
        TSysOp op; // puts the shipped place back in the options' zone
        op.LangID = LangID;
        op.DocText = 1; // the report viewer's plain-text form: no browser here
        if (Default) {
            GlobeVadTimeZone->Location().SetToponym(u8(Default->Toponym));
            GlobeVadTimeZone->Location().Longitude().SetValue(Default->Longitude);
            GlobeVadTimeZone->Location().Latitude().SetValue(Default->Latitude);
            GlobeVadTimeZone->SetID(QString::fromLatin1(Default->Zone));
        }
        op.SaveToFile(TSysOp::SysOpSectPathFile(0));
    }

    // A start of the program: a new window with a new root object that reads
    // the option file.
    void start()
    {
        closeForm();
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_TRUE(testutil::waitExposed(form.get()));
        form->FirstRunTimerTimer();
    }

    // Main menu, options; null when they did not open.
    TSysOpFrame *openOptions()
    {
        tap(form->MenuButton);
        EXPECT_TRUE(form->MenuFrame && form->MenuFrame->IsAttached());
        QListWidget *lv = form->MenuFrame->MenuListView;
        EXPECT_TRUE(testutil::waitLaidOut(lv));
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->item(0)).center());
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->SysOpFrame && form->SysOpFrame->IsAttached(); }, kWait));
        return form->SysOpFrame && form->SysOpFrame->IsAttached() ? form->SysOpFrame : nullptr;
    }

    QTreeWidgetItem *placeRow(TSysOpFrame &O)
    {
        TOpItem *it = O.Item(QStringLiteral("GlobeVadTimeZone"));
        return it ? it->ListViewItem_ : nullptr;
    }

    // Taps the place row; the place dialog is then open.
    TLLFrame *openPlace(TSysOpFrame &O)
    {
        QTreeWidgetItem *row = placeRow(O);
        if (!row) {
            ADD_FAILURE() << "no place row on the system page";
            return nullptr;
        }
        tapRow(O.OpListView, row);
        TLLFrame *d = nullptr;
        for (QWidget *w : form->findChildren<QWidget *>(QStringLiteral("LLFrame")))
            if (w->isVisible())
                d = dynamic_cast<TLLFrame *>(w);
        if (!d || !d->IsAttached() || !d->isVisible()) {
            ADD_FAILURE() << "the place dialog did not open";
            return nullptr;
        }
        return d;
    }

    void closeOptions(TSysOpFrame &O, QAbstractButton *Button)
    {
        tap(Button);
        ASSERT_TRUE(QTest::qWaitFor([&O] { return !O.IsAttached(); }, kWait));
        ASSERT_FALSE(form->IsHideMain());
    }

    TVadTimeZone kept;
    std::unique_ptr<apptest::TProgramFolder> dir;
    std::unique_ptr<TMainForm> form;
};

// Types N on the record editor's keypad and taps the field key.
void key(TDatesFrame *K, int N, QPushButton *Field)
{
    for (QChar c : QString::number(N))
        tap(K->SB[c.digitValue()]);
    tap(Field);
}

struct Script {
    int LangID;
    const char *Caption; // the row's caption and the dialog's
    const char *Lookup;  // the online lookup button
    bool CloseWithOk;    // the options screen's ✓, else its ㄨ
};

// The options screen saves on either button what its dialogs have written.
const Script Scripts[] = {
    {0, "預設地點", "由網路取得時區及經緯度", true},
    {1, "默认地点", "由网络取得时区及经纬度", false},
};

// The row shows 中原 and opens the dialog on it; a place typed and picked
// there is kept with the options over a restart, and a person added the plain
// way is charted at that place (the angles those of the Swiss Ephemeris).
TEST_F(SysOpDefaultPlaceTest, PlaceSetOnTheSystemPageHoldsAfterARestartAndChartsAPersonWithoutAPlace)
{
    for (const Script &s : Scripts) {
        SCOPED_TRACE(s.LangID);
        newFolder();
        saveOptions(s.LangID, nullptr);
        start();
        ASSERT_EQ(VadLang->LangID(), s.LangID);

        TSysOpFrame *oScreen = openOptions();
        ASSERT_NE(oScreen, nullptr);
        TSysOpFrame &o = *oScreen;
        QTreeWidgetItem *row = placeRow(o);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0), u8(s.Caption));
        EXPECT_EQ(row->text(TSysOpFrame::ColDetail), u8(Centre.Row));
        // Under the system header.
        const int at = o.OpListView->indexOfTopLevelItem(row);
        int header = at - 1;
        while (header >= 0 && o.OpList[size_t(header)]->KeyID != QLatin1String("-"))
            --header;
        ASSERT_GE(header, 0);
        EXPECT_EQ(o.OpList[size_t(header)]->Text, VadLang->ConvertC2C(u8("系統"), true));

        TLLFrame *d = openPlace(o);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->CaptionLabel->text(), u8(s.Caption));
        EXPECT_EQ(d->NetTimeZoneButton->text(), u8(s.Lookup));
        EXPECT_FALSE(d->UseTimeZoneChk->isVisible()) << "no birth time to adjust";
        EXPECT_TRUE(d->LLRectangle->isVisible());
        // The dialog shows the options' place.
        EXPECT_EQ(d->ToponymEdit->text(), u8("中原"));
        EXPECT_EQ(d->LongitudeEdit1->text(), QStringLiteral("120"));
        EXPECT_EQ(d->LatitudeEdit1->text(), QStringLiteral("25"));
        EXPECT_EQ(d->LongitudeCB->currentIndex(), 1);
        EXPECT_EQ(d->LatitudeCB->currentIndex(), 0);
        EXPECT_EQ(d->TimeZoneLabel->text(), QStringLiteral("Asia/Taipei"));

        enterPlace(*d, London);
        tap(d->OkButton);
        ASSERT_TRUE(QTest::qWaitFor([d] { return !d->IsAttached(); }, kWait));
        EXPECT_TRUE(o.DialogPanel->isVisible());
        EXPECT_EQ(row->text(TSysOpFrame::ColDetail), u8(London.Row));
        expectGlobalPlace(London);
        closeOptions(o, s.CloseWithOk ? o.OkButton : o.CancelButton);

        // A new start reads the place from the option file.
        start();
        expectGlobalPlace(London);
        TSysOpFrame *againScreen = openOptions();
        ASSERT_NE(againScreen, nullptr);
        TSysOpFrame &again = *againScreen;
        ASSERT_NE(placeRow(again), nullptr);
        EXPECT_EQ(placeRow(again)->text(TSysOpFrame::ColDetail), u8(London.Row));
        closeOptions(again, again.CancelButton);

        // A person added the plain way ("+", a date, a name, ✓) is charted there.
        QListWidget *modules = form->SoftListView;
        QTest::mouseClick(modules->viewport(), Qt::LeftButton, {}, modules->visualItemRect(modules->item(1)).center());
        ASSERT_EQ(DidIriz1->NowDidIriz, 18);
        TBirDBFrame *b = form->BirDBFrame;
        ASSERT_TRUE(b && b->IsAttached());
        tap(b->BirMenuButton);
        ASSERT_TRUE(b->MenuFrame && b->MenuFrame->IsAttached());
        QListWidget *adds = b->MenuFrame->MenuListView;
        QTest::mouseClick(adds->viewport(), Qt::LeftButton, {}, adds->visualItemRect(adds->item(0)).center());
        ASSERT_TRUE(b->BirFrameShow && b->BirFrameShow->BirFrame);
        TBirFrame *editor = b->BirFrameShow->BirFrame;
        ASSERT_TRUE(editor->IsAttached() && editor->KeypadOnScreen());
        TDatesFrame *k = editor->DatesFrame;
        tap(k->DateTypeSB1);
        key(k, 2026, k->YearSB);
        key(k, 12, k->MonthSB);
        key(k, 13, k->DaySB);
        key(k, 16, k->HourSB);
        key(k, 0, k->MinuteSB);
        QTest::keyClicks(editor->NameEdit, QStringLiteral("Plain"));
        tap(editor->OkButton);
        ASSERT_TRUE(QTest::qWaitFor([b] { return b->HtmlViewFrame && b->HtmlViewFrame->IsAttached(); }, kWait));
        ASSERT_EQ(b->VadProg1->ProgError.ID, 0) << b->VadProg1->ProgError.ProgText.toStdString();
        const QString doc = b->VadProg1->DocResult;
        EXPECT_TRUE(doc.contains(QStringLiteral("<td>London</td>"))) << doc.left(1500).toStdString();
        const TVadDate &astro = *DidIriz1->VadFate->AstroDate;
        EXPECT_EQ(astro.VadTimeZone()->ID(), QStringLiteral("Europe/London"));
        EXPECT_NEAR(astro.Ephemeris.PlaceLatitude, London.Latitude, 1e-9);
        // London keeps Greenwich time in December: the clock is UT.
        const double ut = VadDateToJD(VadEncodeDate(2026, 12, 13) + 16 / 24.0);
        double cusps[13] = {}, ascmc[10] = {};
        ASSERT_GE(swe_houses_ex(ut, 0, London.Latitude, London.Longitude, 'P', cusps, ascmc), 0);
        const QStringList ac = rowCells(doc, VadLang->ConvertC2C(u8("上升"), true));
        const QStringList mc = rowCells(doc, VadLang->ConvertC2C(u8("天頂"), true));
        ASSERT_EQ(ac.size(), 5) << doc.left(3000).toStdString();
        ASSERT_EQ(mc.size(), 5);
        expectRow(pageLongitude(ac[1], ac[2]), ascmc[SE_ASC], "AC");
        expectRow(pageLongitude(mc[1], mc[2]), ascmc[SE_MC], "MC");
        b->HtmlViewFrame->Close();
        b->Close();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->IsHideMain(); }, kWait));
    }
}

// Cancel in the place dialog, by its button or by Escape, leaves the place the
// options had: in the dialog's object, on the row and in the option file.
TEST_F(SysOpDefaultPlaceTest, CancelKeepsThePlace)
{
    struct Case {
        const char *Name;
        bool Escape;
    };
    for (const Case &c : {Case{"cancel button", false}, Case{"escape key", true}}) {
        SCOPED_TRACE(c.Name);
        newFolder();
        saveOptions(0, &London);
        start();
        expectGlobalPlace(London);
        TSysOpFrame *oScreen = openOptions();
        ASSERT_NE(oScreen, nullptr);
        TSysOpFrame &o = *oScreen;
        TLLFrame *d = openPlace(o);
        ASSERT_NE(d, nullptr);
        enterPlace(*d, Santiago);
        if (c.Escape)
            QTest::keyClick(d->ToponymEdit, Qt::Key_Escape);
        else
            tap(d->CancelButton);
        ASSERT_TRUE(QTest::qWaitFor([d] { return !d->IsAttached(); }, kWait));
        EXPECT_EQ(d->ModalResult, mrCancel);
        ASSERT_TRUE(o.IsAttached()) << "the options stay open";
        expectGlobalPlace(London);
        EXPECT_EQ(placeRow(o)->text(TSysOpFrame::ColDetail), u8(London.Row));
        closeOptions(o, o.OkButton);
        start();
        expectGlobalPlace(London);
    }
}

// 恢復「全部」預設 brings 中原 back, on the row and over a restart.
TEST_F(SysOpDefaultPlaceTest, ResettingEveryOptionBringsTheCentreBack)
{
    newFolder();
    saveOptions(0, &London);
    start();
    expectGlobalPlace(London);
    TSysOpFrame *oScreen = openOptions();
    ASSERT_NE(oScreen, nullptr);
    TSysOpFrame &o = *oScreen;
    TOpItem *all = o.Item(QStringLiteral("Def.All"));
    ASSERT_NE(all, nullptr);
    tapRow(o.OpListView, all->ListViewItem_);
    ASSERT_TRUE(o.MessageDlgFrame && o.MessageDlgFrame->IsAttached());
    tap(o.MessageDlgFrame->OkButton);
    ASSERT_TRUE(QTest::qWaitFor([&o] { return !o.IsAttached(); }, kWait));
    expectGlobalPlace(Centre);
    start();
    expectGlobalPlace(Centre);
    TSysOpFrame *againScreen = openOptions();
    ASSERT_NE(againScreen, nullptr);
    TSysOpFrame &again = *againScreen;
    ASSERT_NE(placeRow(again), nullptr);
    EXPECT_EQ(placeRow(again)->text(TSysOpFrame::ColDetail), VadLang->ConvertC2C(u8(Centre.Row), true));
    closeOptions(again, again.CancelButton);
}

} // namespace sysopplace

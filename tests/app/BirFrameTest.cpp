#include "common/TestImage.h"
#include "foundation/ProgramFolderPaths.h"
#include "AppTestEnv.h"
#include "common/ChildDeadline.h"
#include "common/FileDialogProbe.h"
#include <QtCore/QBuffer>
#include "app/MyBgFrame.h"

#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/LLFrame.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/BirDB.h"
#include "calendar/Date.h"
#include "calendar/DateEra.h"
#include "calendar/DateFunc.h"
#include "engines/FateBase.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "rules/FateFunc.h"
#include "engines/fate/FateFate.h"
#include "screens/MyFGsFrame.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"
#include "ui/GraphicsHelper.h"
#include "ui/MessageBoxFrame.h"
#include "ui/TreeFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtTest/QTest>
#include <atomic>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

class BirFrameTest : public apptest::AppEnv {
protected:
    // Opens the editor as the records screen does; a pillar add passes its notice.
    TBirFrame *open(int Type)
    {
        shows.OnSaved = [this](int Key) { savedKey = Key; };
        shows.BirFrameShow(Type);
        if (Type == 12)
            shows.MessageBoxFrame->OkButtonClick();
        return shows.BirFrame;
    }
    // The stored row read back into a record.
    std::unique_ptr<TMyData> stored(int Key)
    {
        auto q = row(QStringLiteral("SELECT * FROM Bir WHERE iKey=%1").arg(Key));
        auto m = std::make_unique<TMyData>();
        soft->DBToMyData(*q, *m, false);
        return m;
    }
    void SetUp() override
    {
        apptest::AppEnv::SetUp();
        // No platform message box waits for a click here.
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { messages << T; };
    }
    void TearDown() override
    {
        DialogHooks.ShowMessage = nullptr;
        apptest::AppEnv::TearDown();
    }
    // Types N on the editor's keypad and assigns it with a field key.
    static void type(TBirFrame *F, int N, QPushButton *Key)
    {
        for (QChar c : QString::number(N))
            F->DatesFrame->SB[c.digitValue()]->click();
        Key->click();
    }
    // A Gregorian date and time typed on the keypad.
    static void setDate(TBirFrame *F, int Y, int M, int D, int H, int Mi)
    {
        TDatesFrame *k = F->DatesFrame;
        ASSERT_TRUE(k && F->KeypadOnScreen());
        k->DateTypeSB1->click();
        type(F, Y, k->YearSB);
        type(F, M, k->MonthSB);
        type(F, D, k->DaySB);
        type(F, H, k->HourSB);
        type(F, Mi, k->MinuteSB);
    }
    // Date and time of the record's entered clock as yyyymmddhhmm.
    static qint64 entered(const TVadDate &D)
    {
        quint16 y, mo, d, h, mi, s, ms;
        VadDecodeDate(D.InputDateTime(), y, mo, d);
        VadDecodeTime(D.InputDateTime(), h, mi, s, ms);
        return ((qint64(y) * 100 + mo) * 100 + d) * 10000 + h * 100 + mi;
    }

    // A frame is reused only once its detaching timer has run.
    static void waitDetached(TVadFrame *F) { EXPECT_TRUE(testutil::waitDetached(F)); }

    TBirFrameShow shows;
    int savedKey = -1;
    QStringList messages;
};

struct RoundTripCase {
    const char *name;
    int type;      // 10 by date, 12 by pillars
    bool hourGood;
    int duRow;     // -1 leaves the list as it opens
    int expectDU;  // -100: the computed luck start
    bool expectUseFG;
};

constexpr RoundTripCase roundTripCases[] = {
    {"date, automatic luck start", 10, false, -1, -1, false},
    {"date, chosen luck start", 10, false, 5, 4, false},
    {"date, good hour computes the luck start", 10, true, -1, -100, false},
    {"pillars, automatic becomes 1", 12, false, -1, 1, true},
    {"pillars, good hour gives 1", 12, true, -1, 1, true},
    {"pillars, chosen luck start", 12, false, 4, 3, true},
};

// With a Simplified interface the editor and the custom BaZi dialog show
// Simplified texts, as the records screen does.
TEST_F(BirFrameTest, SimplifiedInterfaceTranslatesTheEditorAndTheBaZiDialog)
{
    TVadLang *const oldLang = VadLang;
    VadLang = lang.get();
    ASSERT_TRUE(lang->SetLangID(1));
    auto hasText = [](const QWidget &W, const QString &Text) {
        for (const QLabel *l : W.findChildren<QLabel *>())
            if (l->text() == Text)
                return true;
        for (const QPushButton *b : W.findChildren<QPushButton *>())
            if (b->text() == Text)
                return true;
        return false;
    };
    TBirFrame editor;
    EXPECT_TRUE(hasText(editor, QStringLiteral("终年")));
    EXPECT_FALSE(hasText(editor, QStringLiteral("終年")));
    TMyBgFrame bazi;
    EXPECT_TRUE(hasText(bazi, QStringLiteral("默认值")));
    lang->SetLangID(0);
    VadLang = oldLang;
}

TEST_F(BirFrameTest, FormRoundTripThroughTheRecordDatabase)
{
    for (const RoundTripCase &c : roundTripCases) {
        SCOPED_TRACE(c.name);
        savedKey = -1;
        TBirFrame *f = open(c.type);
        ASSERT_TRUE(f->IsAttached());
        EXPECT_TRUE(f->IsNew);
        f->NameEdit->setText(QStringLiteral("林小明"));
        f->SurNameCB->setCurrentIndex(1);
        f->SexSB1->click();
        EXPECT_EQ(soft->SysOp->LastInputSex, 1);
        if (c.type == 10) {
            setDate(f, 1985, 4, 20, 13, 45);
        } else {
            TMyData &m = f->MyData();
            m.MyP4[0].SetFG(1);  // 甲子
            m.MyP4[1].SetFG(15); // 戊寅
            m.MyP4[2].SetFG(33); // 丙申
            m.MyP4[3].SetFG(37); // 庚子
            f->MyFGsFrame->MonthGvCB->setCurrentIndex(6);
            f->MyFGsFrame->DayGvCB->setCurrentIndex(14);
        }
        if (c.hourGood)
            f->HourGoodChk->setChecked(true);
        if (c.duRow >= 0)
            f->MyBgDuCB->setCurrentIndex(c.duRow);
        f->OkButton->click();
        ASSERT_GT(savedKey, 0);
        EXPECT_TRUE(soft->SysOp->LastBirModify);
        auto back = stored(savedKey);
        EXPECT_EQ(back->NameSrc, QStringLiteral("林小明"));
        EXPECT_EQ(back->SurName, 2);
        EXPECT_EQ(back->Sex, 1);
        EXPECT_EQ(back->HourGood, c.hourGood);
        EXPECT_EQ(back->UseFG, c.expectUseFG);
        EXPECT_EQ(back->Group, soft->SysOp->LastBirGroup);
        if (c.expectDU == -100) {
            f->VadFateTemp->AccFate();
            EXPECT_GE(back->MyBgDU, 0);
            EXPECT_EQ(back->MyBgDU, f->VadFateTemp->BigAge);
        } else {
            EXPECT_EQ(back->MyBgDU, c.expectDU);
        }
        if (c.type == 10) {
            quint16 y, mo, d, h, mi, s, ms;
            VadDecodeDate(back->FateDate->InputDateTime(), y, mo, d);
            VadDecodeTime(back->FateDate->InputDateTime(), h, mi, s, ms);
            EXPECT_EQ(y * 10000 + mo * 100 + d, 19850420);
            // A good hour starts the hour at 0:00.
            EXPECT_EQ(h * 100 + mi, c.hourGood ? 0 : 1345);
        } else {
            const int fg[4] = {1, 15, 33, 37};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(back->MyP4[i].FG(), fg[i]) << i;
            EXPECT_EQ(back->MonthGv, 7);
            EXPECT_EQ(back->DayGv, 15);
        }
        EXPECT_TRUE(QTest::qWaitFor([f] { return !f->IsAttached(); }, 30000)); // detached
    }
}

TEST_F(BirFrameTest, CancelStoresNothingAndEditUpdatesTheSameRow)
{
    TBirFrame *f = open(10);
    f->NameEdit->setText(QStringLiteral("甲"));
    f->OkButton->click();
    const int key = savedKey;
    const int count = soft->VadDB->BirRecordCount();
    waitDetached(shows.BirFrame);

    bool next = false;
    shows.OnNext = [&] { next = true; };
    f = open(11);
    EXPECT_FALSE(f->IsNew);
    EXPECT_EQ(f->NameEdit->text(), QStringLiteral("甲"));
    f->NameEdit->setText(QStringLiteral("乙"));
    f->CancelButton->click();
    EXPECT_TRUE(next);
    EXPECT_EQ(stored(key)->NameSrc, QStringLiteral("甲"));
    waitDetached(shows.BirFrame);

    f = open(11);
    f->NameEdit->setText(QStringLiteral("乙"));
    savedKey = -1;
    f->OkButton->click();
    EXPECT_EQ(savedKey, key);
    EXPECT_EQ(soft->VadDB->BirRecordCount(), count);
    EXPECT_EQ(stored(key)->NameSrc, QStringLiteral("乙"));
}

TEST_F(BirFrameTest, APillarRecordOpenedByDateBecomesDated)
{
    TMyData &shared = *soft->VadFate->MyData;
    shared.UseFG = true;
    shared.NameSrc = QStringLiteral("柱");
    TBirFrame f;
    f.ShowFrame(QString(), {}, false, false);
    EXPECT_FALSE(f.MyData().UseFG);
    EXPECT_FALSE(f.FGToDateRectangle->isVisibleTo(&f));
    f.OkButton->click();
    EXPECT_FALSE(shared.UseFG);
    EXPECT_EQ(shared.NameSrc, QStringLiteral("柱"));
}

TEST_F(BirFrameTest, PlaceDialogEditsThePlaceAndTheSwitchOnlyOnOk)
{
    TBirFrame *f = open(10);
    f->MyData().Toponym = QStringLiteral("台北");
    f->MyData().Longitude = 121.5;
    f->MyData().Latitude = 25;
    f->MyData().TimeZone = QStringLiteral("Asia/Taipei");
    f->MyData().UseTimeZone = false;

    // Cancel leaves the record as it was, whatever the fields and the switch say.
    f->TimeZoneButton->click();
    ASSERT_TRUE(f->LLFrame && f->LLFrame->IsAttached());
    TLLFrame *ll = f->LLFrame;
    EXPECT_TRUE(ll->UseTimeZoneChk->isVisibleTo(ll));
    EXPECT_FALSE(ll->UseTimeZoneChk->isChecked());
    EXPECT_FALSE(ll->LLRectangle->isVisibleTo(ll));
    EXPECT_EQ(ll->ToponymEdit->text(), QStringLiteral("台北"));
    EXPECT_EQ(ll->LongitudeEdit1->text(), QStringLiteral("121"));
    EXPECT_EQ(ll->LongitudeEdit2->text(), QStringLiteral("30"));
    ll->UseTimeZoneChk->setChecked(true);
    EXPECT_TRUE(ll->LLRectangle->isVisibleTo(ll));
    ll->ToponymEdit->setText(QStringLiteral("高雄"));
    ll->CancelButton->click();
    waitDetached(ll);
    EXPECT_FALSE(f->MyData().UseTimeZone);
    EXPECT_EQ(f->MyData().Toponym, QStringLiteral("台北"));

    // OK takes the place and the switch; the zone stays.
    f->TimeZoneButton->click();
    ASSERT_TRUE(ll->IsAttached());
    EXPECT_FALSE(ll->UseTimeZoneChk->isChecked());
    ll->UseTimeZoneChk->setChecked(true);
    ll->ToponymEdit->setText(QStringLiteral("高雄"));
    ll->LongitudeEdit1->setText(QStringLiteral("120"));
    ll->LongitudeEdit2->setText(QStringLiteral("18"));
    ll->LongitudeEdit3->setText(QStringLiteral("0"));
    ll->LongitudeCB->setCurrentIndex(1); // east
    ll->LatitudeEdit1->setText(QStringLiteral("22"));
    ll->LatitudeEdit2->setText(QStringLiteral("37"));
    ll->LatitudeEdit3->setText(QStringLiteral("30"));
    ll->LatitudeCB->setCurrentIndex(0); // north
    ll->OkButton->click();
    waitDetached(ll);
    EXPECT_TRUE(f->MyData().UseTimeZone);
    EXPECT_EQ(f->MyData().Toponym, QStringLiteral("高雄"));
    EXPECT_NEAR(f->MyData().Longitude, 120.3, 1e-9);
    EXPECT_NEAR(f->MyData().Latitude, 22.625, 1e-9);
    EXPECT_EQ(f->MyData().TimeZone, QStringLiteral("Asia/Taipei"));

    // Reopened, the switch shows the record's setting; the saved row keeps it all.
    f->TimeZoneButton->click();
    ASSERT_TRUE(ll->IsAttached());
    EXPECT_TRUE(ll->UseTimeZoneChk->isChecked());
    ll->CancelButton->click();
    waitDetached(ll);
    f->OkButton->click();
    auto m = stored(savedKey);
    EXPECT_TRUE(m->UseTimeZone);
    EXPECT_EQ(m->Toponym, QStringLiteral("高雄"));
    EXPECT_NEAR(m->Longitude, 120.3, 1e-6);
    EXPECT_NEAR(m->Latitude, 22.625, 1e-6);
}

// A new person has no place of its own: the place dialog shows the default
// place the person is charted at. Cancel keeps the record without a place;
// OK makes that place the person's own.
TEST_F(BirFrameTest, PlaceDialogOfAPersonWithoutAPlaceShowsTheDefaultPlace)
{
    TBirFrame *f = open(10);
    ASSERT_FALSE(f->MyData().HasOwnPlace());
    f->TimeZoneButton->click();
    TLLFrame *ll = f->LLFrame;
    ASSERT_TRUE(ll && ll->IsAttached());
    EXPECT_EQ(ll->ToponymEdit->text(), QStringLiteral("中原"));
    EXPECT_EQ(ll->LongitudeEdit1->text(), QStringLiteral("120"));
    EXPECT_EQ(ll->LatitudeEdit1->text(), QStringLiteral("25"));
    ll->CancelButton->click();
    waitDetached(ll);
    EXPECT_FALSE(f->MyData().HasOwnPlace());

    f->TimeZoneButton->click();
    ASSERT_TRUE(ll->IsAttached());
    ll->OkButton->click();
    waitDetached(ll);
    EXPECT_TRUE(f->MyData().HasOwnPlace());
    EXPECT_EQ(f->MyData().Toponym, QStringLiteral("中原"));
    EXPECT_NEAR(f->MyData().Longitude, 120, 1e-9);
    EXPECT_NEAR(f->MyData().Latitude, 25, 1e-9);
    EXPECT_EQ(f->MyData().TimeZone, QStringLiteral("Asia/Taipei"));
    EXPECT_FALSE(f->MyData().UseTimeZone);
}

TEST_F(BirFrameTest, SwitchingTheInputKindReopensANewRecordInTheOtherKind)
{
    TBirFrame *f = open(10);
    EXPECT_TRUE(f->BirLayout2->isVisibleTo(f));
    f->ChangeInputButton->click();
    EXPECT_TRUE(f->ChangeInput);
    EXPECT_EQ(f->ModalResult, mrCancel);
    waitDetached(shows.BirFrame);
    // Type 12 shows its notice first, then the pillar editor.
    ASSERT_TRUE(shows.MessageBoxFrame && shows.MessageBoxFrame->IsAttached());
    EXPECT_EQ(shows.NowInputType, 12);
    shows.MessageBoxFrame->OkButtonClick();
    EXPECT_TRUE(f->IsAttached());
    EXPECT_TRUE(f->MyData().UseFG);
    EXPECT_TRUE(f->FGToDateRectangle->isVisibleTo(f));
    EXPECT_FALSE(f->TimeZoneButton->isVisibleTo(f));

    // An edit only closes.
    f->CancelButton->click();
    waitDetached(shows.BirFrame);
    f = open(13);
    EXPECT_FALSE(f->BirLayout2->isVisibleTo(f));
    f->CancelButton->click();
    waitDetached(shows.BirFrame);
    EXPECT_FALSE(f->IsAttached());
    EXPECT_EQ(shows.NowInputType, 13);
}

TEST_F(BirFrameTest, AddMenuRowsOpenTheTwoKindsOfNewRecord)
{
    EXPECT_EQ(TBirFrameShow::AddMenuRows(), (QStringList{QStringLiteral("輸入日期"), QStringLiteral("自訂四柱日期")}));
    EXPECT_FALSE(shows.AddMenuChoose(3));
    EXPECT_EQ(shows.BirFrame, nullptr);
    ASSERT_TRUE(shows.AddMenuChoose(0));
    EXPECT_EQ(shows.NowInputType, 10);
    EXPECT_EQ(shows.BirFrame->CaptionLabel->text(), QStringLiteral("新增生日"));
    EXPECT_FALSE(shows.BirFrame->MyData().UseFG);
    shows.BirFrame->CancelButton->click();
    waitDetached(shows.BirFrame);
    ASSERT_TRUE(shows.AddMenuChoose(1));
    EXPECT_EQ(shows.NowInputType, 12);
    shows.MessageBoxFrame->OkButtonClick();
    EXPECT_EQ(shows.BirFrame->CaptionLabel->text(), QStringLiteral("新增自訂四柱"));
    EXPECT_TRUE(shows.BirFrame->MyData().UseFG);
}

TEST_F(BirFrameTest, GroupOneIsNeverTagged)
{
    TBirFrame *f = open(10);
    f->LoadGroupTree = [](QTreeWidget *T) {
        CreateVadItem(T)->Tag = 1;
        TVadTreeViewItem *a = CreateVadItem(T);
        a->Tag = 2;
        CreateVadItem(a)->Tag = 5;
        CreateVadItem(T)->Tag = 3;
    };
    f->MyData().TagList = {QStringLiteral("g3")};
    f->TagButton->click();
    QTreeWidget *t = f->TreeFrame->TreeView1;
    EXPECT_EQ(t->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(t->topLevelItem(0)->checkState(0), Qt::Unchecked);
    f->TreeFrame->SelAllButtonClick(true);
    f->TreeFrame->OkButtonClick();
    EXPECT_EQ(f->MyData().TagList, (QStringList{QStringLiteral("g2"), QStringLiteral("g5"), QStringLiteral("g3")}));
    // The tag option is off: the question offers to switch it on.
    ASSERT_TRUE(f->MessageDlgFrame && f->MessageDlgFrame->IsAttached());
    f->MessageDlgFrame->OkButtonClick();
    EXPECT_EQ(soft->SysOp->UseBirTag, 1);
    f->OkButton->click();
    EXPECT_EQ(stored(savedKey)->TagList, (QStringList{QStringLiteral("g2"), QStringLiteral("g5"), QStringLiteral("g3")}));

    // Only group 1 ticked: nothing is tagged and the user is told.
    waitDetached(shows.BirFrame);
    f = open(11);
    f->TagButton->click();
    f->TreeFrame->TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    for (int i = 1; i < 3; ++i)
        f->TreeFrame->TreeView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    f->TreeFrame->TreeView1->topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
    f->TreeFrame->OkButtonClick();
    EXPECT_TRUE(f->MyData().TagList.isEmpty());
    EXPECT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
}

// The photo menu's open and save dialogs start in the user's pictures folder,
// or documents, or home, whatever folder the program was started from.
TEST_F(BirFrameTest, PhotoDialogsOpenInTheUsersFoldersNotTheWorkingFolder)
{
    TBirFrame *f = open(10);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(&png, "PNG"));
    struct Case {
        const char *Name;
        QStringList Folders;
        QString Expected; // under the home folder; empty: the home folder itself
    };
    const Case cases[] = {
        {"pictures", {QStringLiteral("Pictures"), QStringLiteral("Documents")}, QStringLiteral("Pictures")},
        {"documents", {QStringLiteral("Documents")}, QStringLiteral("Documents")},
        {"a bare home folder", {}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        testutil::TFileDialogProbe probe(c.Folders);
        const auto menu = [f](int TBirFrame::*Entry) {
            QTest::mouseClick(f->CameraButton, Qt::LeftButton);
            ASSERT_GE(f->*Entry, 0);
            f->ImageCB->setCurrentIndex(f->*Entry);
            f->ImageCBChange();
        };
        f->MyData().Photo.clear();
        const QString opened = probe.folderOf([&] { menu(&TBirFrame::PhotoMenuID); });
        EXPECT_EQ(opened.toStdString(), probe.home(c.Expected).toStdString());
        EXPECT_NE(opened.toStdString(), probe.startedIn().toStdString());
        f->MyData().Photo = png.data();
        const QString saved = probe.folderOf([&] { menu(&TBirFrame::SaveMpMenuID); });
        EXPECT_EQ(saved.toStdString(), probe.home(c.Expected).toStdString());
    }
}

TEST_F(BirFrameTest, PhotoMenuLoadsOnlyPicturesAndDeletesAfterTheQuestion)
{
    TBirFrame *f = open(10);
    const QString junk = dir.filePath(QStringLiteral("junk.png"));
    const QString pic = dir.filePath(QStringLiteral("pic.png"));
    {
        QFile j(junk);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("not a picture");
    }
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(pic));
    QString next;
    f->GetOpenPhotoFile = [&] { return next; };

    f->CameraButtonClick();
    EXPECT_EQ(f->ImageCB->count(), 1);
    EXPECT_EQ(f->PhotoDelMenuID, -999);
    next = junk;
    f->ImageCB->setCurrentIndex(f->PhotoMenuID);
    f->ImageCBChange();
    EXPECT_TRUE(f->MyData().Photo.isEmpty());
    next = pic;
    f->CameraButtonClick();
    f->ImageCB->setCurrentIndex(f->PhotoMenuID);
    f->ImageCBChange();
    EXPECT_EQ(QImage::fromData(f->MyData().Photo).size(), QSize(40, 30));
    // An unreadable file later leaves the photo as it was.
    next = junk;
    f->CameraButtonClick();
    EXPECT_EQ(f->ImageCB->count(), 4);
    EXPECT_GE(f->PhotoEditMenuID, 0);
    f->ImageCB->setCurrentIndex(f->PhotoMenuID);
    f->ImageCBChange();
    EXPECT_FALSE(f->MyData().Photo.isEmpty());

    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    f->GetSavePhotoFile = [&] { return out; };
    f->CameraButtonClick();
    f->ImageCB->setCurrentIndex(f->SaveMpMenuID);
    f->ImageCBChange();
    EXPECT_EQ(QImage(out).size(), QSize(40, 30));

    f->CameraButtonClick();
    f->ImageCB->setCurrentIndex(f->PhotoDelMenuID);
    f->ImageCBChange();
    f->MessageDlgFrame->CancelButtonClick();
    EXPECT_FALSE(f->MyData().Photo.isEmpty());
    f->CameraButtonClick();
    f->ImageCB->setCurrentIndex(f->PhotoDelMenuID);
    f->ImageCBChange();
    f->MessageDlgFrame->OkButtonClick();
    EXPECT_TRUE(f->MyData().Photo.isEmpty());
}

// Any picture the user chooses is taken: a camera photo or a scan past the
// picture bounds (in pixels or in bytes) is stored scaled to fit them, its
// aspect kept, and saved so. Only a file that is no picture is refused, with
// a message, leaving the photo as it was.
// The photo the user picked has become another user's pipe by the time the
// editor opens it (a shared pictures folder), or stands as a link: the editor
// waits on nothing and reads through no link, says which file it left, and
// the photo stays as it was. A read that opens the pipe would wait for ever:
// the cases run in a child, under the suite's wait.
TEST_F(BirFrameTest, APickedPhotoThatIsAPipeOrALinkIsLeftWithoutWaiting)
{
    static const char kChild[] = "VELMORA_PICKED_PHOTO_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    TBirFrame *f = open(10);
    const auto [pic, pipe, link] = testutil::pickedNames(dir, QStringLiteral("pic.png"), {40, 30}, Qt::blue);
    const QByteArray kept = testutil::encodedImage(QImage(20, 10, QImage::Format_RGB32), "PNG");
    const struct {
        QString File;
        const char *Said;
    } cases[] = {{pipe, "NameNotRegular"}, {link, "NameIsLink"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        f->MyData().Photo = kept;
        f->GetOpenPhotoFile = [&c] { return c.File; };
        f->CameraButtonClick();
        f->ImageCB->setCurrentIndex(f->PhotoMenuID);
        f->ImageCBChange();
        EXPECT_EQ(f->MyData().Photo, kept);
        ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
        EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(),
                  VadFormat(Translate(QLatin1String(c.Said)), {QDir::toNativeSeparators(c.File)}));
        f->MessageBoxFrame->OkButtonClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f->MessageBoxFrame->IsAttached(); }, 30000));
    }
}

TEST_F(BirFrameTest, BigPhotoIsTakenScaledWithinTheBound)
{
    host->show();
    TBirFrame *f = open(10);
    const auto choose = [&](const QString &File) {
        f->GetOpenPhotoFile = [File] { return File; };
        // Apart from the last click, as a user's: two quick ones make a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(f->CameraButton, Qt::LeftButton);
        ASSERT_TRUE(f->ImageCB->view()->isVisible());
        // The menu's first row, "mmPhoto", whichever row lies under the pointer.
        QTest::keyClick(f->ImageCB->view(), Qt::Key_Home);
        QTest::keyClick(f->ImageCB->view(), Qt::Key_Return);
    };
    const QString junk = dir.filePath(QStringLiteral("junk.png"));
    {
        QFile j(junk);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("not a picture");
    }
    const QByteArray kept = testutil::encodedImage(QImage(40, 30, QImage::Format_RGB32), "PNG");
    f->MyData().Photo = kept;
    choose(junk);
    EXPECT_EQ(f->MyData().Photo, kept);
    ASSERT_TRUE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
    EXPECT_EQ(f->MessageBoxFrame->CaptionLabel->text(), Translate(QStringLiteral("PhotoBad")));
    f->MessageBoxFrame->OkButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->MessageBoxFrame->IsAttached(); }, 30000));

    struct Case {
        const char *name;
        QSize size;
        QImage::Format format;
        const char *type;
    };
    const Case cases[] = {
        {"camera.jpg", QSize(6000, 4000), QImage::Format_RGB32, "JPEG"},      // 24 MP
        {"scan.png", QSize(6000, 6000), QImage::Format_Mono, "PNG"},          // 36 MP in a few kB
        {"panorama.png", QSize(12000, 2000), QImage::Format_Mono, "PNG"},     // 24 MP, 6:1
        {"raw.bmp", QSize(4700, 4700), QImage::Format_RGB888, "BMP"},         // 22 MP in 66 MB
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QLatin1String(c.name));
        {
            QImage img(c.size, c.format);
            img.fill(c.format == QImage::Format_Mono ? 0 : 0xFF3070B0);
            ASSERT_TRUE(img.save(file, c.type));
        }
        f->MyData().Photo = kept;
        choose(file);
        EXPECT_FALSE(f->MessageBoxFrame && f->MessageBoxFrame->IsAttached());
        const QImage photo = QImage::fromData(f->MyData().Photo);
        ASSERT_FALSE(photo.isNull());
        EXPECT_LE(qint64(photo.width()) * photo.height(), PictureMaxPixels);
        EXPECT_GT(qint64(photo.width()) * photo.height(), PictureMaxPixels * 99 / 100);
        EXPECT_NEAR(double(photo.width()) / photo.height(), double(c.size.width()) / c.size.height(), 0.01);
        EXPECT_LE(f->MyData().Photo.size(), PictureMaxBytes);
        EXPECT_TRUE(f->PhotoImage->isVisible());
    }
    // Saved as chosen: the stored photo is the scaled one, with its thumbnail.
    f->NameEdit->setText(QStringLiteral("林小明"));
    f->OkButton->click();
    ASSERT_GT(savedKey, 0);
    auto q = row(QStringLiteral("SELECT bPhoto, bPhotos FROM Bir WHERE iKey=%1").arg(savedKey));
    EXPECT_EQ(QImage::fromData(q->value(0).toByteArray()).size(), QSize(4472, 4472));
    EXPECT_EQ(QImage::fromData(q->value(1).toByteArray()).size(), QSize(60, 60));
}

// The share of pixels of Area in the editor as drawn that are close to Colour.
double shareOf(QWidget *Editor, const QRect &Area, QColor Colour)
{
    const QImage img = Editor->grab(Area).toImage();
    int hits = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            hits += std::abs(c.red() - Colour.red()) + std::abs(c.green() - Colour.green()) +
                        std::abs(c.blue() - Colour.blue()) < 60;
        }
    return img.isNull() ? 0 : double(hits) / (img.width() * img.height());
}

// The photo chosen through the camera menu shows in the editor at once, before
// the record is saved; a deleted photo goes from the screen.
TEST_F(BirFrameTest, ChosenPhotoShowsBeforeTheSave)
{
    host->show();
    TBirFrame *f = open(10);
    const QString pic = dir.filePath(QStringLiteral("red.png"));
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(QColor(220, 20, 20));
    ASSERT_TRUE(img.save(pic));
    f->GetOpenPhotoFile = [&] { return pic; };
    EXPECT_FALSE(f->PhotoImage->isVisible());
    // The menu's first row, "mmPhoto", chosen with the keyboard.
    QTest::mouseClick(f->CameraButton, Qt::LeftButton);
    ASSERT_TRUE(f->ImageCB->view()->isVisible());
    QTest::keyClick(f->ImageCB->view(), Qt::Key_Return);
    EXPECT_FALSE(f->MyData().Photo.isEmpty());
    ASSERT_TRUE(f->PhotoImage->isVisible());
    const QRect shown = f->PhotoImage->geometry().translated(f->PhotoImage->parentWidget()->mapTo(f, QPoint()));
    EXPECT_GT(shareOf(f, shown, QColor(220, 20, 20)), 0.4);
    EXPECT_EQ(savedKey, -1) << "nothing saved yet";
    // Deleted after the question: the picture leaves the screen.
    f->CameraButtonClick();
    f->ImageCB->setCurrentIndex(f->PhotoDelMenuID);
    f->ImageCBChange();
    f->MessageDlgFrame->OkButtonClick();
    EXPECT_FALSE(f->PhotoImage->isVisible());
}

// A phone photo lies in the file as the sensor saw it, with the camera's
// orientation tag saying how to turn it: the editor takes it upright, and what
// it stores carries no tag, so every later reader sees it upright too.
TEST_F(BirFrameTest, ChosenPhotoIsStoredUprightAsTheCameraTagSays)
{
    host->show();
    TBirFrame *f = open(10);
    struct Case {
        const char *name;
        quint16 orientation;
        QSize pixels;   // as the file holds them, red in the top-left corner
        QSize upright;  // as the photo is stored
        QPoint red;     // where the red corner is then
    };
    const Case cases[] = {
        {"landscape pixels, turned right", 6, QSize(120, 60), QSize(60, 120), QPoint(45, 15)},
        {"square pixels, turned right", 6, QSize(80, 80), QSize(80, 80), QPoint(65, 15)},
        {"upside down", 3, QSize(120, 60), QSize(120, 60), QPoint(105, 45)},
        {"turned left", 8, QSize(120, 60), QSize(60, 120), QPoint(15, 105)},
        {"tagged upright", 1, QSize(120, 60), QSize(120, 60), QPoint(15, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage pixels(c.pixels, QImage::Format_RGB32);
        pixels.fill(QColor(20, 20, 230));
        for (int y = 0; y < c.pixels.height() / 2; ++y)
            for (int x = 0; x < c.pixels.width() / 3; ++x)
                pixels.setPixel(x, y, qRgb(230, 20, 20));
        const QString file = dir.filePath(QStringLiteral("phone%1.jpg").arg(c.orientation));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(testutil::orientedJpeg(pixels, c.orientation));
        }
        f->MyData().Photo.clear();
        f->GetOpenPhotoFile = [file] { return file; };
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(f->CameraButton, Qt::LeftButton);
        ASSERT_TRUE(f->ImageCB->view()->isVisible());
        QTest::keyClick(f->ImageCB->view(), Qt::Key_Home);
        QTest::keyClick(f->ImageCB->view(), Qt::Key_Return);

        const QByteArray stored = f->MyData().Photo;
        QBuffer buf;
        buf.setData(stored);
        buf.open(QIODevice::ReadOnly);
        QImageReader plain(&buf);
        EXPECT_EQ(plain.transformation(), QImageIOHandler::TransformationNone) << "no tag is stored";
        const QImage photo = plain.read();
        ASSERT_EQ(photo.size(), c.upright);
        const QColor red = photo.pixelColor(c.red);
        EXPECT_GT(red.red(), 180) << c.red.x() << "," << c.red.y();
        EXPECT_LT(red.blue(), 80);
        // The opposite corner is blue.
        const QColor other = photo.pixelColor(c.upright.width() - 1 - c.red.x(), c.upright.height() - 1 - c.red.y());
        EXPECT_GT(other.blue(), 180);
        // The editor shows it as stored: upright.
        ASSERT_TRUE(f->PhotoImage->isVisible());
        const QSize shown = f->PhotoImage->pixmap().size();
        EXPECT_EQ(shown.width() > shown.height(), c.upright.width() > c.upright.height());
    }
}

// The records list makes its thumbnails on worker threads while the editor
// takes a big chosen picture on the screen's thread: both succeed, and the
// picture readers' process-wide allocation limit, which the workers' decoders
// read, stays as the start fixed it (a change under them is a data race).
TEST_F(BirFrameTest, BigPhotoIsTakenWhileTheListMakesThumbnails)
{
    host->show();
    // Persons whose photos wait for their thumbnails: a PNG is decoded whole.
    QImage portrait(2600, 2600, QImage::Format_RGB32);
    for (int y = 0; y < portrait.height(); ++y)
        for (int x = 0; x < portrait.width(); ++x)
            portrait.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
    const QByteArray photo = testutil::encodedImage(portrait, "PNG");
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=?, bPhotos=NULL WHERE iKey IN (SELECT iKey FROM Bir LIMIT 12)"));
        q.addBindValue(photo);
        ASSERT_TRUE(q.exec());
    }
    const auto waiting = [&] {
        return row(QStringLiteral("SELECT count(*) FROM Bir WHERE bPhoto IS NOT NULL AND bPhotos IS NULL"))
            ->value(0).toInt();
    };
    ASSERT_EQ(waiting(), 12);
    // A scan whose whole decode is past what Qt's readers allow by default.
    const QString scan = dir.filePath(QStringLiteral("scan.png"));
    {
        QImage img(8500, 8200, QImage::Format_Mono);
        img.fill(0);
        ASSERT_TRUE(img.save(scan, "PNG"));
    }

    const int limit = QImageReader::allocationLimit();
    std::atomic<bool> stop{false};
    std::atomic<int> seen{limit};
    std::thread watcher([&] {
        while (!stop.load()) {
            const int now = QImageReader::allocationLimit();
            if (now != limit)
                seen.store(now);
        }
    });
    auto join = qScopeGuard([&] {
        stop.store(true);
        watcher.join();
    });

    TBirDBFrame list;
    list.BindRoot();
    list.GroupFileName = DocPath + QStringLiteral("VadBirGroup.dat");
    list.ShowFrame(QString(), {});
    // The list's worker is decoding when the editor reads the scan.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting() < 12; }, 30000));
    TBirFrame *f = open(10);
    f->GetOpenPhotoFile = [scan] { return scan; };
    QTest::mouseClick(f->CameraButton, Qt::LeftButton);
    ASSERT_TRUE(f->ImageCB->view()->isVisible());
    QTest::keyClick(f->ImageCB->view(), Qt::Key_Home);
    QTest::keyClick(f->ImageCB->view(), Qt::Key_Return);
    const QImage taken = QImage::fromData(f->MyData().Photo);
    EXPECT_LE(qint64(taken.width()) * taken.height(), PictureMaxPixels);
    EXPECT_GT(qint64(taken.width()) * taken.height(), PictureMaxPixels * 99 / 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return waiting() == 0; }, 60000)) << waiting() << " thumbnails not made";
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM Bir WHERE length(bPhotos) > 0"))->value(0).toInt(), 12);
    stop.store(true);
    watcher.join();
    join.dismiss();
    EXPECT_EQ(seen.load(), limit) << "the allocation limit changed while the workers decoded";
}

TEST_F(BirFrameTest, GoodHourAndLuckStartCaptions)
{
    TBirFrame *f = open(10);
    setDate(f, 1990, 6, 15, 9, 30);
    EXPECT_EQ(f->MyBgDuButton->text(), QStringLiteral("無訂起運"));
    EXPECT_TRUE(f->SetMyBgSUSButton->text().startsWith(QStringLiteral("無")));
    f->HourGoodChk->setChecked(true);
    EXPECT_TRUE(f->DatesFrame->HourCB->isHidden());
    EXPECT_EQ(f->DatesFrame->HourLabel->text(), QStringLiteral("00"));
    EXPECT_EQ(f->DatesFrame->MinuteLabel->text(), QStringLiteral("00"));
    EXPECT_EQ(entered(*f->MyData().FateDate), 199006150000);
    EXPECT_GE(f->MyData().MyBgDU, 0);
    EXPECT_EQ(f->MyBgDuCB->currentIndex(), f->MyData().MyBgDU + 1);
    EXPECT_EQ(f->MyBgDuButton->text(), QStringLiteral("%1歲起運").arg(f->MyData().MyBgDU));
    f->HourGoodChk->setChecked(false);
    EXPECT_FALSE(f->DatesFrame->HourCB->isHidden());
    EXPECT_EQ(f->MyData().MyBgDU, -1);
    f->MyData().MyBgSUS[2] = 0;
    f->UpdateMyBgButton();
    EXPECT_TRUE(f->SetMyBgSUSButton->text().startsWith(QStringLiteral("有")));
    f->CancelButton->click();
    waitDetached(shows.BirFrame);

    // Pillar mode: the good hour takes age 1 and leaves the date alone.
    f = open(12);
    f->FormToOp(); // the Zi Wei month and day go into the date
    const double before = f->MyData().FateDate->InputDateTime();
    EXPECT_EQ(f->MyBgDuButton->text(), QStringLiteral("1歲起運"));
    f->MyBgDuCB->setCurrentIndex(6);
    f->HourGoodChk->setChecked(true);
    EXPECT_EQ(f->MyData().MyBgDU, 1);
    EXPECT_EQ(f->MyData().FateDate->InputDateTime(), before);
}

TEST_F(BirFrameTest, EscapeCancelsUnlessTheKeyboardIsUp)
{
    TBirFrame *f = open(10);
    TVKStateHandler *oldVK = VKHandler;
    TVKStateHandler vk;
    VKHandler = &vk;
    vk.IsKeyboardShow = true;
    frameHost->SendKey(Qt::Key_Escape);
    EXPECT_TRUE(f->IsAttached());
    EXPECT_EQ(f->ModalResult, mrNone);
    vk.IsKeyboardShow = false;
    EXPECT_TRUE(frameHost->SendKey(Qt::Key_Escape));
    EXPECT_EQ(f->ModalResult, mrCancel);
    VKHandler = oldVK;
}

struct KeypadCase {
    const char *name;
    bool lunar;
    int y, m, d, h, mi;
    bool leap;          // tick the leap-month box after the day
    int pending;        // digits typed last without a field key; -1 none
    qint64 expect;      // entered clock, yyyymmddhhmm
};

constexpr KeypadCase keypadCases[] = {
    {"Gregorian", false, 1985, 4, 20, 13, 45, false, -1, 198504201345},
    {"Gregorian, digits left unassigned", false, 1985, 4, 20, 13, 45, false, 7, 198504201345},
    {"lunar", true, 1985, 3, 1, 8, 5, false, -1, 198504200805},
    {"lunar leap month", true, 2023, 2, 1, 6, 0, true, -1, 202303220600},
    {"a month past 12 and a day past the month are clamped", false, 2023, 13, 31, 23, 59, false, -1,
     202312312359},
};

TEST_F(BirFrameTest, KeypadEntriesReachTheStoredRecord)
{
    for (const KeypadCase &c : keypadCases) {
        SCOPED_TRACE(c.name);
        savedKey = -1;
        TBirFrame *f = open(10);
        TDatesFrame *k = f->DatesFrame;
        ASSERT_TRUE(k && f->KeypadOnScreen());
        EXPECT_TRUE(k->TodaySB->isHidden());
        EXPECT_TRUE(k->NumText().isEmpty());
        if (c.lunar) {
            k->DateTypeSB0->click();
            type(f, c.y, k->YearSB);
            type(f, c.m, k->MonthSB);
            type(f, c.d, k->DaySB);
            type(f, c.h, k->HourSB);
            type(f, c.mi, k->MinuteSB);
        } else {
            setDate(f, c.y, c.m, c.d, c.h, c.mi);
        }
        if (c.leap) {
            ASSERT_FALSE(k->EMonthChk->isHidden());
            k->EMonthChk->click();
        }
        if (c.pending >= 0)
            k->SB[c.pending]->click();
        // Every assigned entry is in the record at once, before OK.
        EXPECT_EQ(entered(*f->MyData().FateDate), c.expect);
        f->OkButton->click();
        ASSERT_GT(savedKey, 0);
        EXPECT_EQ(entered(*stored(savedKey)->FateDate), c.expect);
        waitDetached(shows.BirFrame);
    }
}

TEST_F(BirFrameTest, KeypadHourListSetsTheHour)
{
    TBirFrame *f = open(10);
    setDate(f, 2001, 5, 6, 3, 15);
    TDatesFrame *k = f->DatesFrame;
    const int row = HourToIndex(17, k->HourMode());
    ASSERT_GE(row, 0);
    k->HourCB->setCurrentIndex(row);
    const int hour = IndexToHour(row, k->HourMode());
    EXPECT_EQ(entered(*f->MyData().FateDate), 200105060015 + hour * 100);
    EXPECT_EQ(k->HourLabel->text().toInt(), hour);
}

TEST_F(BirFrameTest, KeypadKeepsTheEnteredClockOfARecordInLocalTime)
{
    // A person born west of the zone's meridian: the record computes in local
    // time, 80 minutes behind the clock that was entered.
    TMyData &shared = *soft->VadFate->MyData;
    shared.Longitude = 100;
    shared.Latitude = 25;
    shared.TimeZone = QStringLiteral("Asia/Taipei");
    shared.UseTimeZone = true;
    shared.SaveToVadTimeZone(*shared.FateDateTimeZone);
    shared.FateDate->SetInputDateTime(VadEncodeDate(1990, 6, 15) + VadEncodeTime(12, 0, 0, 0));

    TBirFrame f;
    // The copy keeps the date type of the editor's own record.
    f.MyData().FateDate->SetUseDateType(TUseDateType::Local);
    f.ShowFrame(QString(), {}, false, false);
    ASSERT_NE(f.MyData().FateDate->DateTime(), f.MyData().FateDate->InputDateTime());
    TDatesFrame *k = f.DatesFrame;
    EXPECT_EQ(k->HourLabel->text(), QStringLiteral("12"));
    EXPECT_EQ(k->MinuteLabel->text(), QStringLiteral("00"));
    k->SB[3]->click();
    k->SB[0]->click();
    k->MinuteSB->click();
    // A second entry must not take the computed local hour for the entered one.
    k->SB[1]->click();
    k->SB[6]->click();
    k->DaySB->click();
    EXPECT_EQ(entered(*f.MyData().FateDate), 199006161230);
    EXPECT_EQ(f.MyData().FateDate->UseDateType(), TUseDateType::Local);
    EXPECT_NE(f.MyData().FateDate->DateTime(), f.MyData().FateDate->InputDateTime());
    f.OkButton->click();
    EXPECT_EQ(entered(*shared.FateDate), 199006161230);
}

TEST_F(BirFrameTest, KeypadStartsCleanOnEveryOpening)
{
    TBirFrame *f = open(10);
    f->DatesFrame->SB[4]->click();
    f->DatesFrame->SB[2]->click();
    EXPECT_EQ(f->DatesFrame->NumText(), QStringLiteral("42"));
    f->CancelButton->click();
    waitDetached(shows.BirFrame);

    // A pillar opening in between swaps the keypad out and back.
    f = open(12);
    EXPECT_FALSE(f->KeypadOnScreen());
    f->CancelButton->click();
    waitDetached(shows.BirFrame);

    f = open(10);
    ASSERT_TRUE(f->KeypadOnScreen());
    EXPECT_TRUE(f->DatesFrame->NumText().isEmpty());
    EXPECT_TRUE(f->DatesFrame->TodaySB->isHidden());
    EXPECT_FALSE(f->DatesFrame->HourCB->isHidden());
    // The new record's date (now, minutes at 0) is what the keypad shows.
    EXPECT_EQ(f->DatesFrame->MinuteLabel->text(), QStringLiteral("00"));
    EXPECT_EQ(f->DatesFrame->VadDate_->InputDateTime(), f->MyData().FateDate->InputDateTime());
}

// A year before the Republic brings the era notice; digits tapped on the
// keypad while it shows reach the date, the way a tap reaches the window.
TEST_F(BirFrameTest, KeypadTakesTapsWhileTheEraNoticeShows)
{
    TVadEra era(nullptr);
    const auto restore = qScopeGuard([saved = VadEra1] { VadEra1 = saved; });
    VadEra1 = &era;
    DialogHooks.ShowMessage = nullptr;
    host->show();
    ASSERT_TRUE(testutil::waitExposed(host.get()));
    TBirFrame *f = open(10);
    TDatesFrame *k = f->DatesFrame;
    ASSERT_TRUE(k && f->KeypadOnScreen());
    k->DateTypeSB1->click();
    auto tap = [this](QPushButton *B) {
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, B->mapTo(host.get(), B->rect().center()));
    };
    const QString notice = VadFormat(Translate(QStringLiteral("EraMsg")),
                                     {QStringLiteral("1850"), era.EraFind(1, 1850).Era});
    auto noticeShown = [&notice] {
        for (QWidget *w : QApplication::allWidgets())
            if (w->isVisible() && w->accessibleName().contains(notice))
                return true;
        return QApplication::activeModalWidget() != nullptr;
    };
    for (int d : {1, 8, 5, 0})
        tap(k->SB[d]);
    bool shown = false, tapped = false;
    // Runs once the notice is up: the month typed meanwhile.
    QTimer::singleShot(0, host.get(), [&] {
        shown = noticeShown();
        for (QPushButton *b : {k->SB[0], k->SB[5], k->MonthSB})
            tap(b);
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
        tapped = true;
    });
    tap(k->YearSB);
    ASSERT_TRUE(QTest::qWaitFor([&tapped] { return tapped; }, 30000));
    EXPECT_TRUE(shown);
    EXPECT_EQ(k->YearLabel->text(), QStringLiteral("1850"));
    EXPECT_EQ(k->MonthLabel->text(), QStringLiteral("05"));
    EXPECT_TRUE(k->NumText().isEmpty());
    EXPECT_EQ(entered(*f->MyData().FateDate) / 1000000, 185005);
}

} // namespace

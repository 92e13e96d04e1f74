/*
 * Edits one person's birth record, either as a date on a keypad or as four pillars, with name,
 * sex, groups, place and photo beside it. All edits go to a private scratch record inside
 * VadFateTemp. ShowFrame fills it and picks the mode, OpToForm puts it into the controls, FormToOp
 * reads them back, and OkButtonAction copies it to the shared person before closing. NowEdit
 * silences the change handlers while code fills controls. In pillar mode a background search can
 * list matching dates; clicking a row turns the record into a date record.
 */
#include "app/BirFrame.h"

#include "app/BirFGToDate.h"
#include "app/BirGroup.h"
#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/LLFrame.h"
#include "app/MyBgFrame.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/DBBir.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "screens/FG4sFrame.h"
#include "screens/MyFGsFrame.h"
#include "ui/ButtonGlyph.h"
#include "ui/FrameworkAdd.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"
#include "ui/MessageBoxFrame.h"
#include "ui/DialogHooks.h"
#include "ui/PhotoEditFrame.h"
#include "ui/Toast.h"
#include "ui/TreeFrame.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <utility>

namespace {

QPushButton *imageButton(QWidget *Parent, const char *Name, int Image)
{
    auto *b = new QPushButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setFixedSize(40, 48);
    SetButtonGlyph(b, Image);
    b->setIconSize(QSize(32, 32));
    return b;
}

// Builds the file dialogs' filter from the formats this Qt installation can read: png and jpg, for
// instance, give "*.png *.jpg", which is put into the translated filter text. The save dialog uses
// the same list.
QString imageFilter()
{
    QStringList pats;
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        pats << QStringLiteral("*.") + QString::fromLatin1(f);
    return VadFormat(Translate(QStringLiteral("ImageFilter")), {pats.join(u' ')});
}

// The group number sits in the item's Tag. An item of another class gives 0 instead of a bad cast,
// and so becomes the tag "g0" in the functions below.
int groupOf(const QTreeWidgetItem *Item)
{
    const auto *v = dynamic_cast<const TVadTreeViewItem *>(Item);
    return v ? v->Tag : 0;
}

// Depth first, in tree order.
void collectTags(QTreeWidgetItem *Item, QStringList &Tags)
{
    if (Item->checkState(0) == Qt::Checked) {
        const int n = groupOf(Item);
        // Group 1 holds everyone: a tag for it would show the person twice.
        if (n != 1)
            Tags << QStringLiteral("g") + QString::number(n);
    }
    // A ticked parent does not stand for its children: each item is asked for itself, so a ticked
    // child under an unticked parent still counts.
    for (int i = 0; i < Item->childCount(); ++i)
        collectTags(Item->child(i), Tags);
}

// Runs Done whenever the watched widget hides.
class TOnHide : public QObject {
public:
    // The watched widget is the parent, so the filter is deleted together with it and the callers
    // keep no pointer.
    TOnHide(QWidget *Watched, std::function<void()> Done) : QObject(Watched), FDone(std::move(Done))
    {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *E) override
    {
        if (E->type() == QEvent::Hide)
            FDone();
        // False lets the hide event go on to the widget: this class only listens.
        return false;
    }

private:
    std::function<void()> FDone;
};

// The reverse of collectTags: sets every box from the record's list, "g3" ticking the item whose
// number is 3. Items not in the list are unticked explicitly, so that no earlier state is left.
void tickTags(QTreeWidgetItem *Item, const QStringList &Tags)
{
    const QString t = QStringLiteral("g") + QString::number(groupOf(Item));
    Item->setCheckState(0, Tags.contains(t) ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < Item->childCount(); ++i)
        tickTags(Item->child(i), Tags);
}

} // namespace

TBirFrame::TBirFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 504)
{
    setObjectName(QStringLiteral("BirFrame"));
    // The panel takes the focus when told (it closes the on-screen keyboard),
    // never from a tap on a control of its own that takes none.
    DialogPanel->setFocusPolicy(Qt::NoFocus);
    TagButton = imageButton(TopToolBar, "TagButton", 2);
    TimeZoneButton = imageButton(TopToolBar, "TimeZoneButton", 4);
    CameraButton = imageButton(TopToolBar, "CameraButton", 13);
    // A tap on them leaves the keys where the user was typing; Tab reaches them.
    for (QPushButton *b : {TagButton, TimeZoneButton, CameraButton})
        b->setFocusPolicy(Qt::TabFocus);
    TopToolBarLayout->insertWidget(1, TagButton);
    TopToolBarLayout->insertWidget(2, TimeZoneButton);
    TopToolBarLayout->insertWidget(3, CameraButton);
    CaptionLabel->setAlignment(Qt::AlignCenter);

    auto *BirLayout = new QWidget(ClientLayout);
    BirLayout->setObjectName(QStringLiteral("BirLayout"));
    auto *bl = new QHBoxLayout(BirLayout);
    PhotoImage = new QLabel(BirLayout);
    PhotoImage->setObjectName(QStringLiteral("PhotoImage"));
    PhotoImage->setFixedSize(48, 48);
    PhotoImage->setAlignment(Qt::AlignCenter);
    PhotoImage->hide();
    bl->addWidget(PhotoImage);
    NameEdit = new QLineEdit(BirLayout);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setPlaceholderText(QStringLiteral("輸入姓名"));
    SurNameCB = new QComboBox(BirLayout);
    SurNameCB->setObjectName(QStringLiteral("SurNameCB"));
    // Row and value differ by one: row 0 is the single-character surname, kept as SurName 1, and
    // row 1 is "複姓2", kept as 2. OpToForm and FormToOp rely on this order.
    SurNameCB->addItem(QStringLiteral("單姓"));
    for (int i = 2; i <= 9; ++i)
        SurNameCB->addItem(QStringLiteral("複姓") + QString::number(i));
    SexSB0 = new QPushButton(QStringLiteral("女"), BirLayout);
    SexSB1 = new QPushButton(QStringLiteral("男"), BirLayout);
    for (QPushButton *b : {SexSB0, SexSB1}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    SexSB0->setObjectName(QStringLiteral("SexSB0"));
    SexSB1->setObjectName(QStringLiteral("SexSB1"));
    bl->addWidget(NameEdit, 1);
    bl->addWidget(SurNameCB);
    bl->addWidget(SexSB0);
    bl->addWidget(SexSB1);
    ClientBox->addWidget(BirLayout);

    ScaledLayout = new QWidget(ClientLayout);
    ScaledLayout->setObjectName(QStringLiteral("ScaledLayout"));
    new QVBoxLayout(ScaledLayout);
    ClientBox->addWidget(ScaledLayout, 1);

    FGToDateListView = new QListWidget(ClientLayout);
    FGToDateListView->setObjectName(QStringLiteral("FGToDateListView"));
    FGToDateListView->hide();
    ClientBox->addWidget(FGToDateListView, 1);

    FGToDateRectangle = new QWidget(ClientLayout);
    FGToDateRectangle->setObjectName(QStringLiteral("FGToDateRectangle"));
    auto *fl = new QHBoxLayout(FGToDateRectangle);
    FGToDateButton = new QPushButton(QStringLiteral("干支搜尋日期"), FGToDateRectangle);
    FindStopButton = new QPushButton(QStringLiteral("中止"), FGToDateRectangle);
    FindStopButton->hide();
    YearStartCB = new QComboBox(FGToDateRectangle);
    YearEndCB = new QComboBox(FGToDateRectangle);
    // The choices are 1, 100, 200 and so on to 3000. The rows are later found by their text, so a
    // remembered year must be one of these to be selected again.
    for (QComboBox *cb : {YearStartCB, YearEndCB}) {
        cb->addItem(QStringLiteral("1"));
        for (int y = 100; y <= 3000; y += 100)
            cb->addItem(QString::number(y));
    }
    ProgressBar1 = new QProgressBar(FGToDateRectangle);
    ProgressBar1->hide();
    fl->addWidget(FGToDateButton);
    fl->addWidget(FindStopButton);
    fl->addWidget(new QLabel(QStringLiteral("起年"), FGToDateRectangle));
    fl->addWidget(YearStartCB);
    fl->addWidget(new QLabel(QStringLiteral("終年"), FGToDateRectangle));
    fl->addWidget(YearEndCB);
    fl->addWidget(ProgressBar1, 1);
    ClientBox->addWidget(FGToDateRectangle);

    auto *BirLayout1 = new QWidget(ClientLayout);
    auto *b1 = new QHBoxLayout(BirLayout1);
    FDesignMyBgCaption = QStringLiteral("訂喜用");
    SetMyBgSUSButton = new QPushButton(FDesignMyBgCaption, BirLayout1);
    SetMyBgSUSButton->setObjectName(QStringLiteral("SetMyBgSUSButton"));
    MyBgDuButton = new QPushButton(BirLayout1);
    MyBgDuButton->setObjectName(QStringLiteral("MyBgDuButton"));
    HourGoodChk = new QCheckBox(QStringLiteral("吉時"), BirLayout1);
    HourGoodChk->setObjectName(QStringLiteral("HourGoodChk"));
    b1->addWidget(SetMyBgSUSButton);
    b1->addWidget(MyBgDuButton);
    b1->addWidget(HourGoodChk);
    ClientBox->addWidget(BirLayout1);

    BirLayout2 = new QWidget(ClientLayout);
    auto *b2 = new QHBoxLayout(BirLayout2);
    ChangeInputButton = new QPushButton(QStringLiteral("改輸入方式"), BirLayout2);
    ChangeInputButton->setObjectName(QStringLiteral("ChangeInputButton"));
    b2->addWidget(ChangeInputButton);
    ClientBox->addWidget(BirLayout2);

    // Belongs to no layout: it stays hidden until the button is pressed and is then laid exactly
    // over it. Row 0 is automatic and row n + 1 is the age n, so the ages 0 to 13 take rows 1 to
    // 14. The methods that convert between row and MyBgDU depend on that offset.
    MyBgDuCB = new QComboBox(BirLayout1);
    MyBgDuCB->setObjectName(QStringLiteral("MyBgDuCB"));
    MyBgDuCB->addItem(Translate(QStringLiteral("Auto")));
    for (int i = 0; i <= 13; ++i)
        MyBgDuCB->addItem(QString::number(i) + AgeStr[1]);
    MyBgDuCB->hide();
    // Its list closed, the 起運 button shows again (with the age chosen).
    new TOnHide(MyBgDuCB->view()->window(), [this] { MyBgDuCB->hide(); });
    ImageCB = new QComboBox(TopToolBar);
    ImageCB->setObjectName(QStringLiteral("ImageCB"));
    ImageCB->hide();
    // However the photo menu closes, the photo button shows again and the
    // keys go back where the user was.
    new TOnHide(ImageCB->view()->window(), [this] {
        if (FPhotoMenuFocus && FPhotoMenuFocus->isVisible())
            FPhotoMenuFocus->setFocus(Qt::PopupFocusReason);
        ImageCB->hide();
    });

    LoadGroupTree = [](QTreeWidget *Tree) { LoadBirGroupPicker(Tree, BirGroupFileName()); };
    // However the dialog closes, the keys come back to the editor.
    GetOpenPhotoFile = [this] {
        const QString f = QFileDialog::getOpenFileName(
            this, QString(), FileDialogFolder(QStandardPaths::PicturesLocation), imageFilter());
        KeysBackAfterOwnDialog(this);
        return f;
    };
    GetSavePhotoFile = [this] {
        QFileDialog dlg(this, QString(), FileDialogFolder(QStandardPaths::PicturesLocation), imageFilter());
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("png"));
        const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
        KeysBackAfterOwnDialog(this);
        return chosen ? dlg.selectedFiles().first() : QString();
    };

    // The scratch engine: no record of its own shared, the natal options copied once.
    VadFateTemp = std::make_unique<TVadFate>(nullptr, DidIriz1 ? DidIriz1->VadDB.get() : nullptr);
    if (DidIriz1 && DidIriz1->VadFate)
        VadFateTemp->VadFateOp->Assign(*DidIriz1->VadFate->VadFateOp);

    // The clicked signal comes from the user alone, not from setChecked, so filling the form does
    // not change the remembered sex.
    QObject::connect(SexSB0, &QPushButton::clicked, this, [this] { SexButtonClick(0); });
    QObject::connect(SexSB1, &QPushButton::clicked, this, [this] { SexButtonClick(1); });
    QObject::connect(HourGoodChk, &QCheckBox::toggled, this, [this] { HourGoodChkChange(); });
    QObject::connect(MyBgDuCB, &QComboBox::currentIndexChanged, this, [this] { MyBgDuCBChange(); });
    QObject::connect(MyBgDuButton, &QPushButton::clicked, this, [this] {
        // Button and list have the same parent, so the button's geometry can be used as it is.
        MyBgDuCB->setGeometry(MyBgDuButton->geometry());
        MyBgDuCB->show();
        MyBgDuCB->showPopup();
    });
    QObject::connect(ChangeInputButton, &QPushButton::clicked, this, [this] { ChangeInputButtonClick(); });
    QObject::connect(SetMyBgSUSButton, &QPushButton::clicked, this, [this] { SetMyBgSUSButtonClick(); });
    QObject::connect(TagButton, &QPushButton::clicked, this, [this] { TagButtonClick(); });
    QObject::connect(TimeZoneButton, &QPushButton::clicked, this, [this] { TimeZoneButtonClick(); });
    QObject::connect(CameraButton, &QPushButton::clicked, this, [this] { CameraButtonClick(); });
    QObject::connect(ImageCB, &QComboBox::activated, this, [this] { ImageCBChange(); });
    QObject::connect(FGToDateButton, &QPushButton::clicked, this, [this] { FGToDateButtonClick(); });
    QObject::connect(FindStopButton, &QPushButton::clicked, this, [this] { FindStopButtonClick(); });
    QObject::connect(FGToDateListView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *I) { FGToDateListViewItemClick(FGToDateListView->row(I)); });
    // Brings the list's key events to eventFilter below, where Enter and Space choose a row as a
    // tap does.
    FGToDateListView->installEventFilter(this);
    // The language's texts, as the records screen has them (Simplified converts).
    if (VadLang)
        VadLang->Translate(this);
}

TBirFrame::~TBirFrame()
{
    // A running search stops and its thread is joined before anything goes.
    FGToDate.reset();
    // DatesFrame is not deleted here, while the KeypadDate it points to goes with this object's
    // members, before the child widgets do. Clearing the pointer keeps it from dangling in
    // between.
    if (DatesFrame)
        DatesFrame->VadDate_ = nullptr;
    // These frames are made on first use without a parent, so nothing else here deletes them; one
    // never opened is null, which delete accepts. They go before the members some of them point
    // to: MyBgFrame holds VadFateTemp and PhotoEditFrame holds the address of FPhotoImage.
    delete MessageBoxFrame;
    delete MessageDlgFrame;
    delete TreeFrame;
    delete LLFrame;
    delete PhotoEditFrame;
    delete MyBgFrame;
}

// The scratch record, not the shared person. It is returned for writing even from a const method,
// and what is changed in it stays private until OkButtonAction copies it out.
TMyData &TBirFrame::MyData() const
{
    return *VadFateTemp->MyData;
}

// The mode is read from the record, not from the frame on screen. The two can differ: after a
// click on a found date UseFG is false while the pillar frame is still shown, and the next pillar
// change sets it to true again.
bool TBirFrame::IsPillarMode() const
{
    return MyData().UseFG;
}

// Asks isHidden and not isVisible, so the keypad still counts as on screen while a parent, such as
// DialogPanel behind another frame, is hidden.
bool TBirFrame::KeypadOnScreen() const
{
    return DatesFrame && !DatesFrame->isHidden();
}

// Shows W as the one input frame. The other is taken out of the layout and hidden but not deleted,
// so it can be put back when the mode changes.
void TBirFrame::setInputFrame(QWidget *W)
{
    auto *box = static_cast<QVBoxLayout *>(ScaledLayout->layout());
    for (QWidget *old : {static_cast<QWidget *>(DatesFrame), static_cast<QWidget *>(MyFGsFrame)})
        if (old && old != W) {
            box->removeWidget(old);
            old->hide();
        }
    // W is missing from the layout when it is new or was removed by an earlier switch; one that is
    // still there must not be added twice.
    if (box->indexOf(W) < 0)
        box->addWidget(W);
    W->show();
}

// Prepares the scratch record and the controls for one editing session. The order matters: the
// record is filled first, then the mode is set, then the input frame for that mode is made, and
// only then does OpToForm run, since it uses that frame without testing for null.
void TBirFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1, bool IsNew1, bool UseFG)
{
    AttachToHost();
    SetCaption(Caption1);
    InstallKeys(DoClose1);
    IsNew = IsNew1;
    ChangeInput = false;
    BirLayout2->setVisible(IsNew);
    if (IsNew) {
        MyData().Init();
        // The button names the mode it leads to, not the present one: while pillars are entered it
        // offers the date.
        ChangeInputButton->setText(Translate(UseFG ? QStringLiteral("BirInputDate") : QStringLiteral("BirInputUseFG")));
    } else if (DidIriz1) {
        MyData().Assign(*DidIriz1->VadFate->MyData);
    }
    // Set after Init or Assign, so that the mode asked for holds whatever those two leave in the
    // record.
    MyData().UseFG = UseFG;
    if (UseFG) {
        // Made once and kept. The year range is also set only this first time, so later showings
        // keep what the user last chose. A remembered year that is not in the list, such as 1950,
        // falls back to 1900 for the start or 2100 for the end.
        if (!MyFGsFrame) {
            MyFGsFrame = new TMyFGsFrame(ScaledLayout);
            MyFGsFrame->FG4sFrame->FOnFGChange = [this] { FGChange(); };
            const int ys = DidIriz1 ? DidIriz1->SysOp->FindYearStart : 1900;
            const int ye = DidIriz1 ? DidIriz1->SysOp->FindYearEnd : 2100;
            const int rs = YearStartCB->findText(QString::number(ys));
            const int re = YearEndCB->findText(QString::number(ye));
            YearStartCB->setCurrentIndex(rs >= 0 ? rs : YearStartCB->findText(QStringLiteral("1900")));
            YearEndCB->setCurrentIndex(re >= 0 ? re : YearEndCB->findText(QStringLiteral("2100")));
        }
        setInputFrame(MyFGsFrame);
        // Pillar mode has no automatic starting age, so a negative one becomes 1 here, before
        // OpToForm selects its row.
        if (MyData().MyBgDU < 0)
            MyData().MyBgDU = 1;
        FGToDateRectangle->show();
    } else {
        if (!DatesFrame) {
            DatesFrame = new TDatesFrame(ScaledLayout);
            DatesFrame->OnChange = [this] { KeypadChange(); };
        } else {
            DatesFrame->InitHour();
        }
        DatesFrame->TodaySB->hide();
        setInputFrame(DatesFrame);
        FGToDateRectangle->hide();
    }
    FGToDateListView->hide();
    if (DidIriz1 && DidIriz1->IsStyleLight) {
        QPalette pal = FGToDateListView->palette();
        pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x00));
        FGToDateListView->setPalette(pal);
    } else {
        FGToDateListView->setPalette(QPalette());
    }
    TimeZoneButton->setVisible(!UseFG);
    OpToForm();
    FinishShow();
    NameEdit->setFocus();
}

// Setting a combo box or check box emits its change signal. NowEdit makes those handlers return
// early; without it FormToOp would run halfway through and write controls not yet filled over the
// record.
void TBirFrame::OpToForm()
{
    NowEdit = true;
    TMyData &m = MyData();
    NameEdit->setText(m.NameSrc);
    UpdatePhotoImage();
    SurNameCB->setCurrentIndex(qBound(0, m.SurName - 1, SurNameCB->count() - 1));
    (m.Sex != 0 ? SexSB1 : SexSB0)->setChecked(true);
    HourGoodChk->setChecked(m.HourGood);
    if (IsPillarMode()) {
        MyFGsFrame->SetMyData(&m);
        MyFGsFrame->OpToForm();
    } else {
        KeypadOpToForm();
        // The toggled signal comes only when the check state changes, so the hour box is also set
        // here for a record whose setting equals that of the one before.
        DatesFrame->HourCB->setVisible(!m.HourGood);
    }
    // Age to row: -1 gives row 0 (automatic), 5 gives row 6, and an age past the list, say 20, is
    // held at the last row, 14.
    MyBgDuCB->setCurrentIndex(qBound(0, m.MyBgDU + 1, MyBgDuCB->count() - 1));
    UpdateMyBgButton();
    NowEdit = false;
}

// Reads the controls into the scratch record. The keypad's date is not among them, because
// KeypadChange has already stored each entry.
void TBirFrame::FormToOp()
{
    TMyData &m = MyData();
    m.NameSrc = NameEdit->text();
    m.SurName = SurNameCB->currentIndex() + 1;
    m.Sex = SexSB0->isChecked() ? 0 : 1;
    m.HourGood = HourGoodChk->isChecked();
    if (IsPillarMode()) {
        // A pillar record keeps its Zi Wei month and day in its stored date.
        m.FateDate->SetMonth_(m.MonthGv);
        m.FateDate->SetDay_(m.DayGv);
    }
    // No row (after a search) reads as automatic, like "Auto".
    m.MyBgDU = qMax(-1, MyBgDuCB->currentIndex() - 1);
    // A negative age means automatic. Pillar mode replaces it by 1. A date record with the
    // good-hour box ticked gets the computed age, and any other date record keeps -1.
    if (m.MyBgDU < 0) {
        if (IsPillarMode()) {
            m.MyBgDU = 1;
        } else if (m.HourGood) {
            // The age has to be computed before it is read. Selecting the row then calls this
            // method again through MyBgDuCBChange: with BigAge 5 the row is 6, and the inner call
            // stores 5 as MyBgDU. The inner call finds an age that is not negative and goes no
            // deeper.
            AccFateTemp();
            selectMyBgDu(VadFateTemp->BigAge + 1);
            VadToast(Translate(QStringLiteral("HourGoodBigAge")), ToastNoteColor);
        }
    }
}

void TBirFrame::UpdateMyBgButton()
{
    const TMyData &m = MyData();
    // The prefix tells whether anything has been set: a layout text, or at least one entry of
    // MyBgSUS that is 0 or more. Negative entries count as not set.
    bool f = !m.MyBgLayout.isEmpty();
    for (int v : m.MyBgSUS)
        f = f || v >= 0;
    // The designed caption is Traditional; it follows the interface's script.
    const QString caption = VadLang ? VadLang->ConvertC2C(FDesignMyBgCaption, true) : FDesignMyBgCaption;
    SetMyBgSUSButton->setText(HaveStr[f ? 1 : 0] + caption);
    MyBgDuButton->setText(m.MyBgDU < 0 ? Translate(QStringLiteral("MyBgDuNo"))
                                       : Translate(QStringLiteral("MyBgDu")).replace(QStringLiteral("%d"),
                                                                                    QString::number(m.MyBgDU)));
}

// Takes a list row, not an age, so callers add 1 to an age. Row 0 is automatic and -1 selects
// nothing. A row past the end is held at the last one: a BigAge of 20 would ask for row 21 and
// gets row 14, the age 13.
void TBirFrame::selectMyBgDu(int Row)
{
    Row = qBound(-1, Row, MyBgDuCB->count() - 1);
    if (MyBgDuCB->currentIndex() == Row)
        MyBgDuCBChange(); // the same row: the record follows all the same
    else
        MyBgDuCB->setCurrentIndex(Row);
}

void TBirFrame::MyBgDuCBChange()
{
    if (NowEdit)
        return;
    // Reads the whole form, not just the age. The button is redrawn afterwards because FormToOp
    // may replace the row's value, as when automatic becomes 1 in pillar mode.
    FormToOp();
    UpdateMyBgButton();
}

// Recomputes the scratch engine from the scratch record; callers then read results such as BigAge
// from it. Controls are not read here, so whatever the result depends on must be in MyData first.
void TBirFrame::AccFateTemp()
{
    VadFateTemp->AccFate(0, DidIriz1 ? DidIriz1->SysOp->UseWordTS : 0, 0, 0);
}

void TBirFrame::HourGoodChkChange()
{
    const bool on = HourGoodChk->isChecked();
    // Done before the NowEdit test, so the hour box follows the check box even while the form is
    // being filled.
    if (KeypadOnScreen())
        DatesFrame->HourCB->setVisible(!on);
    if (NowEdit)
        return;
    if (on) {
        // Sex and good hour go into the record now because AccFateTemp below computes from the
        // record and not from the controls.
        MyData().Sex = SexSB0->isChecked() ? 0 : 1;
        MyData().HourGood = true;
        if (KeypadOnScreen()) {
            // With a good hour no time is chosen, so the clock is put at 0:00. The labels are
            // changed first, then passed through the keypad's own FormToOp and OpToForm so that
            // its date and its display agree.
            DatesFrame->HourLabel->setText(QStringLiteral("0"));
            DatesFrame->MinuteLabel->setText(QStringLiteral("0"));
            DatesFrame->FormToOp();
            DatesFrame->OpToForm();
        }
        if (!MessageBoxFrame)
            MessageBoxFrame = new TMessageBoxFrame();
        MessageBoxFrame->ShowFrame(Translate(QStringLiteral("HourGoodBigAge")),
                                   [this](TVadFrame *) { MessageBoxFrame->DetachLater(); }, 140);
        if (IsPillarMode()) {
            // Row 2 is the age 1, the same value FormToOp uses for an automatic age in pillar
            // mode.
            selectMyBgDu(2);
        } else {
            AccFateTemp();
            selectMyBgDu(VadFateTemp->BigAge + 1);
        }
    } else {
        // Back to automatic. In pillar mode the handler this sets off still stores 1.
        selectMyBgDu(0);
    }
}

// Remembers the last sex chosen in the program's options. The record gets its own from the buttons
// in FormToOp.
void TBirFrame::SexButtonClick(int Sex1)
{
    if (DidIriz1)
        DidIriz1->SysOp->LastInputSex = Sex1;
}

void TBirFrame::OkButtonAction()
{
    FormToOp();
    // The shared person goes back to what it was when the save is refused.
    std::unique_ptr<TMyData> before;
    if (DidIriz1) {
        // Copied before the shared person is overwritten. The scratch record is left alone on
        // failure, so the user's entries are still there when the old person has been put back.
        before = std::make_unique<TMyData>(*DidIriz1->VadFate->MyData);
        DidIriz1->VadFate->MyData->Assign(MyData());
    }
    // Set before Close so that it already holds the result when the closing runs. Close may throw,
    // and both handlers below restore the person before the exception goes on.
    ModalResult = mrOk;
    try {
        Close();
    } catch (const EVadDBError &e) {
        if (before && DidIriz1)
            DidIriz1->VadFate->MyData->Assign(*before);
        // A records file this user may not write is named, with what to do.
        if (const QString named = TDidIriz::RecordsRefusal();
            !named.isEmpty() && e.message() == Translate(QStringLiteral("DiskReadOnly")))
            throw EVadDBError(named);
        // The same exception goes on when no better message is known. The named one above is also
        // an EVadDBError, so a caller that catches this type gets either.
        throw;
    } catch (...) {
        if (before && DidIriz1)
            DidIriz1->VadFate->MyData->Assign(*before);
        throw;
    }
}

void TBirFrame::ChangeInputButtonClick()
{
    // Closes as a cancel, so the scratch record is not copied to the shared person. ChangeInput
    // tells this close from a plain cancel, and ShowFrame clears it for the next session.
    ModalResult = mrCancel;
    ChangeInput = true;
    Close();
}

void TBirFrame::Close()
{
    // Only asks the search to stop and does not wait for it. The thread is joined by the next
    // start or when the search object is destroyed.
    FindStopButtonClick();
    DialogPanel->setFocus();
    TVadToolFrame::Close();
}

void TBirFrame::FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)
{
    if (Key == vkEscape || Key == vkBack)
        DialogPanel->setFocus();
    TVadToolFrame::FrameKeyUp(Key, KeyChar, Shift);
}

// ---- date mode's keypad ----

void TBirFrame::KeypadOpToForm()
{
    const TVadDate &d = *MyData().FateDate;
    // The keypad shows and writes the clock the user entered: a record kept
    // in true solar or local time would otherwise shift with every entry.
    KeypadDate = std::make_unique<TVadDate>(d, false);
    KeypadDate->SetAccEphemeris(false);
    KeypadDate->SetUseDateType(TUseDateType::Input);
    // Given again after the date type is changed, so that the copy holds the moment as entered,
    // read as input time.
    KeypadDate->SetInputDateTime(d.InputDateTime());
    // The assignment above has destroyed the previous keypad date, so the frame must get the new
    // pointer before any call that may read its date.
    DatesFrame->VadDate_ = KeypadDate.get();
    DatesFrame->ClearSBClick();
    DatesFrame->OpToForm();
}

void TBirFrame::KeypadChange()
{
    // The keypad may report a change before KeypadOpToForm has made its date; there is nothing to
    // store then.
    if (!KeypadDate)
        return;
    // Only the entered moment is passed on. The record's date keeps its own date type and works
    // out its time from it.
    MyData().FateDate->SetInputDateTime(KeypadDate->InputDateTime());
}

// ---- groups, place, photo ----

void TBirFrame::TagButtonClick()
{
    if (!TreeFrame)
        TreeFrame = new TTreeFrame();
    // The tree is built anew at each opening, so the ticks come from the record's list and not
    // from an earlier, cancelled visit.
    TreeFrame->TreeView1->clear();
    if (LoadGroupTree)
        LoadGroupTree(TreeFrame->TreeView1);
    for (int i = 0; i < TreeFrame->TreeView1->topLevelItemCount(); ++i)
        tickTags(TreeFrame->TreeView1->topLevelItem(i), MyData().TagList);
    TreeFrame->ShowFrame(Translate(QStringLiteral("BirGroupTag")), [this](TVadFrame *) { TreeFrameClose(); }, true);
    DialogPanel->hide();
}

void TBirFrame::TreeFrameClose()
{
    // TagButtonClick hid the panel, so it is shown again whether the tree was confirmed or
    // cancelled.
    DialogPanel->show();
    if (TreeFrame->ModalResult == mrOk) {
        QStringList tags;
        for (int i = 0; i < TreeFrame->TreeView1->topLevelItemCount(); ++i)
            collectTags(TreeFrame->TreeView1->topLevelItem(i), tags);
        // The list is replaced as a whole, not merged: a tag whose group is no longer in the tree
        // is dropped. With groups 1 and 3 ticked it becomes just "g3".
        MyData().TagList = tags;
        if (tags.isEmpty()) {
            if (!MessageBoxFrame)
                MessageBoxFrame = new TMessageBoxFrame();
            MessageBoxFrame->ShowFrame(Translate(QStringLiteral("NoChk")),
                                       [this](TVadFrame *) { MessageBoxFrame->DetachLater(); }, 140);
        } else if (DidIriz1 && DidIriz1->SysOp->UseBirTag == 0) {
            if (!MessageDlgFrame)
                MessageDlgFrame = new TMessageDlgFrame();
            MessageDlgFrame->Tag = 10;
            MessageDlgFrame->ShowFrame(Translate(QStringLiteral("UseBirTagDlg")),
                                       [this](TVadFrame *) {
                                           if (MessageDlgFrame->ModalResult == mrOk && DidIriz1)
                                               DidIriz1->SysOp->UseBirTag = 1;
                                           MessageDlgFrame->DetachLater();
                                       },
                                       TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel);
        }
    }
    TreeFrame->DetachLater();
}

void TBirFrame::TimeZoneButtonClick()
{
    if (!LLFrame)
        LLFrame = new TLLFrame();
    if (!VadTimeZone1)
        VadTimeZone1 = std::make_unique<TVadTimeZone>();
    // The dialog works on a copy of the record's place, and the copy is written back only on OK,
    // so a cancel changes nothing. It is a member because the dialog still uses it after this
    // method has returned.
    MyData().SaveToVadTimeZone(*VadTimeZone1);
    LLFrame->UseTimeZoneChk->setChecked(MyData().UseTimeZone);
    // The last argument shows the switch: a birth record may use the place or not.
    LLFrame->ShowFrame(Translate(QStringLiteral("BirTimeZone")),
                       [this](TVadFrame *) {
                           if (LLFrame->ModalResult == mrOk) {
                               MyData().UseTimeZone = LLFrame->UseTimeZoneChk->isChecked();
                               MyData().LoadFromVadTimeZone(*VadTimeZone1);
                           }
                           LLFrame->DetachLater();
                       },
                       VadTimeZone1.get(), true);
}

void TBirFrame::CameraButtonClick()
{
    NowEdit = true;
    ImageCB->clear();
    // The menu's rows vary, so each action keeps its row number, and -999 marks one not offered,
    // which no row can equal. With a photo loaded the rows are 0 to 3; with only a kept one,
    // choosing is 0 and deleting is 1.
    PhotoMenuID = PhotoEditMenuID = SaveMpMenuID = PhotoDelMenuID = -999;
    PhotoMenuID = ImageCB->count();
    ImageCB->addItem(Translate(QStringLiteral("mmPhoto")));
    if (!MyData().Photo.isEmpty()) {
        PhotoEditMenuID = ImageCB->count();
        ImageCB->addItem(Translate(QStringLiteral("mmPhotoEdit")));
        SaveMpMenuID = ImageCB->count();
        ImageCB->addItem(Translate(QStringLiteral("SaveMp")));
    }
    // A photo left in the database can only be deleted or replaced.
    if (!MyData().Photo.isEmpty() || MyData().PhotoKept) {
        PhotoDelMenuID = ImageCB->count();
        ImageCB->addItem(Translate(QStringLiteral("mmPhotoDel")));
    }
    ImageCB->setCurrentIndex(-1);
    NowEdit = false;
    ImageCB->setGeometry(CameraButton->geometry());
    // Must be read before the menu takes the focus; the hide watcher set in the constructor gives
    // it back.
    FPhotoMenuFocus = window()->focusWidget();
    ImageCB->show();
    ImageCB->setFocus();
    ImageCB->showPopup();
}

void TBirFrame::ImageCBChange()
{
    if (NowEdit)
        return;
    // Compared with the row numbers CameraButtonClick has just given out; -1 means nothing was
    // chosen.
    const int r = ImageCB->currentIndex();
    ImageCB->hide();
    if (r < 0)
        return;
    if (r == PhotoMenuID) {
        const QString f = GetOpenPhotoFile ? GetOpenPhotoFile() : QString();
        if (f.isEmpty())
            return;
        // Any picture is taken upright (the camera's orientation tag applied):
        // one past the picture bounds is decoded scaled to fit them and stored
        // so. A file that is no picture, or a name that is no file now (a
        // pipe, a link), leaves the photo as it was.
        QFile file;
        QString why;
        QByteArray bytes;
        QImage img;
        if (OpenPickedFile(f, file, why)) {
            // A file within the limit is read whole, so that its own bytes can be stored. A larger
            // one is decoded straight from the file; bytes then stays empty, which makes the code
            // below store a newly encoded JPEG.
            if (file.size() <= PictureMaxBytes) {
                bytes = file.readAll();
                QBuffer buf(&bytes);
                buf.open(QIODevice::ReadOnly);
                img = ReadPictureFitted(&buf);
            } else {
                img = ReadPictureFitted(&file);
            }
        }
        // The record has not been touched yet, so the old photo stays. The reason given by
        // OpenPickedFile is shown if there is one, otherwise the general message.
        if (img.isNull()) {
            if (!MessageBoxFrame)
                MessageBoxFrame = new TMessageBoxFrame();
            MessageBoxFrame->ShowFrame(why.isEmpty() ? Translate(QStringLiteral("PhotoBad")) : why,
                                       [this](TVadFrame *) { MessageBoxFrame->DetachLater(); }, 140);
            return;
        }
        // The file's own bytes only when they are the picture as taken: a
        // turned one is stored turned, without its tag.
        const bool whole = !bytes.isEmpty() && PictureSize(bytes) == img.size() && !PictureIsTurned(bytes);
        // A picture scaled down on reading no longer has the size its bytes declare, so it is
        // encoded anew from img; one that was read at full size and not turned keeps its bytes and
        // loses no quality.
        MyData().Photo = whole ? bytes : BirPhotoJPEG(img);
        MyData().PhotoKept = false;
        UpdatePhotoImage();
    } else if (r == PhotoEditMenuID) {
        if (!PhotoEditFrame)
            PhotoEditFrame = new TPhotoEditFrame();
        // A member and not a local: the editor works on it through the pointer after this method
        // has returned. The record changes only when the editor is confirmed, and keeps its old
        // photo if the PNG cannot be written.
        FPhotoImage = storedPhoto();
        PhotoEditFrame->PhotoBitmap = &FPhotoImage;
        PhotoEditFrame->ShowFrame(QString(), [this](TVadFrame *) {
            DialogPanel->show();
            // The edited picture goes back into the record losslessly.
            if (PhotoEditFrame->ModalResult == mrOk && !FPhotoImage.isNull()) {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                if (FPhotoImage.save(&buf, "PNG"))
                    MyData().Photo = png;
                UpdatePhotoImage();
            }
            PhotoEditFrame->DetachLater();
        });
        DialogPanel->hide();
    } else if (r == SaveMpMenuID) {
        SaveMp(true);
    } else if (r == PhotoDelMenuID) {
        if (!MessageDlgFrame)
            MessageDlgFrame = new TMessageDlgFrame();
        MessageDlgFrame->Tag = 11;
        MessageDlgFrame->ShowFrame(Translate(QStringLiteral("DelPhotoDlg")),
                                   [this](TVadFrame *) {
                                       if (MessageDlgFrame->ModalResult == mrOk) {
                                           MyData().Photo.clear();
                                           MyData().PhotoKept = false;
                                           UpdatePhotoImage();
                                       }
                                       MessageDlgFrame->DetachLater();
                                   },
                                   TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel);
    }
}

void TBirFrame::UpdatePhotoImage()
{
    // Decoded at the shown size; a stored photo past the bound is not shown.
    const QImage photo = ReadPicture(MyData().Photo, PhotoImage->size());
    // A null picture, from no photo or one that cannot be shown, hides the label. Otherwise it is
    // fitted into the label with its proportions kept: 400 by 200 becomes 48 by 24.
    PhotoImage->setVisible(!photo.isNull());
    PhotoImage->setPixmap(photo.isNull() ? QPixmap()
                                         : QPixmap::fromImage(photo.scaled(PhotoImage->size(), Qt::KeepAspectRatio,
                                                                           Qt::SmoothTransformation)));
}

// Saves the decoded picture and not the stored bytes, so the file is encoded again. An empty name
// means that the dialog was cancelled.
void TBirFrame::SaveMp(bool)
{
    const QString f = GetSavePhotoFile ? GetSavePhotoFile() : QString();
    if (f.isEmpty())
        return;
    // The format follows the file's extension; a failed write says nothing.
    storedPhoto().save(f);
}

// Decodes the record's photo for the editor and for saving. The buffer works on a local copy of
// the bytes, which has to live until the reading is done.
QImage TBirFrame::storedPhoto() const
{
    QByteArray bytes = MyData().Photo;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return ReadPictureFitted(&buf);
}

// ---- pillar mode ----

void TBirFrame::SetMyBgSUSButtonClick()
{
    // The dialog shows what the chart computes for the record as it stands.
    AccFateTemp();
    if (!MyBgFrame)
        MyBgFrame = new TMyBgFrame();
    // The dialog gets the scratch engine itself, so the button's caption is refreshed when it
    // closes, whatever its result.
    MyBgFrame->VadFate_ = VadFateTemp.get();
    MyBgFrame->ShowFrame(QString(), [this](TVadFrame *) {
        UpdateMyBgButton();
        MyBgFrame->DetachLater();
    });
}

void TBirFrame::FGToDateButtonClick()
{
    // One search at a time. The button is hidden during a search and comes back only in
    // FGToDateEnd.
    if (FGToDate && FGToDate->Running())
        return;
    FGToDateListView->clear();
    bool ok = false;
    int y1 = YearStartCB->currentText().toInt(&ok);
    if (!ok)
        y1 = 1900;
    int y2 = YearEndCB->currentText().toInt(&ok);
    if (!ok)
        y2 = 2100;
    if (DidIriz1) {
        DidIriz1->SysOp->FindYearStart = y1;
        DidIriz1->SysOp->FindYearEnd = y2;
    }
    FindStopButton->show();
    FGToDateButton->hide();
    ProgressBar1->setRange(y1, y2);
    ProgressBar1->setValue(y1);
    ProgressBar1->show();
    // The search object and its callbacks are made once and serve every later search. They reach
    // RowDate through this frame, so replacing RowDate below is enough to give the next rows the
    // current date options.
    if (!FGToDate) {
        FGToDate = std::make_unique<TBirFGToDate>();
        FGToDate->OnRow = [this](const TBirFGToDate::TRow &R) {
            // The thread sends plain numbers, and the text is made here from a date object the
            // thread does not touch.
            RowDate->SetInputDateTime(R.InputDateTime);
            const QString text = DidIriz1->SysOp->ShowDate(*RowDate, 1, true, false) + u' ' + BranStr[R.HourDG] +
                                 DateLabelStr[3];
            const QString detail = DidIriz1->SysOp->ShowDate(*RowDate, 0, true, false);
            auto *item = new QListWidgetItem(text + QStringLiteral("　") + detail, FGToDateListView);
            item->setData(Qt::UserRole, R.DateTime);
            item->setData(Qt::UserRole + 1, text);
            item->setData(Qt::UserRole + 2, detail);
            // The entered moment is what a click reads back; the instant kept two roles earlier
            // may be in another clock.
            item->setData(Qt::UserRole + 3, R.InputDateTime);
        };
        FGToDate->OnYear = [this](int Y) { ProgressBar1->setValue(Y); };
        FGToDate->OnEnd = [this] { FGToDateEnd(); };
    }
    // The rows are shown in the clock of the record's date options.
    RowDate = std::make_unique<TVadDate>(*MyData().FateDate, false);
    RowDate->SetAccEphemeris(false);
    // With a start of 2100 and an end of 1900 no thread is started. The end step is called
    // directly, so the buttons are restored and the message for no result appears.
    if (y1 > y2) {
        FGToDateEnd(); // no year to scan
        return;
    }
    FGToDate->Start(*MyData().FateDate, MyData().MyP4, y1, y2);
}

void TBirFrame::FindStopButtonClick()
{
    // Sets a flag and returns at once. The buttons change back later, when the search's end call
    // arrives in FGToDateEnd.
    if (FGToDate)
        FGToDate->Stop();
}

// Reached after a full search, a stopped one or an empty range, so the list may hold only the rows
// found so far.
void TBirFrame::FGToDateEnd()
{
    selectMyBgDu(-1);
    // Needed after the selection above: choosing no row runs FormToOp, which in pillar mode turns
    // the negative age into 1. Writing -1 again leaves the age automatic for a date picked from
    // the list.
    MyData().MyBgDU = -1;
    UpdateMyBgButton();
    ProgressBar1->hide();
    FindStopButton->hide();
    FGToDateButton->show();
    const int n = FGToDateListView->count();
    if (n == 0) {
        FGToDateListView->hide();
        VadToast(Translate(QStringLiteral("NoFGToDate")), ToastNoteColor);
    } else {
        FGToDateListView->show();
        FGToDateListView->raise();
        VadToast(Translate(QStringLiteral("FGToDate")).replace(QStringLiteral("%d"), QString::number(n)),
                 ToastNoteColor);
    }
}

// Turns the scratch record into a date record with the chosen moment. The shared person changes
// only on OK, when FormToOp sees the new mode and no longer writes the pillar record's month and
// day.
void TBirFrame::FGToDateListViewItemClick(int Row)
{
    QListWidgetItem *item = FGToDateListView->item(Row);
    if (!item)
        return;
    MyData().UseFG = false;
    // The moment as entered: the one whose pillars were found, whatever clock
    // the record's date type computes in.
    MyData().FateDate->SetInputDateTime(item->data(Qt::UserRole + 3).toDouble());
}

bool TBirFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type t = Event->type();
    if (Watched != FGToDateListView || (t != QEvent::KeyPress && t != QEvent::KeyRelease))
        return TVadToolFrame::eventFilter(Watched, Event);
    const auto *k = static_cast<QKeyEvent *>(Event);
    const int key = k->key();
    // Only a plain Enter or Space is taken. The keypad modifier is allowed because the Enter key
    // of the number pad carries it; other keys go on to the list, which moves the selection with
    // them.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Taken at the release, as a tap is once the finger lifts; a held key once.
    if (k->isAutoRepeat())
        return true;
    if (t == QEvent::KeyPress) {
        // A row is chosen only when the same key was pressed and released here. The exchange below
        // clears the memory at each release, so pressing Enter and releasing Space chooses
        // nothing, and neither does a release whose press went to another widget.
        FRowKeyDown = key;
    } else if (std::exchange(FRowKeyDown, 0) == key) {
        if (QListWidgetItem *row = FGToDateListView->currentItem()) {
            row->setSelected(true);
            FGToDateListViewItemClick(FGToDateListView->row(row));
        }
    }
    // True keeps the list from handling these keys itself as well.
    return true;
}

void TBirFrame::FGChange()
{
    // The rows belong to the pillars as they were, so they are hidden, and the record goes back to
    // pillar mode even if a found date had been clicked.
    FGToDateListView->hide();
    MyData().UseFG = true;
    // The search compares with the pillars it started from: a change ends it.
    FindStopButtonClick();
}

/*
 * Runs the page that charts one birth record, with the tools around it for input, date adjusting,
 * memos, printing and first-use hints. The mode in DidIriz1->NowDidIriz and that mode's variant in
 * LastMp choose the chart. ShowMp swaps in a new control through CreateMp and ReplaceMp, while
 * UpdateMp refreshes the present one. A null NowMp means that HtPanel1 shows a script's output
 * instead. Edits change the shared record directly and must be recalculated before the chart is
 * redrawn. Dialogs are kept after first use and answer through close callbacks.
 */
#include "screens/MpFateFrame.h"

#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "charts/MpBgLayout.h"
#include "charts/MpGv.h"
#include "charts/MpName.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "screens/BgTGFrame.h"
#include "screens/GvFindFrame.h"
#include "screens/InputCompFrame.h"
#include "screens/MpChartPage.h"
#include "screens/MpFateHooks.h"
#include "screens/MpRemindOverlay.h"
#include "almanac/dates/DateAdjFrame.h"
#include "script/canvas/ProgCanvas.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/dialogs/ProgInput.h"
#include "script/runner/Prog.h"
#include "core/SoftBir.h"
#include "ui/ControlsHelper.h"
#include "ui/FrameworkAdd.h"
#include "ui/FuncPrint.h"
#include "ui/HtmlViewFrame.h"
#include "ui/InputQueryFrame.h"
#include "ui/ListViewFrame.h"
#include "ui/MemoFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"
#include "ui/TreeFrame.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb ToastRed = 0xFFFF0000;
constexpr QRgb ToastGreen = 0xFF008000;

// Dark charts are drawn inverted.
class TMpInvertEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter *Painter) override
    {
        // The source is fetched as a pixmap with its offset, inverted and painted back at that
        // offset, so the chart does not shift. invertPixels leaves alpha alone by default, so
        // transparent areas stay transparent.
        QPoint off;
        const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &off);
        QImage img = pm.toImage();
        img.invertPixels();
        Painter->drawImage(off, img);
    }
};

// A kind button's face: the module's number in a disc (our own drawing).
QIcon KindIcon(const QString &Text, QRgb Color)
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A colour of 0 would be fully transparent and leave white text on nothing, so grey stands in
    // for it.
    p.setBrush(QColor::fromRgba(Color ? Color : 0xFF808080));
    p.setPen(Qt::NoPen);
    // The disc is inset by 2 pixels so that its smoothed edge is not cut off at the pixmap's
    // border.
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, Text);
    return QIcon(pm);
}

// Op and My both give null while there is no record. Callers that use the result without a test
// rely on Show_ or ShowMp having checked first.
TSysOp *Op() { return DidIriz1 ? DidIriz1->SysOp.get() : nullptr; }
TMyData *My() { return DidIriz1 && DidIriz1->VadFate ? DidIriz1->VadFate->MyData.get() : nullptr; }

QString ScriptFolder(int Module)
{
    // LangID comes from the settings and is clamped before it indexes LangIDStr. Without settings
    // language 0 is used. The path returned has no slash at its end.
    const int lang = Op() ? std::clamp(Op()->LangID, 0, LangIDCount - 1) : 0;
    return ProgPath + LangIDStr[lang] + u'/' + DidIrizIDa(Module);
}

// Frames are kept for reuse: created on first use, never with an owner.
template <class T> T *Make(std::unique_ptr<T> &F)
{
    // The unique_ptr keeps ownership, so the plain pointer returned must not be deleted by the
    // caller.
    if (!F)
        F = std::make_unique<T>();
    return F.get();
}

} // namespace

// ---- construction ----

TMpFateFrame::TMpFateFrame() : TVadFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("MpFateFrame"));
    SrcMyData = std::make_unique<TMyData>();
    GvFindBackup.FateDate = std::make_unique<TVadDate>(false, 0.0);
    GvFindBackup.FlowDate = std::make_unique<TVadDate>(false, 0.0);
    BuildWidgets();
    // The runner comes first because the input and canvas objects are built on a reference to it.
    // It also comes after BuildWidgets, whose HtPanel1 receives the script output in ProgEnd.
    VadProg1 = std::make_unique<TVadProg>(MpFateHooks.ProgHost);
    VadProg1->OnProgEnd = [this](TVadProg &) { ProgEnd(); };
    ProgInput1 = std::make_unique<TProgInput>(*VadProg1, DidIriz1);
    ProgInput1->InputShowHideObj_ = DialogPanel;
    ProgCanvas1 = std::make_unique<TProgCanvas>(*VadProg1);
    // A date list left in the temp folder by an earlier run would otherwise make the list button
    // appear for this record.
    DelMpBirList();
}

TMpFateFrame::~TMpFateFrame()
{
    // The callback holds this pointer, so it has to go before the page does. The flag makes sure
    // that a callback installed by another page is left in place.
    if (DidIriz1 && DidIriz1->ForegroundUpdate && FForegroundInstalled)
        DidIriz1->ForegroundUpdate = nullptr;
    // A chart that was detached but not yet freed by the timer is deleted here. A null pointer is
    // fine for delete.
    delete FreeMp;
    // Sub-dialogs first: they may still be laid over the host.
    GvFindFrame.reset();
    MenuFrame.reset();
    ProgListFrame.reset();
    HtmlViewFrame.reset();
    // Canvas and input hold a reference to VadProg1, so they are destroyed before it.
    ProgCanvas1.reset();
    ProgInput1.reset();
    VadProg1.reset();
}

void TMpFateFrame::BuildWidgets()
{
    const TChartTopBar top = AddChartTopBar(this);
    TopToolBar = top.Bar;
    BirButton = new QPushButton(QStringLiteral("生日"), TopToolBar);
    BirButton->setObjectName(QStringLiteral("BirButton"));
    CaptionLabel->setParent(TopToolBar);
    // The filter reports resizes of the caption, because the strip of kind buttons lies over it
    // outside the layout and has to be moved by hand.
    CaptionLabel->installEventFilter(this);
    MpBirListSB = new QToolButton(TopToolBar);
    MpBirListSB->setObjectName(QStringLiteral("MpBirListSB"));
    MpBirListSB->setText(QStringLiteral("☰"));
    MpBirListSB->hide();
    DocButton = new QPushButton(Translate(QStringLiteral("_Doc")), TopToolBar);
    DocButton->setObjectName(QStringLiteral("DocButton"));
    top.BarBox->addWidget(BirButton);
    top.BarBox->addWidget(CaptionLabel, 1);
    top.BarBox->addWidget(MpBirListSB);
    top.BarBox->addWidget(DocButton);
    // The kind buttons sit in a strip over the caption's centre.
    MpButtonScrollBox = new QScrollArea(TopToolBar);
    MpButtonScrollBox->setObjectName(QStringLiteral("MpButtonScrollBox"));
    MpButtonScrollBox->setFrameShape(QFrame::NoFrame);
    MpButtonScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MpButtonScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps its own width instead of shrinking to the scroll box, so CaptionLabelResize
    // can scroll it when the caption is narrower.
    MpButtonScrollBox->setWidgetResizable(false);
    auto *strip = new QWidget();
    auto *stripBox = new QHBoxLayout(strip);
    stripBox->setContentsMargins(0, 0, 0, 0);
    stripBox->setSpacing(0);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    // Module is the value later compared with and stored in NowDidIriz. It also indexes
    // DidIrizData for the button's colour.
    const struct {
        QToolButton **B;
        const char *Name;
        const char16_t *Hint;
        int Module;
    } kinds[] = {{&BgMpSB, "BgMpSB", u"八字", 1}, {&GvMpSB, "GvMpSB", u"紫微", 3}, {&NameMpSB, "NameMpSB", u"命名", 6}};
    for (const auto &k : kinds) {
        auto *b = new QToolButton(strip);
        b->setObjectName(QLatin1String(k.Name));
        b->setToolTip(QString::fromUtf16(k.Hint));
        b->setCheckable(true);
        b->setProperty("module", k.Module);
        // The face shows the first character of the hint, for example 紫 for 紫微.
        b->setIcon(KindIcon(QString::fromUtf16(k.Hint).left(1), DidIrizData[k.Module].Color));
        b->setIconSize(QSize(32, 32));
        b->setFixedSize(48, 44);
        group->addButton(b);
        stripBox->addWidget(b);
        *k.B = b;
        QObject::connect(b, &QToolButton::clicked, this, [this, b] { BgMpSBClick(b); });
    }
    strip->adjustSize();
    MpButtonScrollBox->setWidget(strip);
    MpButtonScrollBox->setFixedHeight(44);
    top.Box->addWidget(TopToolBar);

    const TChartArea area = AddChartArea(DialogPanel, top.Box);
    MpLayout = area.Layout;
    HtPanel1 = area.HtPanel;
    MpLayout->installEventFilter(this);
    // One effect stays installed on MpLayout for the life of the page, and ShowMp merely switches
    // it on or off.
    MpInvertEffect = new TMpInvertEffect(MpLayout);
    MpInvertEffect->setEnabled(false);
    MpLayout->setGraphicsEffect(MpInvertEffect);

    InputNameButton = new QPushButton(QStringLiteral("輸入姓名"), MpLayout);
    InputNameButton->setObjectName(QStringLiteral("InputNameButton"));
    InputNameButton->resize(120, 60);
    InputNameButton->hide();
    InputCompButton = new QPushButton(QStringLiteral("輸入公司"), MpLayout);
    InputCompButton->setObjectName(QStringLiteral("InputCompButton"));
    InputCompButton->resize(120, 60);
    InputCompButton->hide();

    // The memo chooser lies behind the page: only its list is ever seen.
    MemoCB = new QComboBox(DialogPanel);
    MemoCB->setObjectName(QStringLiteral("MemoCB"));
    // The order is a contract: entries 0, 1 and 2 select Memo, Undergo and Note in MemoFrameShow,
    // and the matching columns in MemoFrameClose. Reordering one list alone would save text in the
    // wrong field.
    MemoCB->addItems({QStringLiteral("編輯「備註」內容"), QStringLiteral("編輯「經歷」內容"),
                      QStringLiteral("編輯「記事」內容")});
    MemoCB->setGeometry(0, 48, 190, 24);
    MemoCB->lower();

    DateAdjFrame = new TDateAdjFrame(this);
    DateAdjFrame->setObjectName(QStringLiteral("DateAdjFrame"));
    DateAdjFrame->FOnUpdate = [this](QObject *) { OnDateAdjUpdate(); };
    DateAdjFrame->FOnSrcBir = [this](QObject *) { OnDateAdjSrcBir(); };
    DateAdjFrame->FOnInputDate = [this](QObject *) { BirFrameShow(); };
    DateAdjFrame->hide();
    BgTGFrame = new TBgTGFrame(this);
    BgTGFrame->OnUpdate = [this] { OnBgTGUpdate(); };
    BgTGFrame->hide();
    RemindRectangle = new TMpRemindOverlay(this);
    RemindRectangle->setObjectName(QStringLiteral("RemindRectangle"));
    RemindRectangle->OnClick = [this] { RemindRectangleClick(); };

    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(BirButton, &QPushButton::clicked, this, [this] { BirButtonClick(); });
    QObject::connect(DocButton, &QPushButton::clicked, this, [this] { DocButtonClick(); });
    QObject::connect(MpBirListSB, &QToolButton::clicked, this, [this] { MenuFrameShow(MpBirListSB); });
    QObject::connect(InputNameButton, &QPushButton::clicked, this, [this] { InputNameButtonClick(); });
    QObject::connect(InputCompButton, &QPushButton::clicked, this, [this] { InputCompFrameShow(); });
    // Connected after the items are added. Filling an empty combo box selects its first entry, and
    // that change would otherwise open the memo editor while the page is being built.
    QObject::connect(MemoCB, &QComboBox::currentIndexChanged, this, [this] { MemoCBChange(); });
}

// ---- showing and closing ----

void TMpFateFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    Show_();
}

void TMpFateFrame::Show_()
{
    TDidIriz *r = DidIriz1;
    if (!r || !r->VadFate)
        return;
    r->ForegroundUpdate = [this](QObject *) { ForegroundUpdate(); };
    FForegroundInstalled = true;
    IsShowUseBirDB = true;
    TopToolBar->show();
    BirButton->setVisible(!r->UseBirDB);
    for (QToolButton *b : {BgMpSB, GvMpSB, NameMpSB})
        b->show();
    // These ids are the values stored in LastMp. CreateMp tests those of the first kind as plain
    // numbers 0 to 5, so a change here must be made there too. Ids 6 for the first kind and 4 for
    // the second stand for the user's script.
    mmBgMp = 0, mmBgMpV = 1, mmBgMpHi = 2, mmBgMpFlow = 3, mmBgMpYear60 = 4, mmBgMpSS12 = 5, mmBgUser = 6;
    mmGvMp = 0, mmGvMpFlow = 1, mmGvMp3in1 = 2, mmGvBg5 = 3, mmGvUser = 4;
    HaveGvMp3in1 = true;
    HaveCompany = true;
    // The order matters: StyleKindButtons stores the number of shown buttons, and
    // CaptionLabelResize reads it for the strip's width.
    StyleKindButtons();
    CaptionLabelResize();
    // Snapshot of the record as opened. OnDateAdjSrcBir goes back to it, so it must be taken
    // before the date can be adjusted.
    SrcMyData->Assign(*r->VadFate->MyData);
    // Both are set to -1 here and again in Close, so a choice made during one showing does not
    // carry over to the next.
    r->VadFate->DayMas = -1;
    r->VadFate->BgTG = -1;
    ShowMp();
    RemindShow();
    if (!r->UseBirDB)
        ShowUseBirDB();
    // A date whose type is not Input brings up a notice that the time zone setting is in use.
    if (r->VadFate->MyData->FateDate && r->VadFate->MyData->FateDate->UseDateType() != TUseDateType::Input)
        VadToast(Translate(QStringLiteral("UseTimeZoneOn")) + u'\n' + Translate(QStringLiteral("UseTimeZone1")),
                 ToastRed, this);
}

void TMpFateFrame::Close()
{
    DateAdjFrame->hide();
    BgTGFrame->hide();
    if (DidIriz1 && DidIriz1->VadFate) {
        DidIriz1->VadFate->DayMas = -1;
        DidIriz1->VadFate->BgTG = -1;
    }
    // The list belongs to the record being shown, so it goes when the page closes.
    DelMpBirList();
    if (DidIriz1) {
        if (FForegroundInstalled)
            DidIriz1->ForegroundUpdate = nullptr;
        FForegroundInstalled = false;
        DidIriz1->OpSave();
    }
    TVadFrame::Close();
}

void TMpFateFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    CancelVariantKey(Key);
}

void TMpFateFrame::FrameResize()
{
    TVadFrame::FrameResize();
    // The callouts are hidden rather than moved, because their geometry was worked out from the
    // old size. The pointers are tested because a resize may come before they are made.
    if (DateAdjFrame)
        DateAdjFrame->hide();
    if (BgTGFrame)
        BgTGFrame->hide();
    if (RemindRectangle) {
        RemindRectangle->setGeometry(rect());
        // A running hint is placed again for the same step; RemindPathResize does not change
        // RemindID here.
        if (!RemindRectangle->isHidden())
            RemindPathResize();
    }
}

bool TMpFateFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only reacts to the resize and then passes the event on, so the watched widgets still handle
    // it themselves.
    if (Event->type() == QEvent::Resize) {
        if (Watched == CaptionLabel)
            CaptionLabelResize();
        else if (Watched == MpLayout)
            LayoutOverlays();
    }
    return TVadFrame::eventFilter(Watched, Event);
}

void TMpFateFrame::LayoutOverlays()
{
    // Both buttons share the centre, as SetInputButton shows at most one of them. In a 300 x 400
    // layout the centre is (149, 199), so a 120 x 60 button goes to (89, 169).
    const QPoint c = MpLayout->rect().center();
    for (QPushButton *b : {InputNameButton, InputCompButton})
        b->move(c.x() - b->width() / 2, c.y() - b->height() / 2);
}

void TMpFateFrame::StyleKindButtons()
{
    QList<QToolButton *> shown;
    for (QToolButton *b : {BgMpSB, GvMpSB, NameMpSB})
        if (!b->isHidden())
            shown << b;
    // One button gets the plain look, two get left and right, three get left, middle and right.
    // Hidden buttons are left out, so the ends stay correct whichever are shown.
    for (int i = 0; i < shown.size(); ++i) {
        const char *look = shown.size() == 1          ? "buttonstyle"
                           : i == 0                   ? "segmentedbuttonleft"
                           : i == shown.size() - 1    ? "segmentedbuttonright"
                                                      : "segmentedbuttonmiddle";
        shown[i]->setProperty("styleLookup", QLatin1String(look));
    }
    MpButtonScrollBox->setProperty("tag", int(shown.size()));
    MpButtonScrollBox->widget()->adjustSize();
}

void TMpFateFrame::CaptionLabelResize()
{
    const int count = MpButtonScrollBox->property("tag").toInt();
    if (!DidIriz1 || count == 0)
        return;
    const int bw = BgMpSB->width();
    // The strip is never wider than the caption. Three buttons of 48 need 144; with a caption of
    // 100 the box is 100 wide and the rest is reached by scrolling.
    const int w = std::min(CaptionLabel->width(), bw * count);
    const QRect cr = CaptionLabel->geometry();
    MpButtonScrollBox->setGeometry(cr.center().x() - w / 2, (TopToolBar->height() - 44) / 2, w, 44);
    MpButtonScrollBox->raise();
    QToolButton *cur = BgMpSB;
    if (DidIriz1->NowDidIriz == 3 && !GvMpSB->isHidden())
        cur = GvMpSB;
    else if (DidIriz1->NowDidIriz == 6 && !NameMpSB->isHidden())
        cur = NameMpSB;
    // Scrolls just far enough to show the current button whole. With a box of 100 the third button
    // ends at 144, which gives 44. The first ends at 48, which gives -52 and is raised to 0.
    MpButtonScrollBox->horizontalScrollBar()->setValue(std::max(cur->geometry().right() + 1 - w, 0));
}

int TMpFateFrame::Kind() const
{
    const int m = DidIriz1 ? DidIriz1->NowDidIriz : 1;
    // Modes other than 3 and 6 are charted as kind 1, and so is a missing record.
    return m == 3 || m == 6 ? m : 1;
}

void TMpFateFrame::SaveLastMp(int Kind1, int Id)
{
    if (TSysOp *op = Op()) {
        op->LastMp[Kind1] = Id;
        op->OpSave();
    }
}

// ---- the chart ----

TVadControl *TMpFateFrame::CreateMp()
{
    TDidIriz *r = DidIriz1;
    TSysOp *op = Op();
    const int kind = Kind();
    // The returned control has no parent yet, and ReplaceMp attaches it. A null result is not an
    // error: it tells ReplaceMp to show script output.
    int id = op->LastMp[kind];
    const auto dateTap = [this](QObject *) { OnVadMpDateBirClick(); };
    if (kind == 1) {
        // setChecked does not emit clicked, so marking the button here does not run BgMpSBClick
        // again.
        BgMpSB->setChecked(true);
        switch (id) {
        case 0:
        case 1: {
            TVadMpBg *c = id == 0 ? new TVadMpBg(nullptr, r) : new TVadMpBgV(nullptr, r);
            c->SetOnVadMpDateBirClick(dateTap);
            c->SetOnVadMpBgDayWonClick([this](QObject *) { OnVadMpBgDayWonClick(); });
            c->SetOnVadMpBgBigsClick([this](QObject *) { OnVadMpBgBigsClick(); });
            return c;
        }
        case 2: {
            auto *c = new TVadMpBgHi(nullptr, r);
            c->SetOnVadMpDateBirClick(dateTap);
            c->Today();
            return c;
        }
        case 3: {
            auto *c = new TVadMpBgFlow(nullptr, r);
            c->SetOnVadMpDateBirClick(dateTap);
            c->Today();
            return c;
        }
        case 4: return new TVadMpBgYear60(nullptr, r);
        case 5: return new TVadMpBgSS12(nullptr, r);
        // The user's script, id 6, ends up here, and so does a stored id that matches no chart.
        default: return nullptr;
        }
    }
    if (kind == 3) {
        GvMpSB->setChecked(true);
        // The flow variant is refused while UseFG is set. The stored variant is changed along with
        // id, so the message does not come back at each redraw.
        if (id == mmGvMpFlow && r->VadFate->MyData->UseFG) {
            MessageBoxShow(QStringLiteral("UseFGNoFlow"));
            op->LastMp[3] = id = mmGvMp;
        }
        if (id == mmGvUser)
            return nullptr;
        auto *c = new TVadMpGv(nullptr, r);
        if (id == mmGvMp) {
            c->GvMpType = TGvMpType::Main;
            // The main variant recalculates before it is shown; the other variants draw from the
            // values at hand.
            r->AccFate();
        } else if (id == mmGvMpFlow) {
            c->GvMpFlow = true;
            c->SetFlowShow();
        } else if (id == mmGvMp3in1) {
            c->GvMp3in1 = true;
        } else if (id == mmGvBg5) {
            c->GvBg5 = true;
        }
        // Tag starts from the state of the top bar, 0 when hidden and 1 when shown. OnVadMpGvClick
        // then flips it with each tap on the chart.
        c->Tag = TopToolBar->isHidden() ? 0 : 1;
        QObject::connect(c, &TVadTouchPaint::OnSelClick, this, [this](QObject *S) { OnVadMpGvClick(S); });
        return c;
    }
    NameMpSB->setChecked(true);
    if (id == mmNameUser)
        return nullptr;
    auto *c = new TVadMpName(nullptr, r);
    // A stored id outside 0 to 3 is brought to the nearest end, so it still converts to a chart
    // type.
    c->NameMpType = TNameMpType(std::clamp(id, 0, 3));
    QObject::connect(c, &TVadTouchPaint::OnSelClick, this, [this](QObject *S) { OnVadMpNameClick(S); });
    return c;
}

void TMpFateFrame::ReplaceMp(TVadControl *Mp)
{
    NowMp = Mp;
    if (Mp) {
        HtPanel1->hide();
        AttachChart(MpLayout, Mp);
        // The new chart is attached above what was already there, so the input buttons are lifted
        // over it again.
        InputNameButton->raise();
        InputCompButton->raise();
    } else {
        HtPanel1->show();
        const int m = DidIriz1->NowDidIriz;
        // An existing script file is run at once. Otherwise the script list opens so that one can
        // be picked.
        if (QFile::exists(Op()->UserMp[m]))
            MpProgRun();
        else
            ProgListFrameShow(1);
    }
}

void TMpFateFrame::ShowMp()
{
    if (!DidIriz1 || !DidIriz1->VadFate || !Op())
        return;
    ShowMpBirList();
    InputNameButton->hide();
    InputCompButton->hide();
    const int kind = Kind();
    // For kind 3 with HourGood set the Doc button is hidden. The right margin then grows by the
    // button's width, so the caption and the strip over it keep about the same place.
    const bool noHour = kind == 3 && DidIriz1->VadFate->MyData->HourGood;
    DocButton->setVisible(!noHour);
    TopToolBar->layout()->setContentsMargins(4, 2, noHour ? 4 + DocButton->sizeHint().width() : 4, 2);
    // Detach the shown control now; free it on the timer, after this event.
    MpInvertEffect->setEnabled(false);
    FreeChartLater(DetachChart(MpLayout, NowMp), FreeMp, FreeMpTimer, this);
    ReplaceMp(CreateMp());
    if (kind == 6)
        SetInputButton();
    // The effect was off during the exchange and comes back only when the colour mode is 1.
    MpInvertEffect->setEnabled(Op()->NowMpColorMode() == 1);
    AniIndicatorHide();
}

void TMpFateFrame::UpdateMp()
{
    // A script chart has no control to refresh, so the script is run again to produce a new page.
    if (NowMp)
        NowMp->ShowUpdate();
    else
        MpProgRun();
}

void TMpFateFrame::ForegroundUpdate()
{
    UpdateMp();
}

void TMpFateFrame::MpProgRun()
{
    RunUserChart(*VadProg1, DidIriz1 ? DidIriz1->NowDidIriz : -1, ProgCaption, ProgPageName);
}

void TMpFateFrame::ProgRun(const QString &Caption, const QString &Name)
{
    // One runner serves both charts and reports, so a request made while a script is still running
    // is dropped.
    if (!VadProg1->ProgStop)
        return;
    // The caption must be set before the run, because ProgEnd uses it to decide where the result
    // goes. For BgInfo the script is BgInfo.prg and the page is BgInfo.htm.
    ProgCaption = Caption;
    ProgPageName = Name + QStringLiteral(".htm");
    if (VadProg1->LoadFromFile(ScriptFolder(0) + u'/' + Name + QStringLiteral(".prg"), false))
        VadProg1->ProgRun(true, TempFolder(), ProgPageName);
}

void TMpFateFrame::ProgEnd()
{
    // An empty caption means that the script is the chart itself and fills the page's panel. A
    // caption means a report, which is shown in the HTML dialog.
    if (ProgCaption.isEmpty()) {
        HtPanel1->setHtml(VadProg1->DocResult);
        return;
    }
    ShowChartReport(HtmlViewFrame, DialogPanel, ProgCaption, ProgPageName, VadProg1->DocResult);
}

QImage TMpFateFrame::GetMpBitmap()
{
    QWidget *src = !HtPanel1->isHidden() ? static_cast<QWidget *>(HtPanel1) : NowMp;
    if (!src || !Op())
        return QImage();
    return ChartPicture(src, src == HtPanel1, *Op());
}

void TMpFateFrame::SaveMp(bool SaveAs)
{
    SaveChartPicture(GetMpBitmap(), SaveAs, AskSaveFile, this, MessageBoxFrame);
}

void TMpFateFrame::PrintMp()
{
    AskPrintChart(MessageDlgFrame, [this] {
        // An empty picture and a failed print are told apart: the first shows a fixed message, the
        // second the reason that PrintImage wrote into why.
        const QImage img = GetMpBitmap();
        QString why;
        if (img.isNull())
            MessageBoxShow(QStringLiteral("CaptureErr"));
        else if (!PrintImage(img, &why))
            ShowChartWords(MessageBoxFrame, why);
    });
}

void TMpFateFrame::BgMpSBClick(QToolButton *Sender)
{
    if (!DidIriz1)
        return;
    const int m = Sender->property("module").toInt();
    // A click on the kind already shown opens its menu of variants. A click on another kind
    // switches to it with the variant last used there.
    if (m == DidIriz1->NowDidIriz) {
        MenuFrameShow(Sender);
        return;
    }
    DidIriz1->NowDidIriz = m;
    ShowMp();
}

void TMpFateFrame::SetInputButton()
{
    // The cast gives null for other charts and for script output, and then both buttons stay as
    // ShowMp left them, hidden.
    auto *c = qobject_cast<TVadMpName *>(NowMp);
    if (!c)
        return;
    const bool name = Kind() == 6;
    const TVadFate &f = *DidIriz1->VadFate;
    // Each button appears only while its own layout is empty, NameAll or CompAll being 0, and only
    // on the matching chart type.
    InputNameButton->setVisible(name && c->NameMpType != TNameMpType::Comp && f.NameLayout.NameAll == 0);
    InputCompButton->setVisible(name && c->NameMpType == TNameMpType::Comp && f.CompLayout.CompAll == 0);
    LayoutOverlays();
}

// ---- taps ----

void TMpFateFrame::OnVadMpDateBirClick()
{
    ProgRun(Translate(QStringLiteral("BgInfo")), QStringLiteral("BgInfo"));
}

void TMpFateFrame::OnVadMpBgDayWonClick()
{
    ProgRun(Translate(QStringLiteral("BgTgVal")), QStringLiteral("BgTgVal"));
}

void TMpFateFrame::OnVadMpBgBigsClick()
{
    // This runs from a tap inside the very chart that ShowMp replaces. It works because ShowMp
    // detaches the old control and leaves the freeing to a timer.
    Op()->LastMp[1] = mmBgMpHi;
    ShowMp();
}

void TMpFateFrame::OnVadMpGvClick(QObject *Sender)
{
    auto *c = qobject_cast<TVadMpGv *>(Sender);
    if (!c)
        return;
    if (c->SelTag == 13) {
        OnVadMpDateBirClick();
        return;
    }
    // Outside the flow variant, a tap with CenterGon at -12 also shows or hides the top bar, which
    // gives the chart more room. Tag is flipped in either case.
    if (!c->GvMpFlow && c->CenterGon == -12)
        TopToolBar->setVisible(TopToolBar->isHidden());
    c->Tag = c->Tag == 0 ? 1 : 0;
    c->ShowUpdate();
}

void TMpFateFrame::OnVadMpNameClick(QObject *Sender)
{
    auto *c = qobject_cast<TVadMpName *>(Sender);
    if (!c)
        return;
    if (c->SelTag == 0) {
        OnVadMpDateBirClick();
    } else if (c->SelTag == 1) {
        // The control has changed its own type, so the type is stored for the next CreateMp. The
        // buttons are set again because they depend on it.
        Op()->LastMp[6] = int(c->NameMpType);
        SetInputButton();
    }
}

// ---- inputs ----

void TMpFateFrame::BirListChanged()
{
    if (MpFateHooks.UpdateBirList)
        MpFateHooks.UpdateBirList();
}

void TMpFateFrame::InputNameButtonClick()
{
    QString text;
    bool ok;
    if (AskName)
        ok = AskName(text);
    else
        ok = RunInputQuery(Translate(QStringLiteral("InputName")), text);
    text = text.trimmed();
    // A name of blanks only is trimmed to nothing and treated like a cancel, so the old name is
    // kept.
    if (!ok || text.isEmpty())
        return;
    TMyData &my = *My();
    // The record takes the name before the database write. If the write fails a message appears,
    // and the chart still uses the new name.
    my.NameSrc = text;
    try {
        DidIriz1->MyDataToDB_Name(my);
        if (DidIriz1->UseBirDB)
            Op()->LastBirModify = true;
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
    }
    // The layout must be worked out from the new name before ShowMp draws it and SetInputButton
    // tests NameAll. Variant 0 is then chosen for kind 6.
    DidIriz1->AccName();
    Op()->LastMp[6] = 0;
    ShowMp();
    BirListChanged();
}

void TMpFateFrame::InputCompFrameShow()
{
    TInputCompFrame *f = Make(InputCompFrame);
    const TMyData &my = *My();
    // The dialog is reused, so both fields are filled from the record at each opening and text
    // from a cancelled edit does not return.
    f->CompanyEdit->setText(my.CompanySrc);
    f->CompanySubEdit->setText(my.CompanySubSrc);
    f->ShowFrame([this](TVadFrame *) { InputCompFrameClose(); });
}

void TMpFateFrame::InputCompFrameClose()
{
    TInputCompFrame *f = InputCompFrame.get();
    f->DetachLater();
    if (f->ModalResult != mrOk)
        return;
    TMyData &my = *My();
    const QString comp = f->CompanyEdit->text(), sub = f->CompanySubEdit->text();
    // Writing and recalculating are skipped when neither text changed. An OK still switches to
    // variant 3 below, even without a change.
    if (comp != my.CompanySrc || sub != my.CompanySubSrc) {
        my.CompanySrc = comp;
        my.CompanySubSrc = sub;
        try {
            DidIriz1->MyDataToDB_Company(my);
            if (DidIriz1->UseBirDB)
                Op()->LastBirModify = true;
        } catch (const EVadError &) {
            MessageBoxShow(QStringLiteral("DBSaveError"));
        }
        DidIriz1->AccComp();
    }
    Op()->LastMp[6] = 3;
    ShowMp();
}

void TMpFateFrame::BirButtonClick()
{
    BirFrameShow();
}

void TMpFateFrame::BirFrameShow()
{
    if (!MpFateHooks.BirFrameShow)
        return;
    MpFateHooks.BirFrameShow(BirFrame, Translate(QStringLiteral("BirEdit")), [this](TVadFrame *) { BirFrameClose(); });
}

void TMpFateFrame::BirFrameClose()
{
    if (!BirFrame)
        return;
    BirFrame->DetachLater();
    // An OK recalculates and redraws. The buttons are then set in either case, since a refreshed
    // chart does not go through ShowMp, where they are otherwise updated.
    if (BirFrame->ModalResult == mrOk)
        OnDateAdjUpdate();
    SetInputButton();
}

void TMpFateFrame::ShowUseBirDB()
{
    if (!IsShowUseBirDB)
        return;
    // Cleared at the first try, so the birth editor is offered at most once for each Show_.
    IsShowUseBirDB = false;
    if (GvFindType != 0)
        return;
    const int m = DidIriz1->NowDidIriz;
    const bool hints = m >= 0 && m < DidIrizCount && Op()->Remind[m];
    // While hints are due the editor is not opened over them. RemindRectangleClick presses this
    // button itself when the last hint is done.
    if (!BirButton->isHidden() && !hints)
        BirButton->click();
}

// ---- date-adjust callout, saving ----

void TMpFateFrame::ShowDateAdjFrame(bool Show)
{
    TMyData &my = *My();
    // The callout works directly on the record's date, not on a copy, so each adjustment is
    // already in the record when OnDateAdjUpdate runs. The pointer is set again at each call.
    DateAdjFrame->VadDate_ = my.FateDate.get();
    // A record taken from the database, outside a search, can be saved again or returned to its
    // opened state. Anything else can only be saved as a new entry in a chosen group.
    const bool fromDB = DidIriz1->UseBirDB && GvFindType == 0;
    const bool hours = !fromDB || !my.HourGood;
    DateAdjFrame->IncHourSB->setVisible(hours);
    DateAdjFrame->DecHourSB->setVisible(hours);
    DateAdjFrame->SaveSB->setText(Translate(fromDB ? QStringLiteral("BirResave") : QStringLiteral("BirSave")));
    DateAdjFrame->SaveSB->show();
    DateAdjFrame->SrcBirSB->setVisible(fromDB);
    // The same button serves both cases, so its handler is exchanged here together with its label.
    if (fromDB)
        DateAdjFrame->FOnSave = [this](QObject *) { OnDateAdjSave(); };
    else
        DateAdjFrame->FOnSave = [this](QObject *) { OnDateNewSave(); };
    // The callout lies along the chart's bottom edge.
    const QRectF band = ChartCalloutBand(this, NowMp ? static_cast<const QWidget *>(NowMp) : HtPanel1);
    DateAdjFrame->setGeometry(0, 0, width(), int(band.bottom()));
    DateAdjFrame->setVisible(Show);
    if (Show)
        DateAdjFrame->raise();
}

void TMpFateFrame::OnDateAdjUpdate()
{
    // The date has changed under the chart, so the values are worked out again before the redraw.
    // With script output showing, the whole chart is rebuilt.
    DidIriz1->AccFate();
    if (NowMp)
        NowMp->ShowUpdate();
    else
        ShowMp();
}

void TMpFateFrame::OnDateAdjSrcBir()
{
    // Goes back to the record as opened, or as last saved by OnDateAdjSave, which moves the
    // snapshot forward.
    My()->Assign(*SrcMyData);
    VadToast(Translate(QStringLiteral("SrcBirthday")), ToastNoteColor, this);
    OnDateAdjUpdate();
}

bool TMpFateFrame::Ask(const QString &Key)
{
    const QString text = Translate(Key);
    // A set Confirm answers in place of the message box; otherwise only Yes counts as agreement.
    if (Confirm)
        return Confirm(text);
    return RunMessageDlg(text, TMsgDlgButtons(TMsgDlgBtn::mbYes) | TMsgDlgBtn::mbNo) == mrYes;
}

void TMpFateFrame::OnDateAdjSave()
{
    if (!Ask(QStringLiteral("BirResaveDlg")))
        return;
    BirListChanged();
    TMyData &my = *My();
    try {
        DidIriz1->VadDB->MyDataToDB(my, false, my.Group);
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
        return;
    }
    Op()->LastBirModify = true;
    // A failed write has returned above, so the snapshot always matches what was last stored.
    SrcMyData->Assign(my);
    VadToast(Translate(QStringLiteral("BirResaveOk")), ToastRed, this);
}

void TMpFateFrame::OnDateNewSave()
{
    if (!Ask(QStringLiteral("BirNewDlg")))
        return;
    BirListChanged();
    // Nothing is stored yet: the group has to be picked first, and TreeFrameClose does the
    // writing.
    TreeFrameShow();
}

void TMpFateFrame::TreeFrameShow()
{
    TTreeFrame *t = Make(TreeFrame);
    // The tree is kept between showings, so it is emptied before the groups are loaded or they
    // would be listed twice.
    t->TreeView1->clear();
    if (MpFateHooks.LoadBirGroups)
        MpFateHooks.LoadBirGroups(t->TreeView1);
    DialogPanel->hide();
    t->ShowFrame(Translate(QStringLiteral("SelBirGroup")), [this](TVadFrame *) { TreeFrameClose(); }, false);
}

void TMpFateFrame::TreeFrameClose()
{
    TTreeFrame *t = TreeFrame.get();
    DialogPanel->show();
    t->DetachLater();
    if (t->ModalResult != mrOk)
        return;
    auto *item = dynamic_cast<TVadTreeViewItem *>(t->TreeView1->currentItem());
    // With no selection, or an item of another type, the cast gives null and the group becomes 0.
    // That is refused below, so item is never null where its text is used at the end.
    const int group = item ? item->Tag : 0;
    if (group <= 0) {
        VadToast(Translate(QStringLiteral("NoSelBirGroup")), ToastNoteColor, this);
        return;
    }
    try {
        DidIriz1->VadDB->MyDataToDB(*My(), true, group);
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
        return;
    }
    Op()->LastBirModify = true;
    VadToast(VadFormat(Translate(QStringLiteral("BirAddOk")), {item->text(0)}), ToastRed, this);
}

// ---- stem highlight ----

void TMpFateFrame::ShowBgTGFrame(bool Show)
{
    ShowBgTG(BgTGFrame, this, NowMp ? static_cast<const QWidget *>(NowMp) : HtPanel1, Show);
}

void TMpFateFrame::OnBgTGUpdate()
{
    DidIriz1->AccFate();
    if (NowMp)
        NowMp->ShowUpdate();
    else
        ShowMp();
}

// ---- date list ----

QString TMpFateFrame::MpBirListPathFile() const
{
    return HeldPath(TempFolder(), QStringLiteral("MpBirList.dat"));
}

void TMpFateFrame::ShowMpBirList()
{
    // A link or a pipe at the name is no list a script left, nor another user's file.
    MpBirListSB->setVisible(TFolderFile(TempFolder(), QStringLiteral("MpBirList.dat"), TTrust::OwnFile).IsOpen());
}

void TMpFateFrame::DelMpBirList()
{
    ::unlinkat(TempFolder().Fd(), "MpBirList.dat", 0);
}

bool TMpFateFrame::ReadMpBirList(const QString &FileName, std::vector<double> &Dates, QStringList &Captions)
{
    // Dates and Captions are filled in step and keep equal length. The line "45000.5,Trip" gives
    // 45000.5 and "Trip", "45000.5" gives an empty caption, and "abc,x" gives the present moment
    // and "x".
    Dates.clear();
    Captions.clear();
    QFile f;
    if (!OpenFileNoFollow(FileName, TTrust::OwnFile).OpenQFile(f))
        return false;
    // Enough for the line bound; a longer file is cut there.
    const QByteArray data = f.read(4 << 20);
    // A byte order mark decides the encoding; without one the text is read as UTF-8. A mark that
    // is left in the decoded text is removed, or the first number would not parse.
    const auto bom = QStringConverter::encodingForData(data);
    QStringDecoder dec(bom.value_or(QStringConverter::Utf8), QStringConverter::Flag::Default);
    QString text = dec.decode(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pair \r\n is tried first, so it counts as one break and does not leave an empty line
    // between rows.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size() && int(Dates.size()) < MpBirListMax; ++i) {
        const QString &s = lines[i];
        // Only an empty last line is dropped. An empty line further up still becomes a row, so row
        // numbers keep matching line numbers.
        if (s.isEmpty() && i == lines.size() - 1)
            break; // the final line break
        // The line is split at the first comma only, so a caption may hold commas: "45000,a,b"
        // gives the caption "a,b".
        const int comma = s.indexOf(u',');
        bool ok = false;
        const double d = (comma >= 0 ? s.left(comma) : s).trimmed().toDouble(&ok);
        Dates.push_back(ok && std::isfinite(d) ? d : VadNow());
        Captions << (comma >= 0 ? s.mid(comma + 1) : QString());
    }
    return true;
}

int TMpFateFrame::MpBirListCheckRow(const std::vector<double> &Dates, double D)
{
    // Compares with a tolerance, as the values are doubles that may have passed through text. For
    // 100.0, 200.0 and 100.00005 with D = 100 the rows 0 and 2 match and 2 is returned; -1 means
    // no match.
    int row = -1;
    for (int i = 0; i < int(Dates.size()); ++i)
        if (std::fabs(Dates[i] - D) <= 0.0001)
            row = i; // the last one wins
    return row;
}

// ---- memos ----

void TMpFateFrame::MemoMenuShow()
{
    NowEdit = true;
    // Clearing the index lets the same entry be chosen twice running, since the signal is sent
    // only on a change. NowEdit keeps this clearing from being taken for a choice.
    MemoCB->setCurrentIndex(-1);
    NowEdit = false;
    MemoCB->view()->setMinimumWidth(int(190 * (Op() ? Op()->FontScale : 1.0f)));
    MemoCB->setFocus();
    MemoCB->showPopup();
}

void TMpFateFrame::MemoCBChange()
{
    if (NowEdit || MemoCB->currentIndex() < 0)
        return;
    MemoFrameShow(MemoCB->currentIndex());
}

void TMpFateFrame::MemoFrameShow(int i)
{
    static const char *keys[3] = {"Memo", "Undergo", "Note"};
    TMemoFrame *f = Make(MemoFrame);
    // The index travels with the dialog, so MemoFrameClose knows which list and column to write.
    f->Tag = i;
    const TMyData &my = *My();
    const QStringList &list = i == 0 ? my.Memo : i == 1 ? my.Undergo : my.Note;
    f->ShowFrame(Translate(QLatin1String(keys[i])), [this](TVadFrame *) { MemoFrameClose(); }, Op()->IsHtmlEdit(),
                 list.join(u'\n'));
}

void TMpFateFrame::MemoFrameClose()
{
    TMemoFrame *f = MemoFrame.get();
    f->DetachLater();
    if (f->ModalResult != mrOk)
        return;
    static const char *columns[3] = {"tMemo", "tUndergo", "tNote"};
    const int i = std::clamp(f->Tag, 0, 2);
    TMyData &my = *My();
    QStringList &list = i == 0 ? my.Memo : i == 1 ? my.Undergo : my.Note;
    const QString text = MemoText(*f);
    // Reverses the join made at opening. An emptied memo becomes a list with one empty line, not
    // an empty list.
    list = text.split(u'\n');
    try {
        // The list in memory is already replaced at this point, so after a failed write the edit
        // is still there for this session.
        WriteMemo(QStringLiteral("Bir"), QLatin1String(columns[i]), text, my.Key);
        if (DidIriz1->UseBirDB)
            Op()->LastBirModify = true;
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
    }
}

// ---- messages ----

void TMpFateFrame::MessageBoxShow(const QString &Key)
{
    ShowChartMessage(MessageBoxFrame, Key);
}

// ---- hints ----

void TMpFateFrame::RemindShow()
{
    const int m = DidIriz1->NowDidIriz;
    if (m < 0 || m >= DidIrizCount || !Op()->Remind[m])
        return;
    // Show_ has already tested the record before it calls this. The overlay is started first, then
    // the step is set to 0 and placed.
    StartRemind(RemindRectangle, rect());
    RemindID = 0;
    RemindPathResize();
}

void TMpFateFrame::RemindPathResize()
{
    const int m = DidIriz1 ? DidIriz1->NowDidIriz : 0;
    if (m < 0 || m >= DidIrizCount || RemindID > DidIrizData[m].RemindCount)
        return;
    const float h = TopToolBar->height();
    const float radius = 0.15f * h, font = 0.6f * h;
    const QRectF layout(MpLayout->mapTo(this, QPoint(0, 0)), QSizeF(MpLayout->size()));
    // Step 0 points at the strip of kind buttons. Each later step uses one target: in mode 3 the
    // top left quarter by quarter cell, 100 x 100 in a 400 x 400 layout, and in other modes the
    // chart drawn in by a tenth of its width.
    if (RemindID == 0) {
        const QRectF strip(MpButtonScrollBox->mapTo(this, QPoint(0, 0)), QSizeF(MpButtonScrollBox->size()));
        RemindRectangle->SetStep(strip, false, radius, Translate(QStringLiteral("RemindMpMenu")), font,
                                 TMpRemindOverlay::TLabelPos::Under);
    } else if (m == 3) {
        const QRectF cell(layout.topLeft(), QSizeF(layout.width() / 4, layout.height() / 4));
        RemindRectangle->SetStep(cell, false, radius, Translate(QStringLiteral("RemindGon1")), font,
                                 TMpRemindOverlay::TLabelPos::BelowRight);
    } else {
        const double d = layout.width() * 0.1;
        RemindRectangle->SetStep(layout.adjusted(d, d, -d, -d), true, radius, Translate(QStringLiteral("RemindMp")),
                                 font, TMpRemindOverlay::TLabelPos::Above);
    }
}

void TMpFateFrame::RemindRectangleClick()
{
    const int m = DidIriz1->NowDidIriz;
    // With RemindCount 1 the first tap shows step 1, and the second makes RemindID 2 and ends the
    // hints.
    ++RemindID;
    if (m >= 0 && m < DidIrizCount && RemindID <= DidIrizData[m].RemindCount) {
        RemindPathResize();
        return;
    }
    RemindRectangle->hide();
    RemindRectangle->Stop();
    if (m >= 0 && m < DidIrizCount)
        Op()->Remind[m] = false;
    // The birth editor that ShowUseBirDB held back opens now, after the overlay is gone. A hidden
    // button means a record from the database, which needs no input.
    if (!BirButton->isHidden())
        BirButton->click();
    Op()->OpSave();
}

/*
 * Puts up the almanac menu: a strip for the engine's date and a list of actions under two headers.
 * A click on a list item reads the entry number stored in it and calls the matching show method,
 * which creates the target screen on first use and hands it a close callback. Apart from date
 * input, which lies over the menu, a screen that opens hides DialogPanel, and its close callback
 * shows the panel again and detaches the screen. The strip, the month calendar and the date input
 * all work on the date SeldayDate returns, so the strip is redrawn after a change made elsewhere.
 */
#include "almanac/screens/MenuA08Frame.h"

#include "almanac/dates/InputDateFrame.h"
#include "almanac/screens/MonthFrame.h"
#include "almanac/screens/ScreenEffects.h"
#include "almanac/screens/SeldayFindFrame.h"
#include "almanac/screens/SeldayFrame.h"
#include "almanac/screens/SeldayOpFrame.h"
#include "calendar/Date.h"
#include "charts/calendar/DateLayout.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/selday/FateSelday.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncC2C.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/FrameworkAdd.h"

#include <QtCore/QEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <array>

// The plain page of the almanac options, made on first use, until the
// program sets an options screen of its own.
TMenuA08SysOpShow MenuA08SysOpShow = [](std::unique_ptr<TVadFrame> &Frame, const QString &Caption, int,
                                        const QString &Descriptor, const TVadFrame::TNotify &DoClose) {
    if (!DidIriz1 || !DidIriz1->VadSelday)
        return;
    if (!Frame)
        Frame = std::make_unique<TSeldayOpFrame>(DidIriz1->VadSelday.get());
    // Frame is held by its base type, so the cast holds only as long as this function is the one
    // that filled it. A replacement handler must make and cast its own type.
    static_cast<TSeldayOpFrame *>(Frame.get())->ShowFrame(Caption, Descriptor, DoClose);
};

namespace {
// Indexed by the entry numbers of TMenuA08Entry, as is the image table below, so the three must
// keep one order. Entry 4, MenuA08Today, gives the text "MenuToday" and image index 1.
constexpr std::array<const char *, MenuA08EntryCount> kMenuText = {
    "MenuMonth", "MenuSelday", "MenuFindSelday", "MenuSeldayProg", "MenuToday", "MenuInputDate", "MenuSysOp"};
constexpr std::array<int, MenuA08EntryCount> kMenuImageIndex = {0, 3, 5, 4, 1, 2, 7};
// Share of the frame's width given to the list when the frame is wider than tall: a width of 1000
// gives a list of 300.
constexpr double kMenuLandscapeShare = 0.3;
constexpr int kMenuShadowWidth = 10;

// The option lines: key, icon, caption, choices ("-" makes a header).
constexpr const char *kMenuOptionLines[] = {
    "-,,預設（默認）",
    "Def.Selday,Refresh,恢復「擇日」預設（默認）參數",
    "MpOpSectName,TG,參數名稱",
    "-,,擇日",
    "UseKaiShiZT,TG,開市周堂,不用,使用",
    "-,,顯示",
    "DivinMode,TG,六十四卦模式,玄空卦,河洛卦",
    "-,,曆法",
    "SeldayHourMode,Time,擇日子時排法,分早晚子,晚子算隔天",
    "SeldayBookMode,TG,通書,內定通書,第二通書",
};

// "BackRed": a dark red tile with a faint lattice.
QImage menuBackRed()
{
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x8B, 0x10, 0x10));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB0, 0x30, 0x20), 2));
    p.drawRect(QRectF(8, 8, 48, 48));
    // The four short lines run from the square to the middle of the tile's edges, at 32 of 64, so
    // they meet the lines of the neighbouring tiles when the picture is repeated.
    p.drawLine(QPointF(32, 0), QPointF(32, 8));
    p.drawLine(QPointF(32, 56), QPointF(32, 64));
    p.drawLine(QPointF(0, 32), QPointF(8, 32));
    p.drawLine(QPointF(56, 32), QPointF(64, 32));
    p.setPen(QPen(QColor(0xD4, 0xA0, 0x40, 90), 1.5));
    p.drawEllipse(QPointF(32, 32), 10, 10);
    return img;
}

// "ShadowLeft": transparent on the left, darkening to the right edge.
QImage menuShadowLeft()
{
    // One pixel high is enough, as the gradient runs across and the label that shows it scales its
    // contents to full height.
    QImage img(kMenuShadowWidth, 1, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QLinearGradient g(0, 0, kMenuShadowWidth, 0);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 110));
    p.fillRect(img.rect(), g);
    return img;
}

// The list's item pictures: a numbered disc per image index.
QIcon menuIcon(int Index)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Spreads the hues 45 degrees apart: image index 7 gives 315. The remainder keeps larger
    // indexes inside the 0 to 359 that fromHsv accepts.
    p.setBrush(QColor::fromHsv((Index * 45) % 360, 160, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    return QIcon(pm);
}

// Null without a root object or without settings, so callers test the result and fall back to
// defaults.
TSysOp *menuSysOp()
{
    return DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
}
}

QString MenuA08OptionText()
{
    QStringList lines;
    for (const char *l : kMenuOptionLines)
        lines << QString::fromUtf8(l);
    return ConvertC2C(lines.join(QStringLiteral("\r\n")));
}

TMenuA08Frame::TMenuA08Frame() : TVadFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("MenuA08Frame"));
    FrameShowData = TFrameShowData::Create(TFrameShowType::Margin, 320, 455, 0);
    DialogPanel->setProperty("StyleLookup", QStringLiteral("backgroundstyle"));
    auto *box = new QVBoxLayout(DialogPanel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    TopToolBar = new QWidget(DialogPanel);
    TopToolBar->setObjectName(QStringLiteral("TopToolBar"));
    TopToolBar->setFixedHeight(48);
    auto *bar = new QHBoxLayout(TopToolBar);
    // The right margin equals the 48 pixel back button on the left, which keeps the caption
    // centred on the whole bar.
    bar->setContentsMargins(0, 0, 48, 0);
    bar->setSpacing(0);
    CancelButton = new QPushButton(QStringLiteral("❮"), TopToolBar);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(48, 48);
    CaptionLabel->setParent(TopToolBar);
    CaptionLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(CancelButton);
    bar->addWidget(CaptionLabel, 1);
    box->addWidget(TopToolBar);

    // The list and the main layout are placed by hand (see FrameResize).
    auto *body = new QWidget(DialogPanel);
    FBody = body;
    body->setObjectName(QStringLiteral("MenuBody"));
    box->addWidget(body, 1);

    MainLayout = new QWidget(body);
    MainLayout->setObjectName(QStringLiteral("MainLayout"));
    BackImage = new QLabel(MainLayout);
    BackImage->setObjectName(QStringLiteral("BackImage"));
    BackImage->hide();
    // The shadow belongs to the body and not to MainLayout: it lies just left of MainLayout's
    // edge, where a child of MainLayout would be clipped away.
    ShadowImage = new QLabel(body);
    ShadowImage->setObjectName(QStringLiteral("ShadowImage"));
    ShadowImage->setScaledContents(true);
    ShadowImage->setPixmap(QPixmap::fromImage(menuShadowLeft()));

    MenuListView = new QListWidget(body);
    MenuListView->setObjectName(QStringLiteral("MenuListView"));
    MenuListView->setIconSize(QSize(24, 24));
    QObject::connect(MenuListView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *Item) { MenuListViewItemClick(Item); });

    // Built without a parent and then put into MainLayout by SetDateParent; the destructor deletes
    // it by hand.
    VadDateLayout = new TVadDateLayout(nullptr, DidIriz1);
    VadDateLayout->SetDateParent(MainLayout, SeldayDate());
    VadDateLayout->OnClick = [this](QObject *) { VadDateLayoutClick(); };
    // setGraphicsEffect hands the effect to the strip, so this pointer is good for as long as the
    // strip lives and must not be deleted separately.
    MpInvertEffect = new TMpInvertEffect(VadDateLayout);
    MpInvertEffect->setEnabled(false);
    VadDateLayout->setGraphicsEffect(MpInvertEffect);

    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    body->installEventFilter(this);
    if (VadLang)
        VadLang->Translate(this);
    // Takes the stored time zone choice into the global; without settings the global keeps the
    // value it has.
    if (const TSysOp *op = menuSysOp())
        GlobeUseTimeZone = op->LastUseTimeZone != 0;
}

TMenuA08Frame::~TMenuA08Frame()
{
    // The close callbacks capture this menu, and the screens are destroyed as members after this
    // body has run. Clearing the callbacks first means a late close can't call into a menu that is
    // half gone.
    for (TVadFrame *f : std::initializer_list<TVadFrame *>{InputDateFrame.get(), ProgListFrame.get(), SeldayFrame.get(),
                                                           MonthFrame.get(), SeldayFindFrame.get(), SysOpFrame.get()})
        if (f)
            f->DoClose = nullptr;
    // A Qt child leaves its parent's list when it is deleted, so the parent does not delete the
    // strip a second time.
    delete VadDateLayout;
}

TVadDate *TMenuA08Frame::SeldayDate() const
{
    return DidIriz1 && DidIriz1->VadSelday ? DidIriz1->VadSelday->SeldayDate.get() : nullptr;
}

// The sizes are set before the list is filled, and the strip is redrawn on each opening because
// its date may have moved since the last one. The busy indicator goes down last, when the screen
// is complete.
void TMenuA08Frame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    AttachToHost();
    SetCaption(Caption1);
    InstallKeys(DoClose1);
    const TSysOp *op = menuSysOp();
    // The inversion is on for colour mode 1 and off for other modes or without settings.
    MpInvertEffect->setEnabled(op && op->NowMpColorMode() == 1);
    FrameResize();
    InitMenu();
    VadDateLayout->ShowUpdate(false);
    AniIndicatorHide();
}

void TMenuA08Frame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    CancelVariantKey(Key);
}

void TMenuA08Frame::FrameResize()
{
    TVadFrame::FrameResize();
    // Runs the pending layout now, so that the body already has its new size when
    // PlaceMainChildren reads it.
    if (QLayout *l = DialogPanel->layout())
        l->activate();
    PlaceMainChildren();
    MenuListView->clearSelection();
    MenuListView->setCurrentRow(-1);
}

bool TMenuA08Frame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The box layout can resize the body outside FrameResize, and the children in it have no
    // layout of their own, so they are placed again here. The event still goes on to the base
    // filter.
    if (Watched != nullptr && Watched == FBody && MainLayout != nullptr && Event->type() == QEvent::Resize)
        PlaceMainChildren();
    return TVadFrame::eventFilter(Watched, Event);
}

// Places the list and MainLayout for the frame's shape. With a frame and body 1000 wide and 600
// tall, the list takes x 0 to 300 and MainLayout the other 700. In portrait MainLayout fills the
// body and the list moves inside it, below the strip. The list therefore changes parent when the
// shape turns.
void TMenuA08Frame::PlaceMainChildren()
{
    QWidget *body = FBody;
    const int W = body->width(), H = body->height();
    // A square frame counts as portrait.
    const bool landscape = height() < width();
    if (landscape) {
        const int lw = int(width() * kMenuLandscapeShare);
        MenuListView->setParent(body);
        MenuListView->setGeometry(0, 0, lw, H);
        MainLayout->setGeometry(lw, 0, std::max(0, W - lw), H);
    } else {
        MainLayout->setGeometry(0, 0, W, H);
    }
    // The order matters: MainLayout gets its size first, then the strip is resized, and only then
    // is the strip's height read to find where the portrait list begins.
    VadDateLayout->Resize();
    const int stripH = VadDateLayout->height();
    if (!landscape) {
        MenuListView->setParent(MainLayout);
        MenuListView->setGeometry(0, stripH, MainLayout->width(), std::max(0, MainLayout->height() - stripH));
    }
    // Qt hides a widget when its parent changes, so the list has to be shown again after a turn.
    MenuListView->show();
    BackImage->setVisible(landscape);
    if (landscape) {
        BackImage->setGeometry(0, 0, MainLayout->width(), MainLayout->height());
        // At least one pixel each way, since a painter can't start on an empty pixmap.
        QPixmap tiled(std::max(1, MainLayout->width()), std::max(1, MainLayout->height()));
        QPainter p(&tiled);
        p.drawTiledPixmap(tiled.rect(), QPixmap::fromImage(menuBackRed()));
        p.end();
        BackImage->setPixmap(tiled);
    }
    // Ends where MainLayout begins: with MainLayout at x 300 it covers 290 to 300, over the list's
    // right edge. In portrait it starts at -10, outside the body, and so is not seen.
    ShadowImage->setGeometry(MainLayout->x() - kMenuShadowWidth, MainLayout->y(), kMenuShadowWidth,
                             MainLayout->height());
    // The list goes to the back; the strip and its shadow stay above the picture.
    BackImage->lower();
    MenuListView->lower();
    VadDateLayout->raise();
    if (VadDateLayout->ShadowImage1)
        VadDateLayout->ShadowImage1->raise();
    ShadowImage->raise();
}

// Adds a header for a negative Pos, otherwise an entry whose Pos also indexes the image table and
// so must stay below MenuA08EntryCount. Giving the item the list as its parent appends it, and the
// list owns it.
void TMenuA08Frame::AddItem(const QString &Str, int Pos)
{
    auto *item = new QListWidgetItem(Translate(Str), MenuListView);
    item->setData(Qt::UserRole, Pos);
    if (Pos < 0) {
        // Enabled without being selectable: a header keeps its normal colours but takes no
        // selection. It can still be clicked, and the click handler drops it by its negative tag.
        item->setFlags(Qt::ItemIsEnabled);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        item->setSizeHint(QSize(0, 30));
    } else {
        item->setIcon(menuIcon(kMenuImageIndex[Pos]));
        item->setSizeHint(QSize(0, 44));
    }
}

// Rebuilds the list from nothing, so it can be called again without doubling entries. Painting is
// held back until the last item is in.
void TMenuA08Frame::InitMenu()
{
    if (DidIriz1 && DidIriz1->IsStyleLight)
        SetStyleColor(MenuListView, 0xFFFF0000);
    MenuListView->setUpdatesEnabled(false);
    MenuListView->clear();
    AddItem(QStringLiteral("a08"), -1);
    for (int i : {MenuA08Month, MenuA08Selday, MenuA08FindSelday})
        AddItem(QLatin1String(kMenuText[i]), i);
    AddItem(QStringLiteral("Func"), -1);
    // The tag and not the row names an entry: the two headers shift the rows, so MenuA08Today sits
    // in row 6 but carries tag 4.
    for (int i : {MenuA08SeldayProg, MenuA08Today, MenuA08InputDate, MenuA08SysOp})
        AddItem(QLatin1String(kMenuText[i]), i);
    MenuListView->setUpdatesEnabled(true);
}

void TMenuA08Frame::MenuListViewItemClick(QListWidgetItem *Item)
{
    if (!Item)
        return;
    const int tag = Item->data(Qt::UserRole).toInt();
    if (tag >= 0) {
        // Stays up while the target screen is built. When an entry leaves the menu panel visible
        // and date input is not attached, the check after the switch takes it down again.
        AniIndicatorShow();
        switch (tag) {
        case MenuA08Month: MonthFrameShow(); break;
        case MenuA08Selday: SeldayFrameShow(); break;
        case MenuA08FindSelday: SeldayFindFrameShow(); break;
        case MenuA08SeldayProg: ProgListFrameShow(); break;
        case MenuA08Today:
            // Moves the engine's date itself, so the strip and the daily page opened next both
            // start from today.
            if (TVadDate *d = SeldayDate())
                d->Today();
            VadDateLayout->ShowUpdate(false);
            SeldayFrameShow();
            break;
        case MenuA08InputDate: InputDateFrameShow(); break;
        case MenuA08SysOp: SysOpFrameShow(); break;
        default: break;
        }
        // Entries whose screen is not there leave nothing on top.
        if (DialogPanel->isVisible() && !(InputDateFrame && InputDateFrame->IsAttached()))
            AniIndicatorHide();
    }
    MenuListView->clearSelection();
    MenuListView->setCurrentRow(-1);
}

void TMenuA08Frame::VadDateLayoutClick()
{
    TSysOp *op = menuSysOp();
    // Flips between 0 and 1: a stored 1 gives (1 + 1) % 2 = 0. Without settings the flip starts
    // from the global, so the click still works but is kept nowhere else.
    const int v = ((op ? op->LastUseTimeZone : int(GlobeUseTimeZone)) + 1) % 2;
    if (op)
        op->LastUseTimeZone = v;
    GlobeUseTimeZone = v != 0;
    VadDateLayout->ShowUpdate(true);
}

void TMenuA08Frame::MonthFrameShow()
{
    if (!MonthFrame)
        MonthFrame = std::make_unique<TMonthFrame>();
    // Needs no almanac engine: the date may be null, and the month screen then keeps the date it
    // already has. The caption is empty because that screen writes its own date line.
    MonthFrame->ShowFrame(QString(), SeldayDate(), [this](TVadFrame *S) { SubFrameClose(S); });
    DialogPanel->hide();
}

void TMenuA08Frame::SeldayFrameShow()
{
    // Returning before the panel is hidden leaves the menu usable, and the visible panel is what
    // makes MenuListViewItemClick take the indicator down.
    if (!DidIriz1 || !DidIriz1->VadSelday)
        return;
    if (!SeldayFrame)
        SeldayFrame = std::make_unique<TSeldayFrame>(DidIriz1->VadSelday.get());
    SeldayFrame->ShowFrame(QString(), [this](TVadFrame *S) { SubFrameClose(S); });
    DialogPanel->hide();
}

void TMenuA08Frame::SeldayFindFrameShow()
{
    if (!DidIriz1 || !DidIriz1->VadSelday)
        return;
    if (!SeldayFindFrame)
        SeldayFindFrame = std::make_unique<TSeldayFindFrame>(DidIriz1->VadSelday.get());
    SeldayFindFrame->ShowFrame(QString(), [this](TVadFrame *S) { SubFrameClose(S); });
    DialogPanel->hide();
}

void TMenuA08Frame::SubFrameClose(TVadFrame *Sender)
{
    DialogPanel->show();
    // The closed screen may have moved the shared date, so the strip is redrawn.
    VadDateLayout->ShowUpdate(false);
    if (Sender)
        Sender->DetachLater();
}

void TMenuA08Frame::ProgListFrameShow()
{
    if (!ProgListFrame)
        ProgListFrame = std::make_unique<TProgListFrame>();
    const int module = DidIriz1 ? DidIriz1->NowDidIriz : 0;
    const int lang = VadLang ? VadLang->LangID() : 0;
    const TSysOp *op = menuSysOp();
    // The remembered script is looked up by module number; a number outside the list gives an
    // empty string.
    const QString last = op && module >= 0 && module < int(op->LastProg.size()) ? op->LastProg[module] : QString();
    // The language number is held inside the table, so -1 would pick entry 0. The folder is the
    // script root, the language and the module, in that order.
    const QString folder = ProgPath + LangIDStr[std::clamp(lang, 0, LangIDCount - 1)] + u'/' + DidIrizIDa(module);
    ProgListFrame->ShowFrame(Translate(QStringLiteral("ProgList")), {folder}, false, last, {},
                             [this](TVadFrame *S) { ProgListFrameClose(S); });
    DialogPanel->hide();
}

void TMenuA08Frame::ProgListFrameClose(TVadFrame *Sender)
{
    // Only an OK stores the chosen script for the next opening; after a cancel the remembered one
    // stays. The index is tested again as in ProgListFrameShow.
    if (ProgListFrame && ProgListFrame->ModalResult == mrOk) {
        TSysOp *op = menuSysOp();
        const int module = DidIriz1 ? DidIriz1->NowDidIriz : 0;
        if (op && module >= 0 && module < int(op->LastProg.size()))
            op->LastProg[module] = ProgListFrame->LastProg;
        VadDateLayout->ShowUpdate(false);
    }
    DialogPanel->show();
    if (Sender)
        Sender->DetachLater();
}

void TMenuA08Frame::InputDateFrameShow()
{
    if (!InputDateFrame)
        InputDateFrame = std::make_unique<TInputDateFrame>();
    // DialogPanel is not hidden here, which is why the click handler tests this frame separately
    // and why its close method has no panel to show again.
    InputDateFrame->ShowFrame(Translate(QStringLiteral("InputDate")), SeldayDate(),
                              [this](TVadFrame *S) { InputDateFrameClose(S); });
}

void TMenuA08Frame::InputDateFrameClose(TVadFrame *Sender)
{
    // Settled before the sender is detached; a cancel or a missing date ends the method with the
    // engine's date unchanged.
    const bool ok = InputDateFrame && InputDateFrame->ModalResult == mrOk && InputDateFrame->InputVadDate;
    if (Sender)
        Sender->DetachLater();
    if (!ok)
        return;
    // A date from SeldayDate proves that the root object and its almanac engine exist, so the
    // engine is used below without another test.
    if (TVadDate *d = SeldayDate()) {
        d->Assign(*InputDateFrame->InputVadDate);
        // The engine works out its results again from the new date before the strip is redrawn and
        // the daily page opens.
        DidIriz1->VadSelday->AccSelday();
    }
    VadDateLayout->ShowUpdate(false);
    SeldayFrameShow();
}

void TMenuA08Frame::SysOpFrameShow()
{
    if (!MenuA08SysOpShow)
        return;
    const int module = DidIriz1 ? DidIriz1->NowDidIriz : 0;
    // The title is the menu's current caption with the options word after it. The module number is
    // there for a replacement handler; the plain page ignores it.
    MenuA08SysOpShow(SysOpFrame, CaptionLabel->text() + Translate(QStringLiteral("Option")), module,
                     MenuA08OptionText(), [this](TVadFrame *S) { SysOpFrameClose(S); });
    DialogPanel->hide();
}

void TMenuA08Frame::SysOpFrameClose(TVadFrame *Sender)
{
    DialogPanel->show();
    // The strip is redrawn only after an OK, when the options may have changed what it shows.
    if (SysOpFrame && SysOpFrame->ModalResult == mrOk)
        VadDateLayout->ShowUpdate(false);
    if (Sender)
        Sender->DetachLater();
}

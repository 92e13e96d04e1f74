/*
 * Gives derived search frames their date range, worker thread, progress overlay, result list and a
 * criteria pane that turns into a drawer on narrow frames. A search runs through BeginSearch,
 * StartWorker and EndSearch; ProgressStop is the atomic stop flag that the overlay's close and
 * StopSearch both set. Searching tests whether the thread is joinable, so a search counts as
 * running until WaitSearch has joined it, even when its work is done. FrameResize chooses between
 * drawer and panel, and the end of a slide out leads to DrawerHidden, which draws the found page
 * again.
 */
#include "almanac/screens/DateFindFrame.h"

#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "charts/calendar/DateLayout.h"
#include "foundation/Lang.h"
#include "ui/DialogHooks.h"
#include "ui/Frame.h"
#include "ui/ProgressFrame.h"
#include "ui/Toast.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QLocale>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cmath>

TDateFindFrame::TDateFindFrame(float DesignWidth, float DesignHeight)
    : TVadToolFrame(TFrameShowType::Margin, DesignWidth, DesignHeight), StartDate(std::make_unique<TVadDate>()),
      EndDate(std::make_unique<TVadDate>())
{
    // Connections from the button to this frame are dropped first, otherwise one click could run
    // an earlier handler as well as CancelAction.
    disconnect(CancelButton, nullptr, this, nullptr);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelAction(); });
}

TDateFindFrame::~TDateFindFrame()
{
    // The thread must be joined before its member is destroyed, because destroying a joinable
    // std::thread terminates the program.
    StopSearch();
    delete ProgressFrame;
    delete InputDateFrame;
}

QPushButton *TDateFindFrame::NamedButton(QWidget *Parent, const QString &Text, const char *Name)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

QPushButton *TDateFindFrame::AddFindButtons(const char *StopName)
{
    OkButton->hide();
    FindButton = NamedButton(TopToolBar, QStringLiteral("搜尋"), "FindButton");
    QPushButton *stop = NamedButton(TopToolBar, QStringLiteral("關閉搜尋"), StopName);
    stop->hide();
    TopToolBarLayout->addWidget(FindButton);
    TopToolBarLayout->addWidget(stop);
    connect(stop, &QPushButton::clicked, this, [this] { FindStop(); });
    return stop;
}

void TDateFindFrame::MakeRangeButtons(QWidget *Parent)
{
    DateRangePanel = new QWidget(Parent);
    DateRangePanel->setObjectName(QStringLiteral("DateRangePanel"));
    StartDateButton = NamedButton(DateRangePanel, QString(), "StartDateButton");
    EndDateButton = NamedButton(DateRangePanel, QString(), "EndDateButton");
    TodayButton = NamedButton(DateRangePanel, QStringLiteral("今日"), "TodayButton");
    DecMonthButton = NamedButton(DateRangePanel, QStringLiteral("➖月"), "DecMonthButton");
    IncMonthButton = NamedButton(DateRangePanel, QStringLiteral("➕月"), "IncMonthButton");
    connect(StartDateButton, &QPushButton::clicked, this, [this] { EditDate(true); });
    connect(EndDateButton, &QPushButton::clicked, this, [this] { EditDate(false); });
}

QHBoxLayout *TDateFindFrame::LayRange(std::initializer_list<QWidget *> Widgets)
{
    auto *range = new QHBoxLayout(DateRangePanel);
    QWidget *last = nullptr;
    for (QWidget *w : Widgets) {
        range->addWidget(w);
        // Other widgets are laid out but left out of the tab chain. In the order button, label,
        // button, Tab goes from the first button to the second.
        if (!qobject_cast<QPushButton *>(w))
            continue;
        if (last)
            setTabOrder(last, w);
        last = w;
    }
    return range;
}

void TDateFindFrame::SetRangeToday()
{
    StartDate->Today();
    EndDate->SetInputDateTime(StartDate->InputDateTime() + 30);
}

void TDateFindFrame::StepMonth(bool Inc)
{
    // A range of 100 to 130 steps on to 130 to 160 or back to 70 to 100. A range of 100 to 110
    // steps on to 110 to 140, since the length is reset to 30 days.
    if (Inc)
        StartDate->SetInputDateTime(EndDate->InputDateTime());
    else
        StartDate->SetInputDateTime(StartDate->InputDateTime() - 30);
    EndDate->SetInputDateTime(StartDate->InputDateTime() + 30);
}

void TDateFindFrame::OrderRange()
{
    if (StartDate->InputDateTime() > EndDate->InputDateTime()) {
        const double s = StartDate->InputDateTime();
        StartDate->SetInputDateTime(EndDate->InputDateTime());
        EndDate->SetInputDateTime(s);
    }
    ShowDateRange();
}

QString TDateFindFrame::RangeDateText(const TVadDate &D)
{
    // Day 693595 of the input count is 30 December 1899, so 693596.75 gives the 31st. The floor
    // drops the time of day, and below zero it still goes to the earlier day, which a cast would
    // not.
    const QDate q = QDate(1899, 12, 30).addDays(qint64(std::floor(D.InputDateTime())) - 693595);
    return QLocale().toString(q, QLocale::ShortFormat);
}

void TDateFindFrame::EditDate(bool Start)
{
    if (!InputDateFrame)
        InputDateFrame = new TInputDateFrame;
    // The callback holds this pointer until the dialog closes, so the date object must not be
    // replaced meanwhile. Only OK copies the dialog's date into it.
    TVadDate *target = Start ? StartDate.get() : EndDate.get();
    InputDateFrame->ShowFrame(Translate(Start ? QStringLiteral("StartDate") : QStringLiteral("EndDate")), target,
                              [this, target](TVadFrame *) {
                                  if (InputDateFrame->ModalResult == mrOk)
                                      target->Assign(*InputDateFrame->InputVadDate);
                                  InputDateFrame->DetachLater();
                                  ShowDateRange();
                              });
}

QLabel *TDateFindFrame::MakeDateList(QWidget *Parent, const char *MemoName)
{
    DateListLayout = new QWidget(Parent);
    DateListLayout->setObjectName(QStringLiteral("DateListLayout"));
    auto *box = new QVBoxLayout(DateListLayout);
    auto *memo = new QLabel(DateListLayout);
    memo->setObjectName(QLatin1String(MemoName));
    memo->setWordWrap(true);
    DateListView = new QListWidget(DateListLayout);
    DateListView->setObjectName(QStringLiteral("DateListView"));
    DateListShareSB = NamedButton(DateListLayout, Translate(QStringLiteral("copy")), "DateListShareSB");
    box->addWidget(memo);
    box->addWidget(DateListView, 1);
    box->addWidget(DateListShareSB);
    DateListLayout->hide();
    return memo;
}

void TDateFindFrame::BeginSearch(int Min, int Max)
{
    DateRangePanel->setEnabled(false);
    DateListView->clear();
    // The list neither paints nor shows while it is being filled; EndSearch undoes both.
    DateListView->setUpdatesEnabled(false);
    DateListView->hide();
    // The flag is still set from the end of the last search, so it has to be cleared before a new
    // worker starts.
    ProgressStop = false;
    if (!ProgressFrame)
        ProgressFrame = new TProgressFrame;
    ProgressFrame->ProgressBar->setRange(Min, Max);
    ProgressFrame->ProgressBar->setValue(Min);
    // Runs for a close by the user as well as for one made by EndSearch or AbandonSearch.
    ProgressFrame->ShowFrame([this](TVadFrame *) {
        ProgressStop = true;
        ProgressFrame->DetachLater();
    });
}

void TDateFindFrame::StartWorker(std::function<void()> Work)
{
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // worker is waited for first.
    WaitSearch();
    FThread = std::thread(std::move(Work));
}

QObject *TDateFindFrame::SearchContext()
{
    // Made on demand, and again after StopSearch has deleted it. Qt wants parent and child in the
    // same thread, so the call that creates it must come from the frame's thread, not from the
    // worker.
    if (!FContext)
        FContext = new QObject(this);
    return FContext;
}

void TDateFindFrame::WaitSearch()
{
    // After the join the thread is no longer joinable, so Searching turns false and a second call
    // returns at once.
    if (FThread.joinable())
        FThread.join();
}

void TDateFindFrame::StopSearch()
{
    // The order matters: the flag asks the worker to end, the join makes sure it has, and only
    // then may the context go. Deleted earlier, it could still be in use by the worker.
    ProgressStop = true;
    WaitSearch();
    delete FContext; // pending calls go with it
    FContext = nullptr;
}

void TDateFindFrame::AbandonSearch()
{
    if (!Searching())
        return;
    // The overlay's close sets the stop flag and gives the keys back.
    if (ProgressFrame && ProgressFrame->IsAttached())
        ProgressFrame->Close();
    StopSearch();
    // StopSearch has dropped the queued calls, so none of them can unlock the range any more.
    DateRangePanel->setEnabled(true);
}

void TDateFindFrame::EndSearch()
{
    WaitSearch();
    // Closed by the user already when the flag is set.
    if (ProgressFrame && !ProgressStop.exchange(true))
        ProgressFrame->Close();
    DateListView->show();
    DateListView->setUpdatesEnabled(true);
    DateListView->scrollToTop();
    DateListView->setCurrentRow(-1);
    if (DateListView->count() == 0)
        PlatformShowMessage(this, Translate(QStringLiteral("SelUseNotFound")));
    DateRangePanel->setEnabled(true);
}

void TDateFindFrame::CopyDateList(const QString &Text, QRgb ToastColor, QWidget *ToastParent)
{
    if (QClipboard *c = QGuiApplication::clipboard()) {
        c->setText(Text);
        if (ToastParent)
            VadToast(Translate(QStringLiteral("CopyOk")), ToastColor, ToastParent);
        else
            VadToast(Translate(QStringLiteral("CopyOk")), ToastColor);
    }
}

void TDateFindFrame::FindStop()
{
    if (Searching())
        return;
    DateRangePanel->setEnabled(true);
    SetFindType(false);
}

void TDateFindFrame::CancelAction()
{
    // Result mode is left before the frame closes. While a search runs, this class's FindStop
    // returns without doing anything, so the frame stays as it is.
    if (FResultMode) {
        FindStop();
        return;
    }
    CancelButtonClick();
}

void TDateFindFrame::BackKey(int &Key)
{
    if (Key == vkAlt) {
        Key = 0;
    } else if (Key == vkEscape || Key == vkBack) {
        // The focus moves even when the on-screen keyboard is up. In that case the key is passed
        // on unchanged and nothing closes; otherwise it is set to 0 as used.
        CancelButton->setFocus();
        if (VKHandler && VKHandler->IsKeyboardShow)
            return;
        Key = 0;
        CancelAction();
    }
}

// ---- the criteria's drawer ----

void TDateFindFrame::MakeDrawer(QWidget *Pane, QHBoxLayout *Body, int Width)
{
    MultiView1 = Pane;
    FBodyBox = Body;
    FDrawerWidth = Width;
    Pane->setObjectName(QStringLiteral("MultiView1"));
    // As a drawer the pane lies over the page, which would show through without a background of
    // its own.
    Pane->setAutoFillBackground(true);
    Body->insertWidget(0, Pane, 1);
    DrawerShade = new TBackRectangle(ClientLayout);
    DrawerShade->setObjectName(QStringLiteral("DrawerShade"));
    DrawerShade->OnClick = [this] { HideDrawer(); };
    DrawerShade->hide();
    // This pointer also tells UpdateDrawerMode and eventFilter that a drawer exists; frames that
    // do not call MakeDrawer leave it null.
    FDrawerAnim = new QPropertyAnimation(Pane, "pos", this);
    FDrawerAnim->setDuration(200);
    connect(FDrawerAnim, &QPropertyAnimation::finished, this, [this] {
        // The signal also comes after a slide in, when the pane must stay visible.
        if (FDrawerMode && !FDrawerShown) {
            MultiView1->hide();
            DrawerHidden();
        }
    });
    ClientLayout->installEventFilter(this);
}

QWidget *TDateFindFrame::MakePageBar(QWidget *Parent, const QString &Title)
{
    auto *bar = new QWidget(Parent);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setFixedHeight(48);
    auto *box = new QHBoxLayout(bar);
    box->setContentsMargins(0, 0, 0, 0);
    FindButton1 = NamedButton(bar, QStringLiteral("🔍"), "FindButton1");
    FindButton1->setProperty("StyleLookup", QStringLiteral("searchtoolbutton"));
    FindButton1->setFixedSize(48, 48);
    auto *caption = new QLabel(Title, bar);
    caption->setObjectName(QStringLiteral("CaptionLabel1"));
    caption->setAlignment(Qt::AlignCenter);
    box->addWidget(FindButton1);
    box->addWidget(caption, 1);
    connect(FindButton1, &QPushButton::clicked, this, [this] { ShowDrawer(); });
    return bar;
}

void TDateFindFrame::UseAsDrawerButton(QPushButton *Button)
{
    // Removes all receivers of the button's signals, also those connected by its own frame, so
    // that a click no longer does what it did before.
    disconnect(Button, nullptr, nullptr, nullptr);
    Button->setProperty("StyleLookup", QStringLiteral("searchtoolbutton"));
    // The symbol comes from FindButton1, so MakePageBar has to run first or the button gets no
    // text.
    Button->setText(FindButton1 ? FindButton1->text() : QString());
    connect(Button, &QPushButton::clicked, this, [this] { ShowDrawer(); });
}

void TDateFindFrame::UseFoundPage(TVadFrame *Page)
{
    FFoundPage = Page;
    UseAsDrawerButton(Page->CancelButton);
    ShowMasterButton();
}

void TDateFindFrame::ShowMasterButton()
{
    if (!FindButton1)
        return;
    // isHidden tells whether the page itself was hidden, so the answer holds even while a parent
    // is not on screen. In panel mode both buttons end up hidden.
    const bool page = FFoundPage && !FFoundPage->isHidden();
    FindButton1->setVisible(DrawerMode() && !page);
    if (FFoundPage)
        FFoundPage->CancelButton->setVisible(DrawerMode() && page);
}

void TDateFindFrame::DrawAsEntered(const std::function<void()> &Draw)
{
    const bool zone = GlobeUseTimeZone;
    GlobeUseTimeZone = false;
    Draw();
    // The former value is put back, not simply true, so a setting that was already off stays off.
    GlobeUseTimeZone = zone;
}

void TDateFindFrame::DrawerHidden()
{
    if (FFoundPage && !FFoundPage->isHidden())
        DrawFoundPage();
}

void TDateFindFrame::FrameResize()
{
    // The base class resizes first, since the choice of mode below reads the width.
    TVadToolFrame::FrameResize();
    UpdateDrawerMode();
}

void TDateFindFrame::UpdateDrawerMode()
{
    if (!FDrawerAnim)
        return;
    // A pane of 320 is a drawer on a frame 600 wide (320 > 300) and a panel on one 640 wide, where
    // it takes exactly half.
    const bool drawer = FDrawerWidth > width() / 2.0;
    if (drawer != FDrawerMode) {
        // A slide cut short still owes the page its drawing.
        const bool hiding = FDrawerMode && !FDrawerShown && FDrawerAnim->state() == QAbstractAnimation::Running;
        FDrawerMode = drawer;
        // Stopping a slide midway does not emit finished, so DrawerHidden is called below when the
        // pane was on its way out.
        FDrawerAnim->stop();
        // After a switch the pane counts as shown, be it an open drawer or a docked panel.
        FDrawerShown = true;
        if (drawer) {
            // Taken out of the row but not out of its parent, so PlaceDrawer can set its position
            // by hand.
            FBodyBox->removeWidget(MultiView1);
        } else {
            FBodyBox->insertWidget(0, MultiView1, 1);
            DrawerShade->hide();
            MultiView1->show();
        }
        DrawerModeChanged();
        if (hiding)
            DrawerHidden();
    }
    if (FDrawerMode)
        PlaceDrawer();
}

void TDateFindFrame::PlaceDrawer()
{
    if (!FDrawerMode)
        return;
    // The drawer never gets wider than the client area: 320 on an area of 280 gives 280.
    const int w = std::min(FDrawerWidth, ClientLayout->width());
    const int h = ClientLayout->height();
    DrawerShade->setGeometry(ClientLayout->rect());
    DrawerShade->setVisible(FDrawerShown);
    // During a slide the animation owns the position, so only the size is changed. At rest a pane
    // 320 wide sits at x 0 when shown and at -320 when hidden.
    if (FDrawerAnim->state() != QAbstractAnimation::Running) {
        MultiView1->setGeometry(FDrawerShown ? 0 : -w, 0, w, h);
        MultiView1->setVisible(FDrawerShown);
    } else {
        MultiView1->resize(w, h);
    }
    // Raised in this order, the shade covers the page and the pane lies above the shade.
    DrawerShade->raise();
    MultiView1->raise();
}

void TDateFindFrame::ShowDrawer()
{
    if (!FDrawerMode || FDrawerShown)
        return;
    FDrawerShown = true;
    FDrawerAnim->stop();
    // Called with the slide stopped and the shown flag set, so that the shade appears and the pane
    // has its final size before its width is read for the start point.
    PlaceDrawer();
    MultiView1->show();
    FDrawerAnim->setStartValue(QPoint(-MultiView1->width(), 0));
    FDrawerAnim->setEndValue(QPoint(0, 0));
    FDrawerAnim->start();
}

void TDateFindFrame::HideDrawer()
{
    if (!FDrawerMode || !FDrawerShown)
        return;
    FDrawerShown = false;
    FDrawerAnim->stop();
    DrawerShade->hide();
    // Starts from where the pane is now, so closing it during a slide in does not make it jump.
    // The pane itself is hidden only when the slide has finished.
    FDrawerAnim->setStartValue(MultiView1->pos());
    FDrawerAnim->setEndValue(QPoint(-MultiView1->width(), 0));
    FDrawerAnim->start();
}

void TDateFindFrame::OpenDrawerAtOnce()
{
    if (!FDrawerMode)
        return;
    FDrawerShown = true;
    // Stopped before placing, because PlaceDrawer leaves the position of a sliding pane alone.
    FDrawerAnim->stop();
    PlaceDrawer();
}

bool TDateFindFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The client area can change size without FrameResize, so the drawer and shade follow it here.
    // The event is still passed on.
    if (Watched == ClientLayout && Event->type() == QEvent::Resize && FDrawerAnim)
        PlaceDrawer();
    return TVadToolFrame::eventFilter(Watched, Event);
}

#include "screens/GvFindFrame.h"

#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "charts/calendar/DateLayout.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "screens/GvFind.h"
#include "screens/ProgGvFrame.h"
#include "ui/DialogHooks.h"
#include "ui/MemoFrame.h"
#include "ui/ProgressFrame.h"
#include "ui/Toast.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <cmath>

namespace {

QPushButton *gfButton(QWidget *Parent, const QString &Text, const char *Name)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

constexpr int TagRole = Qt::UserRole + 1;

} // namespace

TGvFindFrame::TGvFindFrame()
    : TVadToolFrame(TFrameShowType::Margin, 782, 960), StartDate(std::make_unique<TVadDate>()),
      EndDate(std::make_unique<TVadDate>())
{
    setObjectName(QStringLiteral("GvFindFrame"));
    SetCaption(QStringLiteral("紫微搜尋"));
    OkButton->hide();
    FindButton = gfButton(TopToolBar, QStringLiteral("搜尋"), "FindButton");
    FindStopButton = gfButton(TopToolBar, QStringLiteral("關閉搜尋"), "FindStopButton");
    FindStopButton->setStyleSheet(QStringLiteral("color: red;"));
    FindStopButton->hide();
    TopToolBarLayout->addWidget(FindButton);
    TopToolBarLayout->addWidget(FindStopButton);

    DateRangePanel = new QWidget(ClientLayout);
    DateRangePanel->setObjectName(QStringLiteral("DateRangePanel"));
    auto *range = new QHBoxLayout(DateRangePanel);
    DecMonthButton = gfButton(DateRangePanel, QStringLiteral("➖月"), "DecMonthButton");
    IncMonthButton = gfButton(DateRangePanel, QStringLiteral("➕月"), "IncMonthButton");
    StartDateButton = gfButton(DateRangePanel, QString(), "StartDateButton");
    EndDateButton = gfButton(DateRangePanel, QString(), "EndDateButton");
    TodayButton = gfButton(DateRangePanel, QStringLiteral("今日"), "TodayButton");
    DefButton = gfButton(DateRangePanel, QStringLiteral("預設"), "DefButton");
    for (QPushButton *b : {DecMonthButton, IncMonthButton, StartDateButton, EndDateButton, TodayButton, DefButton})
        range->addWidget(b);
    ClientBox->addWidget(DateRangePanel);

    FindModeLayout = new QWidget(ClientLayout);
    auto *mode = new QVBoxLayout(FindModeLayout);
    FindModeRB0 = new QRadioButton(QStringLiteral("搜尋行運（目前生日的行運）"), FindModeLayout);
    FindModeRB0->setObjectName(QStringLiteral("FindModeRB0"));
    FindModeRB1 = new QRadioButton(QStringLiteral("搜尋生日（與目前生日無關）"), FindModeLayout);
    FindModeRB1->setObjectName(QStringLiteral("FindModeRB1"));
    auto *modes = new QButtonGroup(this);
    modes->addButton(FindModeRB0);
    modes->addButton(FindModeRB1);
    FindModeRB0->setChecked(true);
    AddProgAndButton = gfButton(FindModeLayout, QStringLiteral("加入條件【.且.】可多組"), "AddProgAndButton");
    AddProgOrButton = gfButton(FindModeLayout, QStringLiteral("加入條件【.或.】可多組"), "AddProgOrButton");
    for (QWidget *w : std::initializer_list<QWidget *>{FindModeRB0, FindModeRB1, AddProgAndButton, AddProgOrButton})
        mode->addWidget(w);
    ClientBox->addWidget(FindModeLayout);
    ProgMemo = new QLabel(ClientLayout);
    ProgMemo->setObjectName(QStringLiteral("ProgMemo"));
    ProgMemo->setWordWrap(true);
    ClientBox->addWidget(ProgMemo);
    FindModeLayout1 = new QWidget(ClientLayout);
    auto *edit = new QVBoxLayout(FindModeLayout1);
    ClearProgButton = gfButton(FindModeLayout1, QStringLiteral("清除搜尋條件"), "ClearProgButton");
    EditProgButton = gfButton(FindModeLayout1, QStringLiteral("編輯"), "EditProgButton");
    AddNotButton = gfButton(FindModeLayout1, QStringLiteral("加入【不是(...)】否定運算"), "AddNotButton");
    AddParenButton = gfButton(FindModeLayout1, QStringLiteral("加入【(...)】括號運算優先"), "AddParenButton");
    for (QPushButton *b : {ClearProgButton, EditProgButton, AddNotButton, AddParenButton})
        edit->addWidget(b);
    ClientBox->addWidget(FindModeLayout1);

    DateListLayout = new QWidget(ClientLayout);
    auto *list = new QVBoxLayout(DateListLayout);
    MsgMemo = new QLabel(DateListLayout);
    MsgMemo->setObjectName(QStringLiteral("MsgMemo"));
    MsgMemo->setWordWrap(true);
    DateListView = new QListWidget(DateListLayout);
    DateListView->setObjectName(QStringLiteral("DateListView"));
    DateListShareSB = gfButton(DateListLayout, Translate(QStringLiteral("copy")), "DateListShareSB");
    list->addWidget(MsgMemo);
    list->addWidget(DateListView, 1);
    list->addWidget(DateListShareSB);
    DateListLayout->hide();
    ClientBox->addWidget(DateListLayout, 1);
    ToolBar1 = new QWidget(ClientLayout);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ClientBox->addStretch(0);

    connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
    connect(FindStopButton, &QPushButton::clicked, this, [this] { FindStopButtonClick(); });
    disconnect(CancelButton, nullptr, nullptr, nullptr);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelAction(); });
    connect(TodayButton, &QPushButton::clicked, this, [this] { TodayButtonClick(true); });
    connect(IncMonthButton, &QPushButton::clicked, this, [this] { IncMonthButtonClick(true); });
    connect(DecMonthButton, &QPushButton::clicked, this, [this] { IncMonthButtonClick(false); });
    connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });
    connect(StartDateButton, &QPushButton::clicked, this, [this] { EditDate(true); });
    connect(EndDateButton, &QPushButton::clicked, this, [this] { EditDate(false); });
    connect(FindModeRB1, &QRadioButton::toggled, this, [this] { FindModeRB0Change(); });
    connect(AddProgAndButton, &QPushButton::clicked, this, [this] { AddProgAndButtonClick(1); });
    connect(AddProgOrButton, &QPushButton::clicked, this, [this] { AddProgAndButtonClick(0); });
    connect(AddNotButton, &QPushButton::clicked, this, [this] { AddParenButtonClick(true); });
    connect(AddParenButton, &QPushButton::clicked, this, [this] { AddParenButtonClick(false); });
    connect(ClearProgButton, &QPushButton::clicked, this, [this] { ClearProgButtonClick(); });
    connect(EditProgButton, &QPushButton::clicked, this, [this] { EditProgButtonClick(); });
    connect(DateListShareSB, &QPushButton::clicked, this, [this] { DateListShare_Execute(); });
    connect(DateListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *It) { DateListViewItemClick(It); });

    StartDate->Today();
    EndDate->SetInputDateTime(StartDate->InputDateTime() + 30);
    ShowDateRange();
}

TGvFindFrame::~TGvFindFrame()
{
    dropContext();
    delete ProgGvFrame;
    delete MemoFrame;
    delete ProgressFrame;
    delete InputDateFrame;
}

void TGvFindFrame::dropContext()
{
    ProgressStop = true;
    WaitSearch();
    delete FContext; // pending hits and the end go with it
    FContext = nullptr;
}

void TGvFindFrame::WaitSearch()
{
    if (FThread.joinable())
        FThread.join();
}

void TGvFindFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    ShowCommon(Caption1, DoClose1);
    TodayButtonClick(false);
}

void TGvFindFrame::Close()
{
    // A running search stops and is waited for; its remaining hits are dropped.
    if (Searching()) {
        // The overlay's close sets the stop flag and gives the keys back.
        if (ProgressFrame && ProgressFrame->IsAttached())
            ProgressFrame->Close();
        dropContext();
        DateRangePanel->setEnabled(true);
    }
    ToolBar1->show();
    TVadToolFrame::Close();
}

void TGvFindFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    if (Key == vkAlt) {
        Key = 0;
    } else if (Key == vkEscape || Key == vkBack) {
        CancelButton->setFocus();
        if (VKHandler && VKHandler->IsKeyboardShow)
            return;
        Key = 0;
        CancelAction();
    }
}

void TGvFindFrame::ShowDateRange()
{
    const QLocale loc;
    auto text = [&loc](const TVadDate &D) {
        const QDate q = QDate(1899, 12, 30).addDays(qint64(std::floor(D.InputDateTime())) - 693595);
        return loc.toString(q, QLocale::ShortFormat);
    };
    StartDateButton->setText(Translate(QStringLiteral("StartDate")) + u'\n' + text(*StartDate));
    EndDateButton->setText(Translate(QStringLiteral("EndDate")) + u'\n' + text(*EndDate));
}

void TGvFindFrame::TodayButtonClick(bool ByUser)
{
    StartDate->Today();
    if (ByUser)
        VadToast(Translate(QStringLiteral("TodayOk")), 0xFF006400);
    EndDate->SetInputDateTime(StartDate->InputDateTime() + 30);
    FindGv();
}

void TGvFindFrame::IncMonthButtonClick(bool Inc)
{
    if (Inc)
        StartDate->SetInputDateTime(EndDate->InputDateTime());
    else
        StartDate->SetInputDateTime(StartDate->InputDateTime() - 30);
    EndDate->SetInputDateTime(StartDate->InputDateTime() + 30);
    FindGv();
}

void TGvFindFrame::DefButtonClick()
{
    if (PlatformConfirm(this, Translate(QStringLiteral("DefDlg"))))
        TodayButtonClick(true);
}

void TGvFindFrame::EditDate(bool Start)
{
    if (!InputDateFrame)
        InputDateFrame = new TInputDateFrame;
    TVadDate *target = Start ? StartDate.get() : EndDate.get();
    InputDateFrame->ShowFrame(Translate(Start ? QStringLiteral("StartDate") : QStringLiteral("EndDate")), target,
                              [this, target](TVadFrame *) {
                                  if (InputDateFrame->ModalResult == mrOk)
                                      target->Assign(*InputDateFrame->InputVadDate);
                                  InputDateFrame->DetachLater();
                                  ShowDateRange();
                              });
}

void TGvFindFrame::FindModeRB0Change()
{
    FindMode = FindModeRB1->isChecked() ? 1 : 0;
    SetProg();
}

void TGvFindFrame::SetProg()
{
    const QString &p = FindProg[FindMode];
    ProgMemo->setText(p.isEmpty() ? QString() : Translate(QStringLiteral("Criteria")) + QStringLiteral(":") + p);
}

void TGvFindFrame::SetFindType(bool On)
{
    FResultMode = On;
    FindStopButton->setVisible(On);
    DateListLayout->setVisible(On);
    DefButton->setVisible(!FindButton->isHidden());
    FindModeLayout->setVisible(!On);
    FindModeLayout1->setVisible(!On);
    FindButton->setVisible(!On);
    ProgMemo->setVisible(!On);
}

void TGvFindFrame::FindButtonClick()
{
    if (FindProg[FindMode].isEmpty()) {
        VadToast(Translate(QStringLiteral("AddProg")), 0xFF8B0000);
        return;
    }
    MsgMemo->setText(ProgMemo->text());
    SetFindType(true);
    FindGv();
}

void TGvFindFrame::FindGv()
{
    if (StartDate->InputDateTime() > EndDate->InputDateTime()) {
        const double s = StartDate->InputDateTime();
        StartDate->SetInputDateTime(EndDate->InputDateTime());
        EndDate->SetInputDateTime(s);
    }
    ShowDateRange();
    if (!FResultMode || Searching() || !DidIriz1)
        return;
    const TSysOp &sys = *DidIriz1->SysOp;
    // The copy is taken here, on the main thread; the worker reads only it.
    auto find = std::make_shared<TGvFind>(*DidIriz1->VadFate, sys.UseWordStroke, sys.UseWordTS, sys.UseWordFive,
                                          sys.UseWordFiveSound);
    DateRangePanel->setEnabled(false);
    DateFindStrB.clear();
    FHitCount = 0;
    DateListView->clear();
    DateListView->setUpdatesEnabled(false);
    DateListView->hide();
    const double first = std::floor(StartDate->InputDateTime()), last = std::floor(EndDate->InputDateTime());
    ProgressStop = false;
    if (!ProgressFrame)
        ProgressFrame = new TProgressFrame;
    ProgressFrame->ProgressBar->setRange(0, std::max(1, int(last - first) * 12));
    ProgressFrame->ProgressBar->setValue(0);
    ProgressFrame->ShowFrame([this](TVadFrame *) {
        ProgressStop = true;
        ProgressFrame->DetachLater();
    });
    if (!FContext)
        FContext = new QObject(this);
    QObject *ctx = FContext;
    const int mode = FindMode;
    const QString prog = FindProg[FindMode];
    FThread = std::thread([this, ctx, find, mode, prog, first, last] {
        find->Run(
            mode, prog, first, last, &ProgressStop,
            [this, ctx](const TGvFindHit &H) {
                QMetaObject::invokeMethod(ctx, [this, H] { addHit(H); }, Qt::QueuedConnection);
            },
            [this, ctx, first](double T) {
                QMetaObject::invokeMethod(ctx, [this, T, first] {
                    if (ProgressFrame)
                        ProgressFrame->ProgressBar->setValue(int(std::lround((T - first) * 12)));
                }, Qt::QueuedConnection);
            });
        QMetaObject::invokeMethod(ctx, [this] { searchDone(); }, Qt::QueuedConnection);
    });
}

QString TGvFindFrame::HitLine1(const TGvFindHit &H)
{
    const TSysOp *sys = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    const QString d = sys ? sys->ShowDateYMD1(H.DateTime, false, sys->TaiwanYear) : QString();
    return d + QStringLiteral(".") + WeekStr[H.Week];
}

QString TGvFindFrame::HitLine2(const TGvFindHit &H)
{
    return QStringLiteral("%1%2%3%4%5%6%7(%8)")
        .arg(DateType1Str[0])
        .arg(H.Year_)
        .arg(VadDateSeparator)
        .arg(EMonthStr[H.EMonth ? 1 : 0])
        .arg(H.Month_)
        .arg(VadDateSeparator)
        .arg(H.Day_)
        .arg(BranStr[H.HourDG]);
}

void TGvFindFrame::addHit(const TGvFindHit &H)
{
    const QString a = HitLine1(H), b = HitLine2(H);
    auto *it = new QListWidgetItem(a + u'\n' + b, DateListView);
    it->setData(TagRole, QString::number(H.DateTime, 'g', 17));
    DateFindStrB += a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n");
    ++FHitCount;
}

void TGvFindFrame::searchDone()
{
    WaitSearch();
    // Closed by the user already when the flag is set.
    if (ProgressFrame && !ProgressStop.exchange(true))
        ProgressFrame->Close();
    DateListView->show();
    DateListView->setUpdatesEnabled(true);
    DateListView->scrollToTop();
    DateListView->setCurrentRow(-1);
    if (FHitCount == 0)
        PlatformShowMessage(this, Translate(QStringLiteral("SelUseNotFound")));
    DateRangePanel->setEnabled(true);
}

void TGvFindFrame::FindStopButtonClick()
{
    if (Searching())
        return;
    DateRangePanel->setEnabled(true);
    SetFindType(false);
}

void TGvFindFrame::CancelAction()
{
    if (FResultMode) {
        FindStopButtonClick();
        return;
    }
    ModalResult = mrCancel;
    Close();
}

void TGvFindFrame::AddProgAndButtonClick(int AddProgType1)
{
    AddProgType = AddProgType1;
    if (!ProgGvFrame)
        ProgGvFrame = new TProgGvFrame;
    ProgGvFrame->ShowFrame(QString(), FindMode, [this](TVadFrame *) {
        ProgGvFrame->DetachLater();
        if (ProgGvFrame->ModalResult != mrOk || ProgGvFrame->ProgStr.isEmpty())
            return;
        QString &p = FindProg[FindMode];
        if (!p.isEmpty())
            p += ProgOperStr[AddProgType];
        p += QStringLiteral("(") + ProgGvFrame->ProgStr + QStringLiteral(")");
        SetProg();
    });
}

void TGvFindFrame::AddParenButtonClick(bool Not)
{
    QString &p = FindProg[FindMode];
    if (p.isEmpty())
        return;
    p = (Not ? QStringLiteral("不是(") : QStringLiteral("(")) + p + QStringLiteral(")");
    SetProg();
}

void TGvFindFrame::ClearProgButtonClick()
{
    if (!PlatformConfirm(this, Translate(QStringLiteral("ClearProg"))))
        return;
    FindProg[FindMode].clear();
    SetProg();
}

void TGvFindFrame::EditProgButtonClick()
{
    if (!MemoFrame)
        MemoFrame = new TMemoFrame;
    MemoFrame->ShowFrame(Translate(QStringLiteral("Criteria")), [this](TVadFrame *) {
        MemoFrame->DetachLater();
        if (MemoFrame->ModalResult != mrOk)
            return;
        FindProg[FindMode] = MemoFrame->TextMemo->toPlainText();
        SetProg();
    }, false, FindProg[FindMode]);
}

void TGvFindFrame::DateListShare_Execute()
{
    if (QClipboard *c = QGuiApplication::clipboard()) {
        c->setText(DateFindStrB);
        VadToast(Translate(QStringLiteral("CopyOk")), 0xFF0000FF);
    }
}

void TGvFindFrame::DateListViewItemClick(QListWidgetItem *Item)
{
    if (!Item || !DidIriz1 || Searching())
        return;
    const double t = Item->data(TagRole).toString().toDouble();
    TVadFate &f = *DidIriz1->VadFate;
    if (FindMode == 1) {
        f.MyData_->FateDate->SetInputDateTime(t);
        DidIriz1->SysOp->LastMp[3] = 0;
    } else {
        f.FlowDate->SetInputDateTime(t);
        DidIriz1->SysOp->LastMp[3] = 1;
    }
    DidIriz1->AccFate();
    MsgMemo->setText(MsgMemo->text());
    ToolBar1->hide();
    if (ShowHitPage) {
        const bool zone = GlobeUseTimeZone;
        GlobeUseTimeZone = false;
        ShowHitPage(FindMode == 1 ? 2 : 1, t);
        GlobeUseTimeZone = zone;
    }
}

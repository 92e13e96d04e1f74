#include "almanac/screens/DateFindFrame.h"

#include "almanac/dates/InputDateFrame.h"
#include "calendar/Date.h"
#include "foundation/Lang.h"
#include "ui/DialogHooks.h"
#include "ui/ProgressFrame.h"
#include "ui/Toast.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <cmath>

TDateFindFrame::TDateFindFrame(float DesignWidth, float DesignHeight)
    : TVadToolFrame(TFrameShowType::Margin, DesignWidth, DesignHeight), StartDate(std::make_unique<TVadDate>()),
      EndDate(std::make_unique<TVadDate>())
{
    disconnect(CancelButton, nullptr, this, nullptr);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelAction(); });
}

TDateFindFrame::~TDateFindFrame()
{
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
    const QDate q = QDate(1899, 12, 30).addDays(qint64(std::floor(D.InputDateTime())) - 693595);
    return QLocale().toString(q, QLocale::ShortFormat);
}

void TDateFindFrame::EditDate(bool Start)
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
    DateListView->setUpdatesEnabled(false);
    DateListView->hide();
    ProgressStop = false;
    if (!ProgressFrame)
        ProgressFrame = new TProgressFrame;
    ProgressFrame->ProgressBar->setRange(Min, Max);
    ProgressFrame->ProgressBar->setValue(Min);
    ProgressFrame->ShowFrame([this](TVadFrame *) {
        ProgressStop = true;
        ProgressFrame->DetachLater();
    });
}

void TDateFindFrame::StartWorker(std::function<void()> Work)
{
    WaitSearch();
    FThread = std::thread(std::move(Work));
}

QObject *TDateFindFrame::SearchContext()
{
    if (!FContext)
        FContext = new QObject(this);
    return FContext;
}

void TDateFindFrame::WaitSearch()
{
    if (FThread.joinable())
        FThread.join();
}

void TDateFindFrame::StopSearch()
{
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
        CancelButton->setFocus();
        if (VKHandler && VKHandler->IsKeyboardShow)
            return;
        Key = 0;
        CancelAction();
    }
}

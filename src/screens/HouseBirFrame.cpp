/*
 * Edits one person on MyDataTemp, a record the caller fills before ShowFrame and reads back after
 * OK. ShowFrame rebuilds the year list and OpToForm copies the record into the controls. The OK
 * button runs FormToOp before the base class closes the frame, so the owner's close callback finds
 * the record already updated. The date tab gets a pointer to the same record's date, which is why
 * FormToOp writes a year just for the year tab. The static text builders need no instance and also
 * serve the owner's list.
 */
#include "screens/HouseBirFrame.h"

#include "almanac/dates/DatesFrame.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "foundation/Consts.h"
#include "foundation/VadFormat.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <algorithm>

THouseBirFrame::THouseBirFrame() : TVadFrame(TFrameShowType::RatioMax1, 320, 450)
{
    setObjectName(QStringLiteral("HouseBirFrame"));
    MyDataTemp = std::make_unique<TMyData>();
    auto *box = new QVBoxLayout(DialogPanel);
    auto *top = new QHBoxLayout();
    CancelButton = new QPushButton(QStringLiteral("取消"), DialogPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    OkButton = new QPushButton(QStringLiteral("確定"), DialogPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CaptionLabel->setParent(DialogPanel);
    top->addWidget(CancelButton);
    top->addWidget(CaptionLabel, 1);
    top->addWidget(OkButton);
    box->addLayout(top);
    auto *nameRow = new QHBoxLayout();
    NameEdit = new QLineEdit(DialogPanel);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    WomanSB = new QPushButton(QStringLiteral("女"), DialogPanel);
    WomanSB->setObjectName(QStringLiteral("WomanSB"));
    ManSB = new QPushButton(QStringLiteral("男"), DialogPanel);
    ManSB->setObjectName(QStringLiteral("ManSB"));
    // A QButtonGroup is exclusive by default, so OpToForm need only check one of the two buttons
    // and the other clears itself.
    auto *sex = new QButtonGroup(this);
    for (QPushButton *b : {WomanSB, ManSB}) {
        b->setCheckable(true);
        sex->addButton(b);
    }
    nameRow->addWidget(NameEdit, 1);
    nameRow->addWidget(WomanSB);
    nameRow->addWidget(ManSB);
    box->addLayout(nameRow);
    TabControl = new QTabWidget(DialogPanel);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    YearListView = new QListWidget();
    YearListView->setObjectName(QStringLiteral("YearListView"));
    DatesFrame = new TDatesFrame();
    DatesFrame->TodaySB->hide();
    TabControl->addTab(YearListView, QStringLiteral("出生年次"));
    TabControl->addTab(DatesFrame, QStringLiteral("出生日期"));
    box->addWidget(TabControl, 1);
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] {
        FormToOp();
        OkButtonClick();
    });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

// Defined here because the header only forward-declares TMyData, and unique_ptr needs the complete
// type to delete it.
THouseBirFrame::~THouseBirFrame() = default;

QString THouseBirFrame::YearRowText(int Year, bool TaiwanYear)
{
    // One remainder gives both indices, since 60 is a multiple of 10 and of 12. For 1984, 2041 %
    // 60 = 1, so entry 1 of both tables; for 1800 it is 57, so stem 7 and branch 9.
    const int n = (Year + 57) % 60;
    const QString roc =
        TaiwanYear ? QStringLiteral("(民") + QString::number(AccYearOffset(Year, -1911)) + QStringLiteral(") ") : QString();
    return VadFormat(QStringLiteral("%d %s%s%s 年"), {Year, roc, StemStr[n % 10], BranStr[n % 12]});
}

QString THouseBirFrame::YearRowDetail(int Year)
{
    return VadFormat(QStringLiteral("%s%s / %s%s"),
                     {SexStr[0], Divin8Str[AccHouseDivin(0, Year)], SexStr[1], Divin8Str[AccHouseDivin(1, Year)]});
}

QString THouseBirFrame::OccupantLine(const TMyData &My)
{
    // The clamp keeps the table lookups below in range whatever Tag holds.
    const int tag = std::clamp(My.Tag, 0, 8);
    QString year = DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->ShowDateY_FG(*My.FateDate, true) : QString();
    year.remove(u' ');
    // Tags 3 to 6 give Pos4Str[1]; tags 0, 1, 2, 7 and 8 give Pos4Str[3]. For tag 8, 9 % 8 = 1 and
    // 1 / 4 = 0.
    const QString group = ((tag + 1) % 8) / 4 != 0 ? Pos4Str[1] : Pos4Str[3];
    return year + VadFormat(QStringLiteral("%s%s%s命"), {QString::number(Divin8ToHT[size_t(tag)]), group, Divin8Str[tag]});
}

void THouseBirFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    const bool roc = DidIriz1 && DidIriz1->SysOp && DidIriz1->SysOp->TaiwanYear;
    // The rows are rebuilt at each showing because their text depends on the TaiwanYear option,
    // and they must exist before OpToForm selects one.
    YearListView->clear();
    for (int y = FirstYear; y <= LastYear; ++y) {
        auto *it = new QListWidgetItem(YearRowText(y, roc) + u'\n' + YearRowDetail(y), YearListView);
        it->setData(Qt::UserRole, y);
    }
    FrameResize();
    OpToForm();
    NameEdit->setFocus();
}

void THouseBirFrame::OpToForm()
{
    TMyData &m = *MyDataTemp;
    NameEdit->setText(m.NameSrc);
    (m.Sex != 0 ? ManSB : WomanSB)->setChecked(true);
    // Row and year differ by FirstYear, so 1984 is row 184. A year outside the list leaves no row
    // selected.
    const int y = m.FateDate->Year_();
    if (y >= FirstYear && y <= LastYear)
        YearListView->setCurrentRow(y - FirstYear);
    else
        YearListView->setCurrentRow(-1);
    DatesFrame->VadDate_ = m.FateDate.get();
    DatesFrame->InitHour();
    DatesFrame->OpToForm();
    // The year tab opens when both year pillars agree and the year has a row. Otherwise the date
    // tab opens, since OK on the year tab would overwrite the month.
    const bool sameYear = m.FateDate->P4[0].FG() == m.FateDate->NoJHP4[0].FG();
    TabControl->setCurrentIndex(sameYear && YearListView->currentRow() >= 0 ? 0 : 1);
}

void THouseBirFrame::FormToOp()
{
    TMyData &m = *MyDataTemp;
    m.NameSrc = NameEdit->text();
    m.Sex = WomanSB->isChecked() ? 0 : 1;
    if (TabControl->currentIndex() == 0 && YearListView->currentRow() >= 0) {
        m.FateDate->SetYear_(YearListView->currentRow() + FirstYear);
        m.FateDate->SetMonth_(6);
    }
}

/*
 * Builds a small form that edits a TMyData record in place: the pillar panel works on its MyP4 and
 * the two lists write MonthGv and DayGv. SetMyData only swaps the pointers, so OpToForm must
 * follow to show the new record. NowEdit keeps that filling from being written back.
 */
#include "screens/MyFGsFrame.h"

#include "engines/FateBase.h"
#include "foundation/Consts.h"
#include "screens/FG4sFrame.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

TMyFGsFrame::TMyFGsFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("MyFGsFrame"));
    auto *box = new QVBoxLayout(this);
    auto *FGRectangle = new QWidget(this);
    FGRectangle->setObjectName(QStringLiteral("FGRectangle"));
    FGRectangle->setMinimumSize(289, 139);
    FG4sFrame = new TFG4sFrame(FGRectangle);
    box->addWidget(FGRectangle, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout();
    MyGvLabel = new QLabel(QStringLiteral("紫微"), this);
    MyGvLabel->setStyleSheet(QStringLiteral("color: purple"));
    MonthGvCB = new QComboBox(this);
    MonthGvCB->setObjectName(QStringLiteral("MonthGvCB"));
    DayGvCB = new QComboBox(this);
    DayGvCB->setObjectName(QStringLiteral("DayGvCB"));
    for (int i = 1; i <= 12; ++i)
        MonthGvCB->addItem(QString::number(i) + DateLabelStr[1]);
    for (int i = 1; i <= 30; ++i)
        DayGvCB->addItem(QString::number(i) + DateLabelStr[2]);
    row->addWidget(MyGvLabel);
    row->addWidget(MonthGvCB);
    row->addWidget(DayGvCB);
    box->addLayout(row);
    // Row 0 is month 1, so r + 1 is stored. A row of -1 means no selection and is not written.
    QObject::connect(MonthGvCB, &QComboBox::currentIndexChanged, this, [this](int r) {
        if (!NowEdit && MyData_ && r >= 0)
            MyData_->MonthGv = r + 1;
    });
    QObject::connect(DayGvCB, &QComboBox::currentIndexChanged, this, [this](int r) {
        if (!NowEdit && MyData_ && r >= 0)
            MyData_->DayGv = r + 1;
    });
}

void TMyFGsFrame::SetMyData(TMyData *MyData1)
{
    MyData_ = MyData1;
    // Without a record the panel's pointer is cleared too, so it does not keep pointing into the
    // previous one.
    FG4sFrame->Pillar4_ = MyData1 ? &MyData1->MyP4 : nullptr;
}

void TMyFGsFrame::OpToForm()
{
    if (!MyData_)
        return;
    FG4sFrame->OpToForm();
    // The record itself is corrected, not just the display: a DayGv of 35 is stored back as 30.
    MyData_->MonthGv = qBound(1, MyData_->MonthGv, 12);
    MyData_->DayGv = qBound(1, MyData_->DayGv, 30);
    NowEdit = true;
    MonthGvCB->setCurrentIndex(MyData_->MonthGv - 1);
    DayGvCB->setCurrentIndex(MyData_->DayGv - 1);
    NowEdit = false;
}

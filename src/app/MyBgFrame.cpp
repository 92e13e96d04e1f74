/*
 * Lets the user replace the computed roles of the five elements, the pattern and the strengths of
 * a chart with their own. ShowFrame copies the values from VadFate_ into the controls through
 * OpToForm, and ✓ writes them to MyData_ through FormToOp. MySUS mirrors the five role boxes, so
 * that a change can be answered by a swap and no element holds two roles. NowEdit marks changes
 * made by the code, which the change handler must ignore.
 */
#include "app/MyBgFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"

#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <cmath>

namespace {

constexpr const char16_t *roleNames[5] = {u"用神", u"喜神", u"閒神", u"仇神", u"忌神"};
// Stems in the order shown, 甲 .. 癸, with their stem index and colour.
struct TStemRow {
    int stem;
    const char16_t *name;
    const char *colour;
};
// The second field of each row is the text, the first the index: 癸 is shown last but has index 0.
// TGWonSpinBox is therefore filled by stem, not by row.
constexpr TStemRow stemRows[10] = {{1, u"甲木", "green"},      {2, u"乙木", "green"},     {3, u"丙火", "red"},
                                   {4, u"丁火", "red"},        {5, u"戊土", "brown"},     {6, u"己土", "brown"},
                                   {7, u"庚金", "darkorange"}, {8, u"辛金", "darkorange"}, {9, u"壬水", "blue"},
                                   {0, u"癸水", "blue"}};

QDoubleSpinBox *wonBox(QWidget *Parent)
{
    auto *b = new QDoubleSpinBox(Parent);
    b->setRange(0, 9999);
    b->setSingleStep(10);
    b->setDecimals(1);
    return b;
}

} // namespace

TMyBgFrame::TMyBgFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 480)
{
    setObjectName(QStringLiteral("MyBgFrame"));
    DialogPanel->setFocusPolicy(Qt::StrongFocus);
    DialogPanel->setProperty("Tag", 101); // kept above the on-screen keyboard
    // A tap on ✓ or ㄨ leaves the keys in the field; Tab reaches them.
    OkButton->setFocusPolicy(Qt::TabFocus);
    CancelButton->setFocusPolicy(Qt::TabFocus);
    CaptionLabel->setText(QStringLiteral("自訂八字"));
    auto *row = new QHBoxLayout();
    auto *left = new QFormLayout();
    // Box i stands for role i, and its current index is the element. The signal is connected after
    // the items are added, because the first addItem() already changes the index.
    for (int i = 0; i < 5; ++i) {
        MyBgSUSCB[i] = new QComboBox(ClientLayout);
        MyBgSUSCB[i]->setObjectName(QStringLiteral("MyBgSUSCB%1").arg(i));
        for (int e = 0; e < 5; ++e)
            MyBgSUSCB[i]->addItem(FiveStr[e]);
        left->addRow(QString::fromUtf16(roleNames[i]), MyBgSUSCB[i]);
        QObject::connect(MyBgSUSCB[i], &QComboBox::currentIndexChanged, this, [this, i] { MyBgSUSCBChange(i); });
    }
    MyBgLayoutCB = new QComboBox(ClientLayout);
    MyBgLayoutCB->setObjectName(QStringLiteral("MyBgLayoutCB"));
    for (const QString &s : BgLayoutStr)
        MyBgLayoutCB->addItem(s);
    left->addRow(QStringLiteral("命格"), MyBgLayoutCB);
    DefButton = new QPushButton(QStringLiteral("預設值"), ClientLayout);
    DefButton->setObjectName(QStringLiteral("DefButton"));
    left->addRow(DefButton);
    row->addLayout(left);

    WonTypeTabControl = new QTabWidget(ClientLayout);
    WonTypeTabControl->setTabPosition(QTabWidget::South);
    DayWonTab = new QWidget(WonTypeTabControl);
    auto *dayForm = new QFormLayout(DayWonTab);
    DayWonSpinBox = wonBox(DayWonTab);
    DayWon1SpinBox = wonBox(DayWonTab);
    dayForm->addRow(QStringLiteral("助日"), DayWonSpinBox);
    dayForm->addRow(QStringLiteral("洩日"), DayWon1SpinBox);
    TGWonTab = new QWidget(WonTypeTabControl);
    auto *tgForm = new QFormLayout(TGWonTab);
    for (const TStemRow &r : stemRows) {
        TGWonSpinBox[r.stem] = wonBox(TGWonTab);
        auto *l = new QLabel(QString::fromUtf16(r.name), TGWonTab);
        l->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(r.colour)));
        tgForm->addRow(l, TGWonSpinBox[r.stem]);
    }
    WonTypeTabControl->addTab(DayWonTab, QStringLiteral("日主旺度"));
    WonTypeTabControl->addTab(TGWonTab, QStringLiteral("天干旺度"));
    row->addWidget(WonTypeTabControl, 1);
    ClientBox->addLayout(row);
    QObject::connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });
    if (VadLang)
        VadLang->Translate(this);
}

void TMyBgFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    ShowCommon(Caption1, DoClose1);
    OpToForm();
}

// Without a chart the controls stay as they are.
void TMyBgFrame::OpToForm()
{
    if (!VadFate_)
        return;
    const TMyData &m = *VadFate_->MyData_;
    // Without this guard, filling one box would make MyBgSUSCBChange swap values in the others
    // halfway through.
    NowEdit = true;
    for (int i = 0; i < 5; ++i) {
        // A negative stored value means no choice of the user's own, so the computed element is
        // shown. The clamp allows -1, an empty box, up to 4.
        const int v = m.MyBgSUS[i] >= 0 ? m.MyBgSUS[i] : VadFate_->SUS[i];
        MyBgSUSCB[i]->setCurrentIndex(qBound(-1, v, 4));
        MySUS[i] = MyBgSUSCB[i]->currentIndex();
    }
    // Cleared first, so that an index below 0 further down reliably means that no stored name was
    // found.
    MyBgLayoutCB->setCurrentIndex(-1);
    WonTypeTabControl->setCurrentWidget(m.MyBgWonType == 1 ? TGWonTab : DayWonTab);
    DayWonSpinBox->setValue(VadFate_->DayWon);
    DayWon1SpinBox->setValue(VadFate_->DayWon1);
    for (int t = 0; t < 10; ++t)
        TGWonSpinBox[t]->setValue(VadFate_->TGWon[t]);
    if (!m.MyBgLayout.isEmpty())
        MyBgLayoutCB->setCurrentIndex(MyBgLayoutCB->findText(m.MyBgLayout));
    // A name not in this language's list: the computed pattern.
    if (MyBgLayoutCB->currentIndex() < 0)
        MyBgLayoutCB->setCurrentIndex(VadFate_->BgLayout < MyBgLayoutCB->count() ? VadFate_->BgLayout : -1);
    NowEdit = false;
}

// Swaps instead of allowing a duplicate. With MySUS 0,1,2,3,4 and box 0 set to 2, box 2 holds that
// element and receives the old 0, giving 2,1,0,3,4.
void TMyBgFrame::MyBgSUSCBChange(int k)
{
    if (NowEdit)
        return;
    const int v = MyBgSUSCB[k]->currentIndex();
    const int old = MySUS[k];
    for (int i = 0; i < 5; ++i)
        if (i != k && MySUS[i] == v) {
            MySUS[i] = old;
            // setCurrentIndex() sends the same signal again; the guard keeps it from starting a
            // second swap.
            NowEdit = true;
            MyBgSUSCB[i]->setCurrentIndex(old);
            NowEdit = false;
            break;
        }
    MySUS[k] = v;
}

// Needs a chart: VadFate_ is used unchecked, and OkButtonAction tests it before the call.
void TMyBgFrame::FormToOp()
{
    TMyData &m = *VadFate_->MyData_;
    for (int i = 0; i < 5; ++i)
        m.MyBgSUS[i] = MySUS[i];
    // No selection is stored as an empty name, which OpToForm shows as the computed pattern.
    m.MyBgLayout = MyBgLayoutCB->currentIndex() >= 0 ? MyBgLayoutCB->currentText() : QString();
    m.MyBgWonType = WonTypeTabControl->currentWidget() == TGWonTab ? 1 : 0;
    // Both groups are written, whichever tab is shown; fractions are dropped.
    m.MyBgDayWon = int(std::trunc(DayWonSpinBox->value()));
    m.MyBgDayWon1 = int(std::trunc(DayWon1SpinBox->value()));
    for (int t = 0; t < 10; ++t)
        m.MyBgTGWon[t] = int(std::trunc(TGWonSpinBox[t]->value()));
}

void TMyBgFrame::OkButtonAction()
{
    if (VadFate_)
        FormToOp();
    DialogPanel->setFocus();
    OkButtonClick();
}

// Goes back to the computed roles and pattern: -1 and the empty name are the marks OpToForm reads
// as "not set". Stored strengths are not touched. It closes without FormToOp, which would write
// the old choices back.
void TMyBgFrame::DefButtonClick()
{
    if (VadFate_) {
        TMyData &m = *VadFate_->MyData_;
        m.MyBgSUS.fill(-1);
        m.MyBgLayout.clear();
    }
    DialogPanel->setFocus();
    Close();
}

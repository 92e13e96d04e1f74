/*
 * Assembles a search condition from drop-down lists, keeping it in ProgStr and showing a labelled
 * copy in ProgLabel. A change by the user ends in CreateProg, either directly or through
 * StarCBChange or InCBChange, which first bring the dependent lists into a valid state. NowEdit is
 * raised while code changes the lists, so that their signals do not start these handlers again.
 */
#include "screens/ProgGvFrame.h"

#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "rules/FateConsts.h"
#include "ui/Toast.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <algorithm>

namespace {

QComboBox *combo(QWidget *Parent, const char *Name)
{
    auto *c = new QComboBox(Parent);
    c->setObjectName(QLatin1String(Name));
    return c;
}

// Rows 1 to 7 match the indexes of FlowStr, so CreateProg can use the row as an index. Row 0 shows
// its own text here, but the condition takes FlowStr[0] for it.
void fillFlow(QComboBox *C)
{
    C->addItem(QStringLiteral("（本命）"));
    for (int i = 1; i <= 7; ++i)
        C->addItem(FlowStr[i]);
}

// Rows 0 to 12 come from GonStr and rows 13 to 24 from the branches, so row 13 is BranStr[0]. The
// texts enter the condition as shown, suffix included.
void fillGon(QComboBox *C)
{
    for (int i = 0; i <= 12; ++i)
        C->addItem(GonStr[i] + QStringLiteral("宮"));
    for (int i = 0; i < 12; ++i)
        C->addItem(BranStr[i] + QStringLiteral("宮"));
}

// The blank first row means no group and adds nothing to the condition.
void fillGons(QComboBox *C)
{
    C->addItem(QString());
    for (const QString &s : ProgGvGonStr)
        C->addItem(s);
}

} // namespace

TProgGvFrame::TProgGvFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 310, 534)
{
    setObjectName(QStringLiteral("ProgGvFrame"));
    SetCaption(QStringLiteral("紫微條件"));
    DialogPanel->setProperty("tag", 101);
    auto group = [this](const QString &Title, const char *Color) {
        auto *g = new QGroupBox(Title, ClientLayout);
        g->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(QLatin1String(Color)));
        auto *box = new QVBoxLayout(g);
        box->setContentsMargins(6, 6, 6, 6);
        ClientBox->addWidget(g);
        return g;
    };
    QGroupBox *src = group(QStringLiteral("發射宮"), "blue");
    SrcFlowCB = combo(src, "SrcFlowCB");
    SrcGonCB = combo(src, "SrcGonCB");
    SrcGonsCB = combo(src, "SrcGonsCB");
    for (QComboBox *c : {SrcFlowCB, SrcGonCB, SrcGonsCB})
        src->layout()->addWidget(c);
    QGroupBox *star = group(QStringLiteral("有："), "green");
    StarFlowCB = combo(star, "StarFlowCB");
    StarCB = combo(star, "StarCB");
    star->layout()->addWidget(StarFlowCB);
    star->layout()->addWidget(StarCB);
    auto *inRow = new QHBoxLayout();
    inRow->addWidget(new QLabel(QStringLiteral("入/沖"), ClientLayout));
    InCB = combo(ClientLayout, "InCB");
    InCB->addItems({QStringLiteral("（無）"), QStringLiteral("入"), QStringLiteral("沖")});
    inRow->addWidget(InCB, 1);
    ClientBox->addLayout(inRow);
    QGroupBox *des = group(QStringLiteral("目的宮"), "red");
    DesGroup = des;
    DesFlowCB = combo(des, "DesFlowCB");
    DesGonCB = combo(des, "DesGonCB");
    DesGonsCB = combo(des, "DesGonsCB");
    for (QComboBox *c : {DesFlowCB, DesGonCB, DesGonsCB})
        des->layout()->addWidget(c);
    ClientBox->addStretch(1);
    ProgLabel = new QLabel(ClientLayout);
    ProgLabel->setObjectName(QStringLiteral("ProgLabel"));
    ProgLabel->setWordWrap(true);
    ClientBox->addWidget(ProgLabel);

    NowEdit = true;
    for (QComboBox *c : {SrcFlowCB, StarFlowCB, DesFlowCB})
        fillFlow(c);
    fillGon(SrcGonCB);
    fillGon(DesGonCB);
    fillGons(SrcGonsCB);
    fillGons(DesGonsCB);
    InitStar(true);
    for (QComboBox *c : {SrcFlowCB, SrcGonCB, SrcGonsCB, DesFlowCB, DesGonCB, DesGonsCB})
        c->setCurrentIndex(0);
    NowEdit = false;

    // Connected only after the lists are filled, so filling them builds no conditions; the
    // InCBChange call at the end builds the first one.
    for (QComboBox *c : {SrcFlowCB, SrcGonCB, SrcGonsCB, DesFlowCB, DesGonCB, DesGonsCB})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!NowEdit)
                CreateProg();
        });
    connect(StarFlowCB, &QComboBox::currentIndexChanged, this, [this] { StarCBChange(); });
    connect(StarCB, &QComboBox::currentIndexChanged, this, [this] { StarCBChange(); });
    connect(InCB, &QComboBox::currentIndexChanged, this, [this] { InCBChange(); });
    InCBChange();
}

void TProgGvFrame::ShowFrame(const QString &Caption1, int InputType1, const TNotify &DoClose1)
{
    InputType = InputType1;
    const bool flow = InputType == 0;
    SrcFlowCB->setVisible(flow);
    StarFlowCB->setVisible(flow);
    DesFlowCB->setVisible(flow);
    ShowCommon(Caption1, DoClose1);
    // The visibility set above ignores InCB, so it is settled again here: in mode 0 with no
    // relation chosen, DesFlowCB is hidden once more. This also rebuilds the condition for the new
    // mode.
    InCBChange();
}

// Lists the four transformations and, with All, 96 stars after them, so star i is in row i + 4.
// The selection ends on row 0; a caller that wants to keep it must save the row first.
void TProgGvFrame::InitStar(bool All)
{
    const bool old = NowEdit;
    NowEdit = true;
    StarCB->clear();
    for (int i = 0; i < 4; ++i)
        StarCB->addItem(Change4Str[i]);
    if (All)
        for (int i = 0; i < 96; ++i)
            StarCB->addItem(StarStr[i]);
    StarCB->setCurrentIndex(0);
    // InCBChange calls this with the guard already up and still needs it afterwards, so the
    // earlier value is put back instead of false.
    NowEdit = old;
}

void TProgGvFrame::InCBChange()
{
    if (NowEdit)
        return;
    // Read before InitStar clears the list and loses the selection.
    int idx = StarCB->currentIndex();
    NowEdit = true;
    const bool e = InCB->currentIndex() > 0;
    if (InputType == 1) {
        StarFlowCB->hide();
        DesFlowCB->hide();
    } else {
        StarFlowCB->setVisible(!e);
        DesFlowCB->setVisible(e);
    }
    DesGroup->setVisible(e);
    if (!e) {
        InitStar(true);
    } else {
        StarFlowCB->setCurrentIndex(0); // no flow level for the transformation
        InitStar(false);
        // The short list has only rows 0 to 3. A star in row 10 falls back to row 0, while a
        // transformation in row 2 is kept.
        if (idx > 3)
            idx = 0;
    }
    StarCB->setCurrentIndex(std::max(0, idx));
    NowEdit = false;
    CreateProg();
}

void TProgGvFrame::StarCBChange()
{
    if (NowEdit)
        return;
    const int s = StarCB->currentIndex();
    // Rows from 4 on are stars, so row 14 is looked up as star 10. A star missing from FlowStarDat
    // cannot have a flow level, which is then reset with a toast; transformations take any level.
    if (s >= 4 && StarFlowCB->currentIndex() > 0 &&
        std::find(FlowStarDat.begin(), FlowStarDat.end(), s - 4) == FlowStarDat.end()) {
        VadToast(Translate(QStringLiteral("SetFlowStar")), ToastNoteColor);
        NowEdit = true;
        StarFlowCB->setCurrentIndex(0);
        NowEdit = false;
    }
    CreateProg();
}

void TProgGvFrame::CreateProg()
{
    // A row of -1 cannot index FlowStr, so an unselected list empties the condition. InCB is not
    // tested, as -1 there counts as no relation below.
    for (QComboBox *c : {SrcFlowCB, SrcGonCB, SrcGonsCB, StarFlowCB, StarCB, DesFlowCB, DesGonCB, DesGonsCB})
        if (c->currentIndex() < 0) {
            ProgStr.clear();
            ProgLabel->clear();
            return;
        }
    // A hidden list adds nothing: birthday mode has no flow levels.
    auto flow = [](const QComboBox *C) { return C->isHidden() ? QString() : FlowStr[C->currentIndex()]; };
    // isHidden looks at the list's own setting, so the text does not depend on whether the dialog
    // around it is on screen.
    QString s = flow(SrcFlowCB) + SrcGonCB->currentText() + SrcGonsCB->currentText() + ProgGvHaveStr[1] +
                flow(StarFlowCB) + StarCB->currentText();
    if (InCB->currentIndex() > 0)
        s += InCB->currentText() + flow(DesFlowCB) + DesGonCB->currentText() + DesGonsCB->currentText();
    ProgStr = s;
    ProgLabel->setText(QStringLiteral("條件:") + s);
}

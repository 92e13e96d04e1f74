/*
 * Shows four pillars as stem-over-branch buttons and edits them in place through Pillar4_, which
 * the owner must set before OpToForm or a click has any effect. A click stores the index in NowP
 * and opens the picker; its close callback writes the result back to that pillar, may correct the
 * month or hour stem, redraws the buttons and then calls FOnFGChange.
 */
#include "screens/FG4sFrame.h"

#include "calendar/DateFunc.h"
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "screens/FGFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

TFG4sFrame::TFG4sFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FG4sFrame"));
    resize(289, 139);
    static constexpr const char16_t *labels[4] = {u"年", u"月", u"日", u"時"};
    for (int i = 0; i < 4; ++i) {
        FGLabel[i] = new QLabel(QString::fromUtf16(labels[i]), this);
        FGButton[i] = new QPushButton(this);
        FGButton[i]->setObjectName(QStringLiteral("FGButton%1").arg(i));
        FGButton[i]->resize(50, 100);
        QObject::connect(FGButton[i], &QPushButton::clicked, this, [this, i] {
            NowP = i;
            FGFrameShow(NowP);
        });
    }
    ShowVH(0);
}

TFG4sFrame::~TFG4sFrame()
{
    Pillar4_ = nullptr;
    delete FGFrame;
}

void TFG4sFrame::OpToForm()
{
    if (!Pillar4_)
        return;
    for (int i = 0; i < 4; ++i) {
        const TPillar &p = (*Pillar4_)[i];
        const int t = p.TG(), d = p.DG();
        // An index out of range leaves its half of the text empty instead of reading past the
        // string list.
        FGButton[i]->setText((t >= 0 && t < StemStr.size() ? StemStr[t] : QString()) + u'\n' +
                             (d >= 0 && d < BranStr.size() ? BranStr[d] : QString()));
    }
}

void TFG4sFrame::ShowVH(int VH)
{
    // Taking the smaller and the larger side makes this work from either orientation: 50 by 100
    // and 100 by 50 both give lo 50 and hi 100.
    const QSize s = FGButton[0]->size();
    const int lo = qMin(s.width(), s.height()), hi = qMax(s.width(), s.height());
    for (int i = 0; i < 4; ++i) {
        if (VH == 0) {
            FGButton[i]->setGeometry(225 - 70 * i, 5, lo, hi);
            // Under its button: at the button's corner the button covered it.
            FGLabel[i]->setGeometry(225 - 70 * i, 5 + hi + 2, lo, 24);
            FGLabel[i]->setAlignment(Qt::AlignCenter);
        } else {
            FGButton[i]->setGeometry(50, 10 + 60 * i, hi, lo);
            FGLabel[i]->setGeometry(10, 10 + 60 * i, 36, lo);
            FGLabel[i]->setAlignment(Qt::AlignCenter);
        }
    }
}

void TFG4sFrame::FGFrameShow(int P)
{
    if (!Pillar4_)
        return;
    if (!FGFrame)
        FGFrame = new TFGFrame();
    hide();
    FGFrame->ShowFrame(DateLabelStr[P], [this](TVadFrame *) { FGFrameClose(); }, 2, (*Pillar4_)[P].FG(), true);
}

void TFG4sFrame::FGFrameClose()
{
    show();
    if (FGFrame->ModalResult == mrOk && Pillar4_) {
        TPillar4 &p4 = *Pillar4_;
        // Stored first, so that the correction below works from the new stem.
        p4[NowP].SetFG(FGFrame->FG);
        // isHidden looks at the bar's own state, so it still gives the right answer when the
        // picker around it is no longer on screen.
        if (!FGFrame->FGFixToolBar->isHidden() && FGFrame->FGFixChk->isChecked()) {
            // Five tigers for the month, five rats for the hour: each keeps its branch.
            if (NowP <= 1)
                p4[1].AccFG(Tiger5(p4[0].TG(), p4[1].DG()), p4[1].DG());
            else
                p4[3].AccFG(Rat5(p4[2].TG(), p4[3].DG()), p4[3].DG());
        }
        OpToForm();
        if (FOnFGChange)
            FOnFGChange();
    }
    FGFrame->DetachLater([this] { FGFrameFree(); });
}

void TFG4sFrame::FGFrameFree()
{
    // Pickers are kept for the next use.
}

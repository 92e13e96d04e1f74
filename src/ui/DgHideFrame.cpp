/*
 * Lets the user choose one of ten stems, or none, in each of three lists, and carries the choice
 * as a three-character string. ShowFrame loads the string into the lists through OpToForm;
 * confirming runs FormToOp to write it back. Until then DgHideData keeps the value it was given.
 */
#include "ui/DgHideFrame.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameworkAdd.h"
#include "ui/UiSettings.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

TDgHideFrame::TDgHideFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("DgHideFrame"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto make = [this](const char *Name) {
        auto *l = new QListWidget(ClientLayout);
        l->setObjectName(QLatin1String(Name));
        // Row number and digit are the same, 0 to 9, and the entry added after the loop lands on
        // row 10, NoStemIndex; another order would change what stored strings mean.
        for (int i = 0; i < 10; ++i)
            l->addItem(StemStr[i]);
        l->addItem(Translate(QStringLiteral("NoDgHide")));
        if (UiSettings.IsStyleLight)
            SetStyleColor(l, 0xFFFFFF00);
        return l;
    };
    ListView0 = make("ListView0");
    ListView1 = make("ListView1");
    ListView2 = make("ListView2");
    // Left to right: residual, middle, main qi; each a third of the panel.
    row->addWidget(ListView2, 1);
    row->addWidget(ListView1, 1);
    row->addWidget(ListView0, 1);
    ClientBox->addLayout(row);
    if (VadLang)
        VadLang->Translate(this);
}

void TDgHideFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, int DG1, const QString &DgHideData1)
{
    ShowCommon(Caption, DoClose1);
    DG = DG1;
    DgHideData = DgHideData1;
    OpToForm();
}

// "3-" selects row 3 in ListView0 and row 10 in the other two, once for the dash and once for the
// missing character.
void TDgHideFrame::OpToForm()
{
    const QListWidget *lists[3] = {ListView0, ListView1, ListView2};
    for (int i = 0; i < 3; ++i) {
        int index = NoStemIndex;
        if (i < DgHideData.size()) {
            const QChar c = DgHideData[i];
            if (c >= u'0' && c <= u'9')
                index = c.unicode() - u'0';
        }
        const_cast<QListWidget *>(lists[i])->setCurrentRow(index);
    }
}

void TDgHideFrame::FormToOp()
{
    QString s;
    for (const QListWidget *l : {ListView0, ListView1, ListView2}) {
        // A list with no selection (-1) also writes a dash, so the length stays three: rows 3, 10
        // and -1 give "3--".
        const int r = l->currentRow();
        s += (r < 0 || r >= NoStemIndex) ? QStringLiteral("-") : QString::number(r);
    }
    DgHideData = s;
}

void TDgHideFrame::OkButtonAction()
{
    FormToOp();
    OkButtonClick();
}

/*
 * Shows four star lists side by side, one per transformation, and converts between their selected
 * rows and a four-character string. ShowFrame loads the string into the lists before the dialog
 * appears. OkButtonAction writes the rows back into C4 before it calls OkButtonClick, so C4 holds
 * the new choice by then. The position in the string, the index in ListView and the index in
 * Columns are the same number.
 */
#include "screens/Change4Frame.h"

#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "ui/UiSettings.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

namespace {
struct TColumn {
    const char16_t *Caption;
    const char *Color, *Back;
};
constexpr std::array<TColumn, 4> Columns{{
    {u"化祿", "green", "#E2FFE2"},
    {u"化權", "purple", "#FFEFFF"},
    {u"化科", "blue", "azure"},
    {u"化忌", "red", "lavenderblush"},
}};
// Bounds both the loop that fills the lists and the row check in ShowFrame, so StarStr needs at
// least this many entries.
constexpr int StarCount = 54; // 紫微 .. 文曲
} // namespace

TChange4Frame::TChange4Frame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("Change4Frame"));
    auto *cols = new QHBoxLayout();
    cols->setContentsMargins(0, 0, 0, 0);
    cols->setSpacing(10);
    for (int i = 0; i < 4; ++i) {
        auto *col = new QVBoxLayout();
        auto *head = new QLabel(QString::fromUtf16(Columns[i].Caption), ClientLayout);
        head->setAlignment(Qt::AlignCenter);
        head->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px;")
                                .arg(QLatin1String(Columns[i].Color), QLatin1String(Columns[i].Back)));
        ListView[i] = new QListWidget(ClientLayout);
        ListView[i]->setObjectName(QStringLiteral("ListView%1").arg(i));
        for (int s = 0; s < StarCount; ++s)
            ListView[i]->addItem(StarStr[s]);
        if (UiSettings.IsStyleLight)
            ListView[i]->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: #FFFF00; color: black; }"));
        col->addWidget(head);
        col->addWidget(ListView[i], 1);
        cols->addLayout(col, 1);
    }
    ClientBox->addLayout(cols, 1);
}

void TChange4Frame::ShowFrame(const QString &Caption1, const TNotify &DoClose1, int TG1, const QString &C41)
{
    TG = TG1;
    C4 = C41;
    for (int i = 0; i < 4; ++i) {
        // An empty value puts all four lists on row 0; a decoded row outside 0..53 leaves its list
        // without a current row.
        const int r = C4.isEmpty() ? 0 : CountVal(C4, i);
        ListView[i]->setCurrentRow(r >= 0 && r < StarCount ? r : -1);
    }
    ShowCommon(Caption1, DoClose1);
}

void TChange4Frame::OkButtonAction()
{
    QString s;
    // One character per list, in column order. Row 12 becomes '<' (48 + 12), so the characters run
    // on past '9', up to 'e' for row 53.
    for (QListWidget *l : ListView)
        s += QChar(u'0' + l->currentRow());
    C4 = s;
    OkButtonClick();
}

void TChange4Frame::FrameResize()
{
    TVadToolFrame::FrameResize();
    // The first three columns take (width - 30) / 4 each, the fourth the rest.
    const int w = (ClientLayout->width() - 30) / 4;
    // The 30 is the three gaps of 10 set in the constructor. A width of 433 gives these columns
    // 100 each and leaves 103 for the last.
    for (int i = 0; i < 3; ++i)
        ListView[i]->setFixedWidth(w);
}

/*
 * Builds a page of drop-down lists from a text descriptor and moves the choices between them and
 * the almanac engine's options. The first show creates the controls; each show then loads the
 * current values into them. Edits stay in the lists until OK, which writes them back and has the
 * engine recompute. A list's index is itself the stored value, so the order of the descriptor's
 * choices matters.
 */
#include "almanac/screens/SeldayOpFrame.h"

#include "calendar/Date.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/FateSeldayOp.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {
const QString kDefaultKey = QStringLiteral("Def.Selday");
const QString kHourModeKey = QStringLiteral("SeldayHourMode");
} // namespace

// Selday is kept as a plain pointer and must outlive the frame's use of it.
TSeldayOpFrame::TSeldayOpFrame(TVadSelday *Selday) : TVadToolFrame(TFrameShowType::Margin, 320, 455), Selday_(Selday)
{
    setObjectName(QStringLiteral("SeldayOpFrame"));
}

void TSeldayOpFrame::Build(const QString &Descriptor)
{
    auto *form = new QFormLayout;
    for (const QString &line : Descriptor.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() < 3)
            continue;
        const QString &key = f[0];
        if (key == QStringLiteral("-")) {
            auto *h = new QLabel(f[2], ClientLayout);
            h->setObjectName(QStringLiteral("Header"));
            form->addRow(h);
        } else if (key == kDefaultKey) {
            DefaultButton = new QPushButton(f[2], ClientLayout);
            DefaultButton->setObjectName(key);
            // The defaults into the lists only; OK resets the options.
            QObject::connect(DefaultButton, &QPushButton::clicked, this, [this] {
                Defaults_ = true;
                for (auto &[k, c] : Choices)
                    c->setCurrentIndex(k == QStringLiteral("UseKaiShiZT") ? 1 : 0);
            });
            form->addRow(DefaultButton);
        } else if (f.size() > 3 && (key == kHourModeKey || key == QStringLiteral("UseKaiShiZT") ||
                                    key == QStringLiteral("DivinMode") || key == QStringLiteral("SeldayBookMode"))) {
            auto *c = new QComboBox(ClientLayout);
            c->setObjectName(key);
            // Choices start at the fourth field: "key,icon,caption,A,B" gives A index 0 and B
            // index 1.
            c->addItems(f.mid(3));
            Choices[key] = c;
            form->addRow(f[2], c);
        }
    }
    ClientBox->addLayout(form);
    ClientBox->addStretch(1);
}

void TSeldayOpFrame::ShowFrame(const QString &Caption, const QString &Descriptor, const TNotify &DoClose1)
{
    if (Choices.empty() && !DefaultButton)
        Build(Descriptor);
    // A defaults press in an earlier show that was left without OK must not reset the options now.
    Defaults_ = false;
    ShowCommon(Caption, DoClose1);
    OpToForm();
}

int TSeldayOpFrame::Value(const QString &Key) const
{
    const TVadSeldayOp &op = *Selday_->VadSeldayOp;
    if (Key == kHourModeKey)
        return op.SeldayDate_->DateOp.HourMode();
    if (Key == QStringLiteral("UseKaiShiZT"))
        return op.UseKaiShiZT;
    if (Key == QStringLiteral("DivinMode"))
        return op.DivinMode;
    // Any other key ends up here, as in SetValue, so a new key let through by Build needs its own
    // branch in both.
    return op.SeldayBookMode;
}

void TSeldayOpFrame::SetValue(const QString &Key, int V)
{
    TVadSeldayOp &op = *Selday_->VadSeldayOp;
    if (Key == kHourModeKey)
        op.SeldayDate_->DateOp.SetHourMode(quint16(V));
    else if (Key == QStringLiteral("UseKaiShiZT"))
        op.UseKaiShiZT = V;
    else if (Key == QStringLiteral("DivinMode"))
        op.DivinMode = V;
    else
        op.SeldayBookMode = V;
}

void TSeldayOpFrame::OpToForm()
{
    for (auto &[key, c] : Choices) {
        const int v = Value(key);
        // A stored value outside the choices shows none of them.
        c->setCurrentIndex(v >= 0 && v < c->count() ? v : -1);
    }
}

void TSeldayOpFrame::FormToOp()
{
    // A list showing no choice has index -1 and is skipped, which keeps a stored value outside the
    // choices.
    for (auto &[key, c] : Choices)
        if (c->currentIndex() >= 0)
            SetValue(key, c->currentIndex());
}

void TSeldayOpFrame::OkButtonAction()
{
    // The reset comes before FormToOp, or it would overwrite choices made after the defaults
    // button was pressed.
    if (Defaults_)
        Selday_->VadSeldayOp->Init();
    FormToOp();
    Selday_->AccSelday();
    OkButtonClick();
}

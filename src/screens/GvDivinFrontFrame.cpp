/*
 * Offers the card spreads as a searchable list and ends with mrOk when one is tapped. The rows are
 * built on the first ShowFrame and kept; each carries its spread index, which ties together the
 * picture, the name and the explanation page. The page opens in a viewer frame, and this dialog's
 * panel is hidden until that closes. IsShowDoc separates the two uses of a row: it is set when a
 * page is opened, and a row click is ignored while it is set.
 */
#include "screens/GvDivinFrontFrame.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/LangStr.h"
#include "ui/FrameworkAdd.h"
#include "ui/HtmlViewFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <vector>

namespace gvdivinfront {
namespace {

// Card centres of each spread in a 10 x 10 grid.
const std::vector<std::vector<QPointF>> &spreadCards()
{
    // Built once, on the first call. x grows to the right and y downward, as in the picture, so a
    // card at y 2 lies near the top.
    static const std::vector<std::vector<QPointF>> cards = [] {
        std::vector<std::vector<QPointF>> c(11);
        c[0] = {{5, 5}};
        c[1] = {{5, 7.5}, {5, 2.5}, {2, 5}, {8, 5}};
        c[2] = {{5, 2}, {5, 8}, {5, 5}};
        for (int i = 0; i < 6; ++i)
            c[3].push_back({i < 3 ? 3.0 : 7.0, 2.0 + 3 * (i % 3)});
        // Filled column by column: card 5 has i / 3 = 1 and i % 3 = 2 and lands at (5, 8).
        for (int i = 0; i < 9; ++i)
            c[4].push_back({2.0 + 3 * (i / 3), 2.0 + 3 * (i % 3)});
        c[5] = {{2, 5}, {4, 5}, {6, 5}, {8, 5}};
        c[6] = {{3, 2}, {7, 2}, {3, 5}, {7, 5}, {3, 8}, {7, 8}};
        c[7] = {{5, 5}, {5, 2}, {8, 3}, {8, 7}, {5, 8}, {2, 7}, {2, 3}};
        // Later-heaven order: 坎 N, 坤 SW, 震 E, 巽 SE, centre, 乾 NW, 兌 W, 艮 NE, 離 S (south on top).
        c[8] = {{5, 8}, {2, 2}, {8, 5}, {8, 2}, {5, 5}, {2, 8}, {2, 5}, {8, 8}, {5, 2}};
        // Two rows of seven, from x 1.5 to 1.5 + 1.15 * 6 = 8.4; the fifteenth card sits alone
        // below them.
        for (int i = 0; i < 14; ++i)
            c[9].push_back({1.5 + 1.15 * (i % 7), i < 7 ? 3.0 : 6.0});
        c[9].push_back({5, 9});
        for (int i = 0; i < 12; ++i) {
            static const QPointF ring[12] = {{8.5, 8.5}, {6, 8.5}, {4, 8.5}, {1.5, 8.5}, {1.5, 6}, {1.5, 4},
                                             {1.5, 1.5}, {4, 1.5}, {6, 1.5}, {8.5, 1.5}, {8.5, 4}, {8.5, 6}};
            c[10].push_back(ring[i]);
        }
        return c;
    }();
    return cards;
}

// Shared by the drawing, the list's icon size and the left margin of the row widgets, which must
// agree.
constexpr int cPictureSize = 70;

} // namespace
} // namespace gvdivinfront
using namespace gvdivinfront;

QImage TGvDivinFrontFrame::SpreadPicture(int Index)
{
    QImage img(cPictureSize, cPictureSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x2E, 0x5E, 0x3A));
    if (Index < 0 || Index >= int(spreadCards().size()))
        return img;
    const auto &cards = spreadCards()[size_t(Index)];
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double unit = cPictureSize / 10.0;
    // One grid unit is 7 pixels, so a card is 10.5 wide, or 6.3 in the spreads of 12 and 15. In
    // the spread of 15 the cards of a row are 1.15 units, about 8 pixels, apart, and the wider
    // card would overlap its neighbour.
    const double cw = cards.size() > 9 ? 0.9 * unit : 1.5 * unit, ch = cw * 1.4;
    p.setPen(QPen(QColor(0xFF, 0xD7, 0x00), 1));
    p.setBrush(QColor(0xF5, 0xF0, 0xE1));
    for (const QPointF &c : cards)
        p.drawRoundedRect(QRectF(c.x() * unit - cw / 2, c.y() * unit - ch / 2, cw, ch), 2, 2);
    return img;
}

TGvDivinFrontFrame::TGvDivinFrontFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("GvDivinFrontFrame"));
    FrameShowData.SetMargin(0.05f);
    CaptionLabel->setText(QStringLiteral("牌陣"));
    CaptionLabel->setAlignment(Qt::AlignCenter);
    if (OkButton)
        OkButton->hide();
    SearchEdit = new QLineEdit(ClientLayout);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    ClientBox->addWidget(SearchEdit);
    ListView1 = new QListWidget(ClientLayout);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setIconSize(QSize(cPictureSize, cPictureSize));
    ClientBox->addWidget(ListView1, 1);
    if (DidIriz1 && DidIriz1->IsStyleLight)
        SetStyleColor(ListView1, 0xFFFFA500);
    QObject::connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString &t) { filter(t); });
    QObject::connect(ListView1, &QListWidget::currentRowChanged, this, [this](int) { IsShowDoc = false; });
    QObject::connect(ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem *) {
        if (IsShowDoc)
            return;
        // Set before Close so that the close callback finds OK.
        ModalResult = mrOk;
        Close();
    });
}

TGvDivinFrontFrame::~TGvDivinFrontFrame() { delete HtmlViewFrame; }

void TGvDivinFrontFrame::fill()
{
    for (int i = 0; i < VadMpGvDivinTypeNameStr.size() && i < GvDivinFrontDocCount; ++i) {
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(SpreadPicture(i))), QString(), ListView1);
        item->setData(Qt::UserRole, i);
        item->setSizeHint(QSize(0, 100));
        auto *w = new QWidget();
        auto *row = new QHBoxLayout(w);
        // The item itself has only an icon and no text; the margin of 82 pixels keeps the label
        // and button laid over it off the picture.
        row->setContentsMargins(cPictureSize + 12, 0, 8, 0);
        auto *name = new QLabel(VadMpGvDivinTypeNameStr[i], w);
        // Lets a tap on the name pass through towards the list instead of stopping at the label.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *b = new QPushButton(Translate(QStringLiteral("MenuDoc")), w);
        b->setObjectName(QStringLiteral("DocButton%1").arg(i));
        row->addWidget(name, 1);
        row->addWidget(b);
        w->setAttribute(Qt::WA_TranslucentBackground);
        ListView1->setItemWidget(item, w);
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { DocButtonClick(i); });
    }
}

void TGvDivinFrontFrame::filter(const QString &Text)
{
    for (int r = 0; r < ListView1->count(); ++r) {
        QListWidgetItem *it = ListView1->item(r);
        const int i = it->data(Qt::UserRole).toInt();
        // Hidden rows stay in the list, so an empty search text can bring them all back. The match
        // is case-sensitive.
        it->setHidden(!Text.isEmpty() && !VadMpGvDivinTypeNameStr[i].contains(Text));
    }
}

void TGvDivinFrontFrame::ShowFrame(const QString &Caption, int InputType1, const TNotify &DoClose1)
{
    ShowCommon(Caption, DoClose1);
    InputType = InputType1;
    IsShowDoc = false;
    if (ListView1->count() == 0)
        fill();
}

QString TGvDivinFrontFrame::DocHtml(int Index)
{
    const TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    // Without options the page falls back to scale 1 and an empty font name; a scale of 1.2 is
    // written as 120.0%.
    const float scale = op ? op->HtmlViewScale : 1.0f;
    const QString font = op ? op->Font[2] : QString();
    QString head = QString::asprintf("<html><head>\r\n<meta charset=\"UTF-8\" name=\"viewport\" "
                                     "content=\"width=device-width,initial-scale=1\" />\r\n<style><!--\r\n"
                                     "body {font-size: %0.1f%%; font-family:\"",
                                     double(scale) * 100);
    head += font.toHtmlEscaped() + QStringLiteral("\";}\r\n--></style>\r\n<link href=\"") + ImagePath +
            QStringLiteral("vad.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n</head>\r\n<body background=\"") +
            ImagePath + QStringLiteral("BackGreen.png\" class=\"doc\">\r\n");
    const QString doc = Index >= 0 && Index < GvDivinFrontDocCount ? QString::fromUtf8(GvDivinFrontDoc[Index]) : QString();
    // Only the text is converted; the head stays as it is, since a converted image path or font
    // name might no longer match a real one.
    return head + (VadLang ? VadLang->ConvertC2C(doc, true) : doc) + QStringLiteral("\r\n</body>\r\n</html>");
}

void TGvDivinFrontFrame::DocButtonClick(int Index)
{
    IsShowDoc = true;
    if (!HtmlViewFrame)
        HtmlViewFrame = new THtmlViewFrame();
    const TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    DialogPanel->hide();
    HtmlViewFrame->ShowFrame(Translate(QStringLiteral("MenuDoc")),
                             [this](TVadFrame *) {
                                 // The viewer is only detached here and is reused for the next
                                 // page; the destructor deletes it.
                                 DialogPanel->show();
                                 HtmlViewFrame->DetachLater();
                             },
                             QString(), TFolder(), QString(), DocHtml(Index), op && op->IsDocText(),
                             op ? op->HtmlViewScale : 1.0f);
}

void TGvDivinFrontFrame::FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)
{
    if (Key == vkAlt) {
        Key = 0;
        return;
    }
    // With an on-screen keyboard up, Escape or Back is consumed without closing the dialog; only
    // an empty keyboard rectangle leads to a cancel.
    if (Key == vkEscape || Key == vkBack) {
        QRect r;
        ObtainKeyboardRect(r);
        Key = 0;
        if (r.isEmpty())
            CancelButtonClick();
        return;
    }
    TVadToolFrame::FrameKeyUp(Key, KeyChar, Shift);
}

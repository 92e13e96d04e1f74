/*
 * Runs a small modal dialog with two text fields, the second of which can also be filled from a
 * drop-down list. The list is a combo box kept behind the second edit: the button clears its
 * choice, lays it over the edit and opens it, and a pick comes back through its index signal as
 * the edit's text. Nothing here checks or stores the texts; they stay in the edits for the owner
 * to read.
 */
#include "screens/InputCompFrame.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// The order here is the order of the drop-down rows. More strings than CompanySubCount do not
// compile, but fewer do and leave null pointers at the end, so change both together.
const std::array<const char16_t *, CompanySubCount> CompanySubStr = {
    u"資訊社",       u"企業社",       u"股份有限公司",     u"企業有限公司",     u"企業股份有限公司",
    u"事業有限公司", u"興業有限公司", u"貿易有限公司",     u"實業股份有限公司", u"工業有限公司",
    u"工業股份有限公司", u"廣告股份有限公司", u"有限公司", u"建設有限公司",     u"清潔有限公司",
    u"百貨股份有限公司", u"租賃股份有限公司", u"設計工程股份有限公司", u"開發建設股份有限公司",
    u"開發股份有限公司", u"電子有限公司", u"電機有限公司",     u"食品有限公司",     u"美容工作室",
    u"出版社",       u"大飯店",       u"餐廳"};

TInputCompFrame::TInputCompFrame() : TVadFrame(TFrameShowType::FixSize, 320, 170)
{
    setObjectName(QStringLiteral("InputCompFrame"));
    BackRectangle->OnClick = [this] { CancelButtonClick(); };
    DialogPanel->setFocusPolicy(Qt::StrongFocus);
    DialogPanel->setProperty("tag", 101);
    DialogPanel->resize(320, 170);
    auto *box = new QVBoxLayout(DialogPanel);
    auto *grid = new QGridLayout();
    auto *l1 = new QLabel(QStringLiteral("主名："), DialogPanel);
    CompanyEdit = new QLineEdit(DialogPanel);
    CompanyEdit->setObjectName(QStringLiteral("CompanyEdit"));
    CompanyEdit->setPlaceholderText(QStringLiteral("請輸入公司主名"));
    auto *l2 = new QLabel(QStringLiteral("副名："), DialogPanel);
    CompanySubEdit = new QLineEdit(DialogPanel);
    CompanySubEdit->setObjectName(QStringLiteral("CompanySubEdit"));
    CompanySubEdit->setPlaceholderText(QStringLiteral("請輸入公司副名"));
    CompanySubButton = new QPushButton(QStringLiteral("副"), DialogPanel);
    CompanySubButton->setObjectName(QStringLiteral("CompanySubButton"));
    CompanySubButton->setFixedWidth(40);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(CompanyEdit, 0, 1, 1, 2);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(CompanySubEdit, 1, 1);
    grid->addWidget(CompanySubButton, 1, 2);
    box->addLayout(grid);
    auto *buttons = new QHBoxLayout();
    OkButton = new QPushButton(QStringLiteral("確定"), DialogPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // Without a focus policy a click on this button leaves the focus in the edit being typed in.
    OkButton->setFocusPolicy(Qt::NoFocus);
    CancelButton = new QPushButton(QStringLiteral("取消"), DialogPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    box->addLayout(buttons);
    CaptionLabel->hide();
    // The list itself stays behind the edit; only its drop-down is seen.
    CompanySubCB = new QComboBox(DialogPanel);
    CompanySubCB->setObjectName(QStringLiteral("CompanySubCB"));
    for (const char16_t *s : CompanySubStr)
        CompanySubCB->addItem(QString::fromUtf16(s));
    CompanySubCB->view()->setMinimumWidth(210);
    // Adding the first item to an empty combo box selects it, so the choice is cleared here. The
    // index signal is connected only further down, so none of this filling reaches CompanySubEdit.
    CompanySubCB->setCurrentIndex(-1);
    CompanySubCB->lower();
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(CompanySubButton, &QPushButton::clicked, this, [this] { CompanySubButtonClick(); });
    QObject::connect(CompanySubCB, &QComboBox::currentIndexChanged, this, [this] { CompanySubCBChange(); });
}

void TInputCompFrame::ShowFrame(const TNotify &DoClose1)
{
    // Reset at each opening so that an earlier answer is not read again. The edits are not
    // cleared, which keeps the texts the owner put in.
    ModalResult = mrNone;
    AttachToHost();
    InstallKeys(DoClose1);
    FinishShow();
    CompanyEdit->setFocus();
}

void TInputCompFrame::Close()
{
    // Takes the focus out of the edits before the base class closes the frame; the panel can
    // accept it because the constructor gave it a focus policy.
    DialogPanel->setFocus();
    TVadFrame::Close();
}

void TInputCompFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    CancelVariantKey(Key);
}

void TInputCompFrame::FrameResize()
{
    TVadFrame::FrameResize();
    // Fixed size: centred in the frame.
    DialogPanel->move((width() - DialogPanel->width()) / 2, (height() - DialogPanel->height()) / 2);
    PlaceList();
}

void TInputCompFrame::PlaceList()
{
    // Lines up the bottom edges of list and edit, so the drop-down opens right below the edit even
    // if the combo box is taller. With an edit at top 50, height 24, and a combo box of height 30,
    // the top is 50 + 24 - 30 = 44 and both end at 74.
    const QRect r = CompanySubEdit->geometry();
    CompanySubCB->setGeometry(r.left(), r.top() + r.height() - CompanySubCB->sizeHint().height(), r.width(),
                              CompanySubCB->sizeHint().height());
    CompanySubCB->lower();
}

void TInputCompFrame::CompanySubButtonClick()
{
    NowEdit = true;
    // With no current row, picking the same entry as last time is still a change of index and
    // fills the edit again.
    CompanySubCB->setCurrentIndex(-1);
    NowEdit = false;
    PlaceList();
    const float scale = DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->FontScale : 1.0f;
    QFont f = CompanySubCB->view()->font();
    // The size is -1 for a font set in pixels, which is then left alone. Scaling starts from the
    // application's default font, not from the view's, so repeated clicks do not enlarge the text
    // further.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(QFont().pointSizeF() * scale);
    CompanySubCB->view()->setFont(f);
    CompanySubCB->setFocus();
    CompanySubCB->showPopup();
}

void TInputCompFrame::CompanySubCBChange()
{
    if (NowEdit || CompanySubCB->currentIndex() < 0)
        return;
    CompanySubEdit->setText(CompanySubCB->currentText());
}

/*
 * Edits the custom chart fields of the TMyData record behind VadFate_. ShowFrame loads them into
 * the controls, OkButtonAction writes them back, and DefButtonClick resets them in the record. The
 * three palace fields use -1 for automatic and 0 to 11 for a branch, while their lists put
 * automatic in row 0 and the branches in rows 1 to 12, so loading and storing each need a
 * conversion. The state of BirResaveChk is not part of the record and is read through
 * BirResaveChecked.
 */
#include "screens/MyGvFrame.h"

#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

TMyGvFrame::TMyGvFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 480)
{
    setObjectName(QStringLiteral("MyGvFrame"));
    SetCaption(QStringLiteral("自訂紫微"));
    DialogPanel->setFocusPolicy(Qt::StrongFocus);
    DialogPanel->setProperty("tag", 101);
    // A tap on ✓ or ㄨ leaves the keys where they were; Tab reaches them.
    OkButton->setFocusPolicy(Qt::TabFocus);
    CancelButton->setFocusPolicy(Qt::TabFocus);

    ClientBox->addWidget(new QLabel(QStringLiteral("中州天地人盤"), ClientLayout));
    auto *group = new QButtonGroup(this);
    const char16_t *zz[] = {u"一般命盤（天盤）", u"中州派地盤", u"中州派人盤"};
    for (int i = 0; i < 3; ++i) {
        MyGvZZRB[i] = new QRadioButton(QString::fromUtf16(zz[i]), ClientLayout);
        MyGvZZRB[i]->setObjectName(QStringLiteral("MyGvZZRB%1").arg(i));
        group->addButton(MyGvZZRB[i]);
        ClientBox->addWidget(MyGvZZRB[i]);
    }
    // Builds one labelled list with an automatic row and twelve branch rows. Because of r % 12,
    // rows 1 to 11 show BranStr[1] to BranStr[11] and row 12 shows BranStr[0].
    auto combo = [this](const QString &Label, const char *Name, bool Star) {
        auto *row = new QHBoxLayout();
        row->addWidget(new QLabel(Label, ClientLayout));
        auto *cb = new QComboBox(ClientLayout);
        cb->setObjectName(QLatin1String(Name));
        cb->addItem(Translate(QStringLiteral("Auto")));
        for (int r = 1; r <= 12; ++r)
            cb->addItem(Star ? StarStr[0] + QStringLiteral(" - ") + BranStr[r % 12] : BranStr[r % 12]);
        row->addWidget(cb, 1);
        ClientBox->addLayout(row);
        return cb;
    };
    MyGvMainCB = combo(QStringLiteral("自訂命宮"), "MyGvMainCB", false);
    MyGvBodyCB = combo(QStringLiteral("自訂身宮"), "MyGvBodyCB", false);
    MyGvMasStarCB = combo(QStringLiteral("自訂主星"), "MyGvMasStarCB", true);
    MyGvMainStarChk = new QCheckBox(QStringLiteral("星隨自訂命身宮動，影響如下："), ClientLayout);
    MyGvMainStarChk->setObjectName(QStringLiteral("MyGvMainStarChk"));
    ClientBox->addWidget(MyGvMainStarChk);
    ClientBox->addWidget(new QLabel(QStringLiteral("※ 命宮：命局主星,天才,傷使"), ClientLayout));
    ClientBox->addWidget(new QLabel(QStringLiteral("※ 身宮：天壽"), ClientLayout));
    MyChangeFiveBoardChk = new QCheckBox(QStringLiteral("三元過宮變局"), ClientLayout);
    MyChangeFiveBoardChk->setObjectName(QStringLiteral("MyChangeFiveBoardChk"));
    ClientBox->addWidget(MyChangeFiveBoardChk);
    ClientBox->addStretch(1);
    QWidget *bottom = AddBottomBar("MyGvBottomBar");
    auto *bar = new QHBoxLayout(bottom);
    DefButton = new QPushButton(QStringLiteral("預設值"), bottom);
    DefButton->setObjectName(QStringLiteral("DefButton"));
    BirResaveChk = new QCheckBox(QStringLiteral("回存生日資料"), bottom);
    BirResaveChk->setObjectName(QStringLiteral("BirResaveChk"));
    bar->addWidget(DefButton);
    bar->addWidget(BirResaveChk, 1);
    connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });
}

void TMyGvFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    OpToForm();
    ShowCommon(Caption1, DoClose1);
}

void TMyGvFrame::OpToForm()
{
    // Without an engine the controls keep what they show. An engine set here must already have its
    // MyData_ record.
    if (!VadFate_)
        return;
    const TMyData &m = *VadFate_->MyData_;
    // A MyGvZZ other than 1 or 2 selects the first button, so the index stays within the three.
    MyGvZZRB[m.MyGvZZ == 1 ? 1 : m.MyGvZZ == 2 ? 2 : 0]->setChecked(true);
    // A negative value means automatic and takes row 0. A branch has to land on the row that shows
    // it: 5 on row 5, but 0 on row 12.
    auto row = [](int V) { return V < 0 ? 0 : OneBaseMod(12, V); };
    MyGvMainCB->setCurrentIndex(row(m.MyGvMain));
    MyGvBodyCB->setCurrentIndex(row(m.MyGvBody));
    MyGvMasStarCB->setCurrentIndex(row(m.MyGvMasStar));
    MyGvMainStarChk->setChecked(m.MyGvMainStar);
    MyChangeFiveBoardChk->setChecked(m.MyChangeFiveBoard);
}

void TMyGvFrame::OkButtonAction()
{
    if (VadFate_) {
        TMyData &m = *VadFate_->MyData_;
        m.MyGvZZ = MyGvZZRB[1]->isChecked() ? 1 : MyGvZZRB[2]->isChecked() ? 2 : 0;
        // Reverses the row order of the lists: row 0 or no selection gives -1, row 5 gives 5 and
        // row 12 gives 0.
        auto field = [](const QComboBox *Cb) { return Cb->currentIndex() <= 0 ? -1 : Cb->currentIndex() % 12; };
        m.MyGvMain = field(MyGvMainCB);
        m.MyGvBody = field(MyGvBodyCB);
        m.MyGvMasStar = field(MyGvMasStarCB);
        m.MyGvMainStar = MyGvMainStarChk->isChecked();
        m.MyChangeFiveBoard = MyChangeFiveBoardChk->isChecked();
    }
    // A click on OkButton does not take the focus, as its policy is Tab only, so the focus is
    // moved off the edited control here.
    DialogPanel->setFocus();
    // Comes last, so whatever it triggers finds the record already updated.
    OkButtonClick();
}

// Writes the defaults straight to the record and leaves the controls alone; they catch up at the
// next ShowFrame. BirResaveChk keeps its state.
void TMyGvFrame::DefButtonClick()
{
    if (VadFate_) {
        TMyData &m = *VadFate_->MyData_;
        m.MyGvZZ = 0;
        m.MyGvMain = m.MyGvBody = m.MyGvMasStar = -1;
        m.MyGvMainStar = false;
        m.MyChangeFiveBoard = false;
    }
    Close(); // ModalResult stays as it was
}

bool TMyGvFrame::BirResaveChecked() const
{
    return BirResaveChk->isChecked();
}

#include "screens/HouseDrawFrame.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/house/FateHouse.h"
#include "foundation/Lang.h"
#include "rules/FateFunc.h"
#include "ui/FrameHost.h"
#include "ui/MenuFrame.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cmath>

namespace {

// Paints the page: background (or its plain colour), then the chart turned
// about its centre.
class THouseDrawPageView : public QWidget {
public:
    explicit THouseDrawPageView(THouseDrawFrame *Owner) : QWidget(Owner), F(Owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(F->PageScale, F->PageScale);
        const QRectF page(QPointF(0, 0), F->Draw.PageSize);
        if (F->Draw.Background.isNull()) {
            p.fillRect(page, QColor::fromRgba(F->Draw.PageColor));
        } else {
            p.fillRect(page, Qt::white);
            p.setOpacity(F->BackOpacityTB->value() / 100.0);
            p.drawImage(page, F->Draw.Background);
            p.setOpacity(1);
        }
        const THouseDrawItem &c = F->Draw.Chart;
        const QRectF r(c.Position, c.Size);
        p.translate(r.center());
        p.rotate(c.RotationAngle);
        p.setOpacity(c.Opacity);
        p.drawImage(QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()), c.Picture);
    }

private:
    THouseDrawFrame *F;
};

double DrawNorm(double A)
{
    A = std::fmod(A, 360.0);
    return A < 0 ? A + 360.0 : A;
}

} // namespace

THouseDrawFrame::THouseDrawFrame() : TVadFrame(TFrameShowType::Margin, 320, 456)
{
    setObjectName(QStringLiteral("HouseDrawFrame"));
    auto *box = new QVBoxLayout(DialogPanel);
    box->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout();
    CancelButton = new QPushButton(QStringLiteral("←"), DialogPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CaptionLabel->setParent(DialogPanel);
    top->addWidget(CancelButton);
    top->addWidget(CaptionLabel, 1);
    const auto button = [this](QBoxLayout *Row, const char16_t *Text, const char *Name) {
        auto *b = new QPushButton(QString::fromUtf16(Text), DialogPanel);
        b->setObjectName(QLatin1String(Name));
        Row->addWidget(b);
        return b;
    };
    BackImageSB = button(top, u"底圖", "BackImageSB");
    FitSB = button(top, u"整頁", "FitSB");
    RestartSB = button(top, u"重新", "RestartSB");
    box->addLayout(top);
    PageView = new THouseDrawPageView(this);
    PageView->setObjectName(QStringLiteral("PageView"));
    PageView->setParent(DialogPanel);
    box->addWidget(PageView, 1);
    OpacityPanel = new QWidget(DialogPanel);
    auto *op = new QHBoxLayout(OpacityPanel);
    const auto slider = [this, op](const char16_t *Label, const char *Name) {
        op->addWidget(new QLabel(QString::fromUtf16(Label), OpacityPanel));
        auto *s = new QSlider(Qt::Horizontal, OpacityPanel);
        s->setObjectName(QLatin1String(Name));
        s->setRange(0, 100);
        s->setValue(100);
        op->addWidget(s, 1);
        return s;
    };
    BackOpacityTB = slider(u"底圖:", "BackOpacityTB");
    HouseOpacityTB = slider(u"風水盤:", "HouseOpacityTB");
    OpacityPanel->hide();
    box->addWidget(OpacityPanel);
    auto *bottom = new QHBoxLayout();
    SeatSB = button(bottom, u"原位", "SeatSB");
    SouthSB = button(bottom, u"午子", "SouthSB");
    AngleText = new QLabel(QStringLiteral("▼360.00°▼"), DialogPanel);
    AngleText->setObjectName(QStringLiteral("AngleText"));
    bottom->addWidget(AngleText, 1);
    OpacitySB = button(bottom, u"透明", "OpacitySB");
    DecAngleSB = button(bottom, u"➖1°", "DecAngleSB");
    IncAngleSB = button(bottom, u"➕1°", "IncAngleSB");
    for (QPushButton *b : {DecAngleSB, IncAngleSB})
        b->setAutoRepeat(true);
    box->addLayout(bottom);

    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(FitSB, &QPushButton::clicked, this, [this] { FitPage(); });
    QObject::connect(SeatSB, &QPushButton::clicked, this, [this] {
        SetHouseAngle(DidIriz1 && DidIriz1->VadHouse ? DidIriz1->VadHouse->GetAngle() : 0);
    });
    QObject::connect(SouthSB, &QPushButton::clicked, this, [this] { SetHouseAngle(180); });
    QObject::connect(DecAngleSB, &QPushButton::clicked, this, [this] { SetHouseAngle(NowAngle - 1); });
    QObject::connect(IncAngleSB, &QPushButton::clicked, this, [this] { SetHouseAngle(NowAngle + 1); });
    QObject::connect(OpacitySB, &QPushButton::clicked, this,
                     [this] { OpacityPanel->setVisible(OpacityPanel->isHidden()); });
    QObject::connect(HouseOpacityTB, &QSlider::valueChanged, this, [this](int V) {
        Draw.Chart.Opacity = V / 100.0;
        PageView->update();
    });
    QObject::connect(BackOpacityTB, &QSlider::valueChanged, this, [this] { PageView->update(); });
    QObject::connect(RestartSB, &QPushButton::clicked, this, [this] {
        const QString text = Translate(QStringLiteral("HouseRenew"));
        const bool ok = Confirm ? Confirm(text)
                                : QMessageBox::question(this, QString(), text, QMessageBox::Ok | QMessageBox::Cancel) ==
                                      QMessageBox::Ok;
        if (ok)
            InitHouseImage(true);
    });
    QObject::connect(BackImageSB, &QPushButton::clicked, this, [this] { BackImageMenuShow(0); });
}

void THouseDrawFrame::BackImageMenuShow(int Tag)
{
    if (!BackMenuFrame)
        BackMenuFrame = std::make_unique<TMenuFrame>();
    TMenuFrame *m = BackMenuFrame.get();
    m->MenuClear();
    m->ImageVisible(false);
    if (Tag == 0) {
        m->AddMenu(Translate(QStringLiteral("mmMap")));
        m->AddMenu(Translate(QStringLiteral("mmPhoto")));
    } else {
        for (const char16_t *s : {u"谷歌地圖", u"百度地圖", u"高德地圖", u"系統地圖", u"瀏覽器"})
            m->AddMenu(QString::fromUtf16(s));
    }
    m->Tag = Tag;
    const float fontScale = DidIriz1 ? DidIriz1->SysOp->FontScale : 1;
    const QRectF des(BackImageSB->mapTo(FrameHost_ ? FrameHost_->FrameParent() : this, QPoint(0, 0)),
                     QSizeF(BackImageSB->size()));
    m->ShowFrame(
        [this](TVadFrame *S) {
            auto *m = static_cast<TMenuFrame *>(S);
            m->DetachLater();
            const int i = m->MenuIndex;
            if (m->Tag == 0 && i == 0) {
                BackImageMenuShow(1);
            } else if (m->Tag == 0 && i == 1) {
                const QString name = AskFile ? AskFile()
                                             : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                            QStringLiteral("*.png *.jpg *.jpeg *.bmp"));
                if (!name.isEmpty())
                    LoadBackImage(name);
            } else if (m->Tag == 1 && i >= 0 && i <= 4 && MapShow) {
                static constexpr int modes[] = {10, 11, 13, 14, 14};
                MapShow(modes[i]);
            }
        },
        des, 120 * fontScale, false, DidIriz1 ? DidIriz1->SysOp->StyleFile : QString());
}

THouseDrawFrame::~THouseDrawFrame() = default;

QString THouseDrawFrame::TableName() const
{
    // The Qi Men page's round view belongs to its record; anything else to the house.
    return DidIriz1 && DidIriz1->NowDidIriz == 2 ? QStringLiteral("BirCMDJ") : QStringLiteral("BirHouse");
}

int THouseDrawFrame::RecordKey() const
{
    if (DidIriz1 && DidIriz1->NowDidIriz == 2)
        return DidIriz1->VadCMDJ ? int(DidIriz1->VadCMDJ->MyCMDJ->Key) : -1;
    if (!DidIriz1 || !DidIriz1->VadHouse)
        return -1;
    return DidIriz1->VadHouse->MyHouse->Key;
}

void THouseDrawFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    AttachToHost();
    if (!Caption.isEmpty())
        SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    HouseDrawModify = true;
    InitHouseImage(false);
}

void THouseDrawFrame::InitHouseImage(bool Restart)
{
    std::unique_ptr<THouseDraw> stored;
    if (!Restart && DidIriz1 && DidIriz1->UseBirDB)
        stored = DidIriz1->DBToHouseDraw(RecordKey(), TableName(), QStringLiteral("bDraw"));
    if (stored) {
        Draw = *stored;
    } else {
        Draw = THouseDraw();
        Draw.Chart.Name = QStringLiteral("HouseImage");
        HouseOpacityTB->setValue(100);
    }
    Draw.Chart.Picture = HouseBitmap;
    Draw.Chart.WrapMode = isO ? THouseDrawWrap::Fit : THouseDrawWrap::Stretch;
    Draw.Chart.Opacity = std::clamp(Draw.Chart.Opacity, 0.0, 1.0);
    HouseOpacityTB->setValue(int(std::lround(Draw.Chart.Opacity * 100)));
    SetBackImage(nullptr, !stored);
    if (stored)
        SetHouseAngle(std::fmod(double(DidIriz1->VadHouse->MyHouse->HouseAngle), 360.0));
    else
        SeatSB->click();
}

void THouseDrawFrame::SetBackImage(const QImage *Picture, bool Plain)
{
    if (Plain) {
        Draw.Background = QImage();
        Draw.PageColor = HouseDrawPageColor;
    }
    if (Picture)
        Draw.Background = *Picture;
    Draw.PageSize = Draw.Background.isNull() ? QSizeF(HouseDrawPlainSize, HouseDrawPlainSize)
                                             : QSizeF(Draw.Background.size());
    const double side = std::min(Draw.PageSize.width(), Draw.PageSize.height());
    MinObjSize = int(std::lround(side / 5));
    if (Plain || Picture) {
        Draw.Chart.Position = QPointF(0, 0);
        Draw.Chart.Size = QSizeF(side / 2, side / 2);
    }
    FitPage();
}

bool THouseDrawFrame::LoadBackImage(const QString &FileName)
{
    QImageReader reader(FileName);
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull())
        return false;
    SetBackImage(&img, false);
    return true;
}

void THouseDrawFrame::FitPage()
{
    const QSizeF page = Draw.PageSize;
    if (page.isEmpty() || PageView->width() <= 0 || PageView->height() <= 0)
        return;
    PageScale = std::min(PageView->height() / page.height(), PageView->width() / page.width());
    PageView->update();
}

void THouseDrawFrame::SetHouseAngle(double X)
{
    NowAngle = DrawNorm(X + 360);
    Draw.Chart.RotationAngle = DrawNorm(360 - (X - BaseAngle));
    AngleText->setText(QString::asprintf("▼%0.2f°▼", NowAngle));
    if (DidIriz1 && DidIriz1->VadHouse)
        DidIriz1->VadHouse->MyHouse->HouseAngle = float(NowAngle);
    PageView->update();
}

void THouseDrawFrame::Save()
{
    TVadHouse &e = *DidIriz1->VadHouse;
    try {
        if (TableName() == QLatin1String("BirHouse"))
            DidIriz1->MyHouseToDB(*e.MyHouse, DidIriz1->VadFate->MyData->Key, false);
        DidIriz1->HouseDrawToDB(RecordKey(), TableName(), QStringLiteral("bDraw"), Draw);
    } catch (const EVadError &) {
        return; // still changed: the page stays
    }
    DidIriz1->SysOp->LastBirModify = true;
    HouseDrawModify = false;
}

void THouseDrawFrame::Close()
{
    ModalResult = mrCancel;
    if (HouseDrawModify && DidIriz1 && DidIriz1->UseBirDB) {
        const QString text = Translate(QStringLiteral("SaveHouseDlg"));
        int a = mrCancel;
        if (AskSave) {
            a = AskSave(text);
        } else {
            const auto r = QMessageBox::question(this, QString(), text,
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            a = r == QMessageBox::Yes ? mrYes : r == QMessageBox::No ? mrNo : mrCancel;
        }
        if (a == mrCancel)
            return;
        if (a == mrYes) {
            Save();
            if (HouseDrawModify)
                return;
        }
    }
    TVadFrame::Close();
}

void THouseDrawFrame::resizeEvent(QResizeEvent *Event)
{
    TVadFrame::resizeEvent(Event);
    FitPage();
}

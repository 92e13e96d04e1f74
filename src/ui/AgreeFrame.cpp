#include "ui/AgreeFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

namespace {
// Loads only the program's embedded pictures; links are not followed.
class TNoticeBrowser : public QTextBrowser {
public:
    explicit TNoticeBrowser(QWidget *Parent) : QTextBrowser(Parent)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
    }
    QVariant loadResource(int Type, const QUrl &Name) override
    {
        if (Name.scheme() == QLatin1String("qrc"))
            return QTextBrowser::loadResource(Type, Name);
        return QVariant();
    }
};
}

TAgreeFrame::TAgreeFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("AgreeFrame"));
    CancelButton->setText(QStringLiteral("不同意"));
    OkButton->setText(QStringLiteral("同意"));
    for (QPushButton *b : {CancelButton, OkButton}) {
        b->setFixedSize(90, 38);
        // Words, not the tool bar's glyphs: the buttons' own text colour.
        b->setProperty("toolGlyph", QVariant());
    }
    TopToolBarLayout->setContentsMargins(5, 5, 5, 5);
    CaptionLabel->setText(QStringLiteral("重要聲明"));
    if (VadLang)
        VadLang->Translate(this);
}

void TAgreeFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, const QString &Content)
{
    ShowCommon(Caption, DoClose1);
    show();
    raise();
    if (!WebBrowser1) {
        WebBrowser1 = new TNoticeBrowser(ClientLayout);
        WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
        ClientBox->addWidget(WebBrowser1);
    }
    WebBrowser1->setHtml(Content);
}

void TAgreeFrame::Close()
{
    TVadToolFrame::Close();
    hide();
}

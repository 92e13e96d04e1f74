/*
 * Shows a notice with two answers on top of the inherited tool frame, whose buttons and caption
 * the constructor rewords. ShowFrame builds the page view on its first call and afterwards only
 * replaces the HTML, so one frame can serve several notices.
 */
#include "ui/AgreeFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include "ui/RichText.h"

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
    // Runs after the Chinese texts are set, since it works on the widgets as they stand. The page
    // view does not exist yet.
    if (VadLang)
        VadLang->Translate(this);
}

void TAgreeFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, const QString &Content)
{
    ShowCommon(Caption, DoClose1);
    show();
    raise();
    if (!WebBrowser1) {
        // The program's embedded pictures only; links are not followed.
        auto *browser = new TRichTextBrowser(ClientLayout);
        browser->setOpenLinks(false);
        browser->setOpenExternalLinks(false);
        WebBrowser1 = browser;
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

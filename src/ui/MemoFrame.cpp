/*
 * Shows one text in either of two editors and lets the user edit and copy it. ShowFrame sets
 * UseHtmlEdit, loads the matching editor and hides the other; the copy, read-only and focus
 * handlers branch on that flag. The bottom bar with its clipboard buttons belongs to HTML mode,
 * while plain mode has the copy button at the top. The event filter catches taps on the plain
 * editor to bring up the on-screen keyboard.
 */
#include "ui/MemoFrame.h"
#include "foundation/FuncHtml.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/ButtonGlyph.h"
#include "ui/Graphics.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include "ui/RichText.h"
#include <QtCore/QTimer>
#include <cmath>

namespace {
// Text is the fallback, shown when Picture is negative or SetButtonGlyph returns false.
QPushButton *barButton(QWidget *Parent, const char *Name, const QString &Text, int Picture = -1)
{
    auto *b = new QPushButton(Parent);
    b->setObjectName(QLatin1String(Name));
    if (Picture >= 0 && SetButtonGlyph(b, Picture))
        b->setIconSize(QSize(30, 30)); // glyph centred, margins 5
    else
        b->setText(Text);
    return b;
}

void setPixelFont(QWidget *W, int Size)
{
    QFont f = W->font();
    // Qt does not accept a pixel size of 0 or less, so a very small scale ends at 1.
    f.setPixelSize(std::max(1, Size));
    W->setFont(f);
}
}

TMemoFrame::TMemoFrame() : TVadToolFrame(TFrameShowType::FixSize, 320, 455)
{
    setObjectName(QStringLiteral("MemoFrame"));
    // Shrunk to the room above the on-screen keyboard while it is up.
    DialogPanel->setProperty("Tag", 102);
    SetPanelAlign(DialogPanel, TPanelAlign::Client);
    CaptionLabel->setWordWrap(false);
    MemoCopyButton = barButton(TopToolBar, "MemoCopyButton", QStringLiteral("⧉"), 15);
    MemoCopyButton->setFixedSize(48, 48);
    TopToolBarLayout->insertWidget(TopToolBarLayout->indexOf(OkButton), MemoCopyButton);

    TextMemo = new QPlainTextEdit(ClientLayout);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setPixelFont(TextMemo, 20);
    // A memo from a restore or an import loads nothing by path.
    HtmlEditor1 = new TRichTextEdit(ClientLayout);
    HtmlEditor1->setObjectName(QStringLiteral("HtmlEditor1"));
    HtmlEditor1->setAcceptRichText(true);
    HtmlEditor1->document()->setDefaultStyleSheet(
        QStringLiteral("body {margin: 8 8} td, th {resize: horizontal;  background: transparent}"));
    ClientBox->addWidget(TextMemo);
    ClientBox->addWidget(HtmlEditor1);

    EditToolBar = AddBottomBar("EditToolBar", 40);
    auto *bar = new QHBoxLayout(EditToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    SelAllSB = barButton(EditToolBar, "SelAllSB", QStringLiteral("全選"));
    CopySB = barButton(EditToolBar, "CopySB", QStringLiteral("複製"));
    CopyTextSB = barButton(EditToolBar, "CopyTextSB", QStringLiteral("TXT"));
    PasteSB = barButton(EditToolBar, "PasteSB", QStringLiteral("貼上"));
    CutSB = barButton(EditToolBar, "CutSB", QStringLiteral("剪下"));
    EditModeSB = barButton(EditToolBar, "EditModeSB", QStringLiteral("✎"), 19);
    EditModeSB->setCheckable(true);
    // Set before toggled is connected below, so EditModeSBClick does not run during construction.
    EditModeSB->setChecked(true);
    AddBRSB = barButton(EditToolBar, "AddBRSB", QStringLiteral("↵"), 18);
    for (QPushButton *b : {SelAllSB, CopySB, CopyTextSB, PasteSB, CutSB})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(EditModeSB);
    bar->addWidget(AddBRSB);

    FocusTimer = new QTimer(this);
    FocusTimer->setInterval(100);
    FocusTimer->setSingleShot(false);
    // Must follow setPixelFont, since pixelSize is -1 for a font sized in points. ShowFrame scales
    // from this base and not from the current font, so repeated showings do not compound the
    // scale.
    DefFontSize = float(TextMemo->font().pixelSize());

    QObject::connect(MemoCopyButton, &QPushButton::clicked, this, [this] { MemoCopyButtonClick(); });
    // Shares the handler of MemoCopyButton, which is hidden in HTML mode. CopySB can keep the
    // formatting; this button copies plain text.
    QObject::connect(CopyTextSB, &QPushButton::clicked, this, [this] { MemoCopyButtonClick(); });
    QObject::connect(SelAllSB, &QPushButton::clicked, this, [this] { SelAll_Execute(); });
    QObject::connect(CopySB, &QPushButton::clicked, HtmlEditor1, &QTextEdit::copy);
    QObject::connect(PasteSB, &QPushButton::clicked, HtmlEditor1, &QTextEdit::paste);
    QObject::connect(CutSB, &QPushButton::clicked, HtmlEditor1, &QTextEdit::cut);
    QObject::connect(AddBRSB, &QPushButton::clicked, this, [this] { AddBR_Execute(); });
    QObject::connect(EditModeSB, &QPushButton::toggled, this, [this] { EditModeSBClick(); });
    QObject::connect(FocusTimer, &QTimer::timeout, this, [this] { FocusTimerTimer(); });
    // A scroll area receives its mouse events on the viewport, so a filter on TextMemo itself
    // would miss the taps.
    TextMemo->viewport()->installEventFilter(this);
    if (VadLang)
        VadLang->Translate(this);
}

void TMemoFrame::FrameResize()
{
    // An edit losing the focus lets the on-screen keyboard go.
    if (CancelButton && isVisible())
        CancelButton->setFocus();
    TVadToolFrame::FrameResize();
    RealignPanel(DialogPanel);
}

void TMemoFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, bool UseHtmlEdit1, const QString &Str)
{
    ShowCommon(Caption, DoClose1);
    UseHtmlEdit = UseHtmlEdit1;
    HtmlEditor1->setVisible(UseHtmlEdit);
    EditToolBar->setVisible(UseHtmlEdit);
    TextMemo->setVisible(!UseHtmlEdit);
    MemoCopyButton->setVisible(!UseHtmlEdit);
    if (UseHtmlEdit) {
        QString html = Str;
        if (!Str.contains(u'<')) {
            // CR LF pairs go first, so that each gives one break and leaves no stray carriage
            // return behind.
            html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
            html.replace(u'\n', QStringLiteral("<br>"));
        }
        QFont f = HtmlEditor1->document()->defaultFont();
        // With a base of 20, a scale of 1.25 gives 25, and 1.125 gives 22, as nearbyint by default
        // rounds the tie 22.5 to the even number.
        f.setPixelSize(std::max(1, int(std::nearbyint(DefFontSize * UiSettings.HtmlViewScale))));
        HtmlEditor1->document()->setDefaultFont(f);
        HtmlEditor1->setHtml(html);
        HtmlEditor1->moveCursor(QTextCursor::Start);
    } else {
        setPixelFont(TextMemo, int(std::nearbyint(DefFontSize * UiSettings.HtmlViewScale)));
        TextMemo->setPlainText(HTMLToText(Str, 1));
    }
}

void TMemoFrame::MemoCopyButtonClick()
{
    QString text;
    if (UseHtmlEdit) {
        const QTextCursor saved = HtmlEditor1->textCursor();
        // toPlainText on the fragment turns paragraph ends into newlines, where selectedText would
        // leave Unicode paragraph separators.
        text = saved.hasSelection() ? saved.selection().toPlainText() : HtmlEditor1->toPlainText();
        HtmlEditor1->setTextCursor(saved);
        HtmlEditor1->viewport()->update();
    } else {
        // Plain mode copies the whole text whatever was selected, and leaves all of it selected.
        TextMemo->selectAll();
        text = TextMemo->toPlainText();
    }
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
    VadToast(Translate(QStringLiteral("CopyTextOk")), ToastNoteColor, this);
}

void TMemoFrame::SelAll_Execute()
{
    HtmlEditor1->setFocus();
    HtmlEditor1->selectAll();
}

void TMemoFrame::AddBR_Execute()
{
    HtmlEditor1->setFocus();
    // A line separator breaks the line inside the paragraph, where a newline would start a new
    // one. Selected text is replaced by it.
    HtmlEditor1->textCursor().insertText(QString(QChar::LineSeparator));
}

void TMemoFrame::EditModeSBClick()
{
    // ShowFrame does not reset the button, so the chosen state lasts into later showings in HTML
    // mode.
    const bool readOnly = !EditModeSB->isChecked();
    if (UseHtmlEdit)
        HtmlEditor1->setReadOnly(readOnly);
    else
        TextMemo->setReadOnly(readOnly);
}

void TMemoFrame::TextMemoClick()
{
    // A tap while the keyboard is already up only moves the cursor, with no second request to show
    // it.
    if (!VKHandler || !VKHandler->IsKeyboardShow)
        ShowVirtualKeyboard(TextMemo);
}

void TMemoFrame::FocusTimerTimer()
{
    // The timer repeats, so it is stopped at its first tick; otherwise it would pull the focus
    // back to the editor every 100 ms.
    FocusTimer->stop();
    if (UseHtmlEdit)
        HtmlEditor1->setFocus();
    else
        TextMemo->setFocus();
}

bool TMemoFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The tap is noted but not consumed here: the event goes on to the base class, whose result
    // decides whether the memo gets it.
    if (Watched == TextMemo->viewport() && Event->type() == QEvent::MouseButtonRelease)
        TextMemoClick();
    return TVadToolFrame::eventFilter(Watched, Event);
}

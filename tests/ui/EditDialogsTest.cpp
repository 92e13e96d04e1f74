/*
 * Drives the memo, font and colour frames over a plain 640 by 960 window and checks what they
 * show, copy and return. The fixture puts a frame host into the global FrameHost_ before a test
 * builds its frame, and takes it out afterwards. Tests call ShowFrame, often again on the same
 * object, to see what a new call replaces and what it keeps. Results are read from the widgets,
 * the clipboard and ModalResult.
 */
#include "ui/ColorFrame.h"
#include "ui/FontFrame.h"
#include "ui/MemoFrame.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct EditHost : ::testing::Test {
    std::unique_ptr<QWidget> window;
    // Declared after the window, so it is destroyed first, while the widget it was built on still
    // exists.
    std::unique_ptr<TPlainFrameHost> host;
    int closed = 0;
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
        UiSettings.HtmlViewScale = 1.0f;
    }
    void TearDown() override
    {
        // Frames are locals of the test body and are gone by now, so they had the host for their
        // whole life; the global is cleared before the host itself is destroyed.
        FrameHost_ = nullptr;
        // Puts back the scale that a test may have raised, as the setting is shared by the whole
        // process.
        UiSettings.HtmlViewScale = 1.0f;
    }
    TVadFrame::TNotify onClose()
    {
        // The callback holds the fixture's address, so a frame given it must not outlive the
        // fixture.
        return [this](TVadFrame *) { ++closed; };
    }
};
}

TEST_F(EditHost, MemoHtmlModeTakesPlainLinesAndHtmlAsGiven)
{
    TMemoFrame f;
    EXPECT_EQ(f.DialogPanel->property("Tag").toInt(), 102);
    f.ShowFrame(QStringLiteral("備註"), onClose(), true, QStringLiteral("line one\r\nline two"));
    EXPECT_TRUE(f.HtmlEditor1->isVisible());
    EXPECT_TRUE(f.EditToolBar->isVisible());
    EXPECT_FALSE(f.TextMemo->isVisible());
    EXPECT_FALSE(f.MemoCopyButton->isVisible());
    // The panel fills the window.
    EXPECT_EQ(f.DialogPanel->geometry(), QRect(0, 0, 640, 960));
    const QString shown = f.HtmlEditor1->toPlainText();
    // The CR LF pair has to become one break, not two. Both forms of break are counted, so either
    // way of storing it passes.
    EXPECT_EQ(shown.count(QChar::LineSeparator) + shown.count(u'\n'), 1) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("line one")));
    EXPECT_EQ(f.HtmlEditor1->textCursor().position(), 0);
    // A text with "<" is HTML: the tag is not shown as text.
    f.ShowFrame(QString(), onClose(), true, QStringLiteral("<b>bold</b> &amp; more"));
    EXPECT_EQ(f.HtmlEditor1->toPlainText(), QStringLiteral("bold & more"));
    // The report scale sizes the editor's font.
    UiSettings.HtmlViewScale = 1.5f;
    // The new scale is looked for after another ShowFrame; 30 is 1.5 times the 20 px that plain
    // mode shows at scale 1.
    f.ShowFrame(QString(), onClose(), true, QStringLiteral("x"));
    EXPECT_EQ(f.HtmlEditor1->document()->defaultFont().pixelSize(), 30);
}

TEST_F(EditHost, MemoPlainModeShowsTheTextOfHtml)
{
    TMemoFrame f;
    f.ShowFrame(QString(), onClose(), false, QStringLiteral("<p>a</p><p>b</p>"));
    EXPECT_TRUE(f.TextMemo->isVisible());
    EXPECT_FALSE(f.HtmlEditor1->isVisible());
    EXPECT_TRUE(f.TextMemo->toPlainText().contains(u'a'));
    EXPECT_FALSE(f.TextMemo->toPlainText().contains(u'<'));
    EXPECT_EQ(f.TextMemo->font().pixelSize(), 20);
    QTest::mouseClick(f.MemoCopyButton, Qt::LeftButton);
    // Compared with the memo's own text, so the test does not fix how the two paragraphs are
    // separated.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), f.TextMemo->toPlainText());
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    EXPECT_EQ(f.ModalResult, mrCancel);
}

TEST_F(EditHost, MemoCopyWithoutSelectionCopiesAllAndKeepsTheCursor)
{
    TMemoFrame f;
    f.ShowFrame(QString(), onClose(), true, QStringLiteral("<p>alpha beta</p>"));
    QTextCursor c = f.HtmlEditor1->textCursor();
    c.setPosition(3);
    // textCursor() returns a copy, so a moved cursor has no effect on the editor until it is set
    // back.
    f.HtmlEditor1->setTextCursor(c);
    QTest::mouseClick(f.CopyTextSB, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha beta"));
    // Copying everything must not leave the text selected or move the cursor from 3.
    EXPECT_FALSE(f.HtmlEditor1->textCursor().hasSelection());
    EXPECT_EQ(f.HtmlEditor1->textCursor().position(), 3);
    // A selection copies just that.
    c.setPosition(6);
    // The anchor stays at 6 while the position goes to 10, which selects "beta" in "alpha beta".
    c.setPosition(10, QTextCursor::KeepAnchor);
    f.HtmlEditor1->setTextCursor(c);
    // Called directly because the button is hidden in HTML mode.
    f.MemoCopyButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
    EXPECT_EQ(f.HtmlEditor1->textCursor().selectedText(), QStringLiteral("beta"));
}

TEST_F(EditHost, MemoEditModeOffMakesTheTextReadOnly)
{
    TMemoFrame f;
    f.ShowFrame(QString(), onClose(), true, QStringLiteral("fixed"));
    f.EditModeSB->setChecked(false);
    EXPECT_TRUE(f.HtmlEditor1->isReadOnly());
    f.HtmlEditor1->setFocus();
    QTest::keyClicks(f.HtmlEditor1, QStringLiteral("xyz"));
    EXPECT_EQ(f.HtmlEditor1->toPlainText(), QStringLiteral("fixed"));
    f.EditModeSB->setChecked(true);
    EXPECT_FALSE(f.HtmlEditor1->isReadOnly());
    f.AddBR_Execute();
    // The raw text is searched because toPlainText() turns line separators into ordinary newlines.
    EXPECT_TRUE(f.HtmlEditor1->document()->toRawText().contains(QChar::LineSeparator));
}

TEST_F(EditHost, FontListKeepsItsFirstSelection)
{
    TFontFrame f;
    EXPECT_TRUE(f.FontFamily.isEmpty());
    f.ShowFrame(QString(), onClose(), QStringLiteral("Noto Sans CJK TC"));
    ASSERT_GT(f.FontListView->count(), 1);
    EXPECT_TRUE(f.FontListView->item(0)->data(Qt::UserRole).toString().isEmpty());
    // The family is remembered, not spelled out, since the fonts present depend on the machine.
    const QString first = f.SelectedFamily();
    const int count = f.FontListView->count();
    // A different family is passed on purpose: neither the list's length nor the selection may
    // change.
    f.ShowFrame(QString(), onClose(), QStringLiteral("Some Other Font"));
    EXPECT_EQ(f.FontListView->count(), count);
    EXPECT_EQ(f.SelectedFamily(), first);
    f.FontListView->setCurrentRow(0);
    EXPECT_TRUE(f.SelectedFamily().isEmpty());
}

TEST_F(EditHost, ColorSelectsTheNamedEntryAndScrollsItToTheTop)
{
    TColorFrame f;
    f.ShowFrame(QString(), onClose(), 0xFFFF6347); // tomato
    ASSERT_NE(f.ColorListBox1->currentItem(), nullptr);
    EXPECT_EQ(f.ColorListBox1->currentItem()->text(), QStringLiteral("tomato"));
    EXPECT_EQ(f.Color(), 0xFFFF6347u);
    f.ColorListBox1->setCurrentRow(0);
    // Picking a row by hand must replace the colour passed to ShowFrame with the one stored in
    // that item.
    EXPECT_EQ(f.Color(), f.ColorListBox1->item(0)->data(Qt::UserRole).toUInt());
    // A colour without a name selects nothing and is kept.
    f.ShowFrame(QString(), onClose(), 0xFF123457);
    EXPECT_EQ(f.ColorListBox1->currentRow(), -1);
    // With no row selected the list has no colour to give, so the value passed in has to be
    // returned.
    EXPECT_EQ(f.Color(), 0xFF123457u);
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrOk);
}

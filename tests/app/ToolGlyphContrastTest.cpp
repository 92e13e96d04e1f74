// The tool bars' ✓ (green) and ㄨ (red) read on their buttons: each glyph, as
// drawn over the main window, stands out from the commonest colour of its
// button by 3:1 (WCAG 2, non-text contrast) and keeps its hue; the questions'
// 取消 and 確定 and the message box's 確定 read at 4.5:1. In both shipped
// styles, at 100 and 130 % text, in the person editor and the other frames
// with such a tool bar, whose other buttons' texts read at 4.5:1 too.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "almanac/dates/InputDateFrame.h"
#include "almanac/dates/LLFrame.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "screens/EditDivinFrame.h"
#include "screens/EditSSSFrame.h"
#include "screens/HouseMapFrame.h"
#include "screens/MyGvFrame.h"
#include "screens/WordFrame.h"
#include "ui/AgreeFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace toolglyph {

using apptest::contrast;
using apptest::detachOnClose;
using apptest::dominant;

constexpr double NonTextContrast = 3.0;

enum class Look { Green, Red, Text };

struct Glyph {
    QPushButton *Button;
    Look Kind;
};

std::string hexOf(QRgb C)
{
    std::ostringstream s;
    s << '#' << std::hex << (C & 0xFFFFFF);
    return s.str();
}

QImage shotOf(TMainForm &F)
{
    return F.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The button's drawn text: its colour (the pixel farthest from what the same
// button shows without it) against the commonest colour of the button.
void expectReadable(TMainForm &F, const Glyph &G, const std::string &Frame)
{
    QPushButton *b = G.Button;
    const std::string what = Frame + "'s " + b->objectName().toStdString() + " " + b->text().toStdString();
    ASSERT_TRUE(b->isVisible()) << what;
    const QRect r(b->mapTo(&F, QPoint(0, 0)), b->size());
    const QImage with = shotOf(F).copy(r);
    const QString text = b->text();
    b->setText(QString());
    const QImage without = shotOf(F).copy(r);
    b->setText(text);
    const apptest::InkLook ink = apptest::inkLook(with, without);
    ASSERT_GT(ink.Worst, 0) << what << ": nothing drawn";
    const QRgb face = dominant(without, without.rect());
    const double ratio = contrast(ink.Text, face);
    const QRgb c = ink.Text;
    switch (G.Kind) {
    case Look::Green:
        EXPECT_GE(ratio, NonTextContrast) << what << ": " << hexOf(c) << " on " << hexOf(face);
        EXPECT_TRUE(qGreen(c) > qRed(c) && qGreen(c) > qBlue(c)) << what << " is not green: " << hexOf(c);
        break;
    case Look::Red:
        EXPECT_GE(ratio, NonTextContrast) << what << ": " << hexOf(c) << " on " << hexOf(face);
        EXPECT_TRUE(qRed(c) > qGreen(c) && qRed(c) > qBlue(c)) << what << " is not red: " << hexOf(c);
        break;
    case Look::Text:
        EXPECT_GE(ratio, apptest::ReadableContrast) << what << ": " << hexOf(c) << " on " << hexOf(face);
        break;
    }
}

void tap(TMainForm &F, const QWidget *W)
{
    QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, W->mapTo(&F, W->rect().center()));
}

// The person editor closed by its ㄨ, then the records screen under it.
void closeEditor(TMainForm &F, TBirFrame *E)
{
    tap(F, E->CancelButton);
    ASSERT_TRUE(testutil::waitDetached(E));
    tap(F, F.BirDBFrame->CancelButton);
    ASSERT_TRUE(testutil::waitDetached(F.BirDBFrame));
}

// A frame over the main window, its buttons to read, and what closes it.
struct Shown {
    TVadFrame *Frame = nullptr;
    std::vector<Glyph> Glyphs;
    std::function<void()> Close;
};

std::vector<Glyph> toolBar(TVadFrame *Frame)
{
    return {{Frame->OkButton, Look::Green}, {Frame->CancelButton, Look::Red}};
}

// A frame the test owns, closed by its ㄨ.
template <class T> Shown owned(TMainForm &F, std::shared_ptr<T> Frame, std::vector<Glyph> Glyphs = {})
{
    Shown s{Frame.get(), Glyphs.empty() ? toolBar(Frame.get()) : Glyphs, {}};
    s.Close = [&F, Frame, Cancel = Frame->CancelButton] {
        tap(F, Cancel);
        ASSERT_TRUE(testutil::waitDetached(Frame.get()));
    };
    return s;
}

struct FrameCase {
    const char *Name;
    std::function<Shown(TMainForm &)> Open;
};

const FrameCase Frames[] = {
    {"person editor",
     [](TMainForm &F) {
         TBirFrame *e = apptest::openEditor(F);
         Shown s{e, e ? toolBar(e) : std::vector<Glyph>{}, {}};
         s.Close = [&F, e] { closeEditor(F, e); };
         return s;
     }},
    {"person editor's place dialog",
     [](TMainForm &F) {
         TBirFrame *e = apptest::openEditor(F);
         if (!e)
             return Shown{};
         tap(F, e->TimeZoneButton);
         TLLFrame *ll = e->LLFrame;
         Shown s{ll, ll ? toolBar(ll) : std::vector<Glyph>{}, {}};
         s.Close = [&F, e, ll] {
             tap(F, ll->CancelButton);
             ASSERT_TRUE(testutil::waitDetached(ll));
             closeEditor(F, e);
         };
         return s;
     }},
    {"date dialog",
     [](TMainForm &F) {
         auto d = std::make_shared<TInputDateFrame>();
         static TVadDate date;
         date.SetVadDate(1, 2024, 5, 6, 10, 30, 0, 0);
         d->ShowFrame(QString(), &date, detachOnClose);
         return owned(F, d);
     }},
    {"divination editor",
     [](TMainForm &F) {
         DidIriz1->NowDidIriz = 5;
         auto d = std::make_shared<TEditDivinFrame>();
         EXPECT_TRUE(d->ShowFrame(QString(), TEditDivinType::Time, true, detachOnClose));
         return owned(F, d);
     }},
    {"Qi Men record editor",
     [](TMainForm &F) {
         DidIriz1->NowDidIriz = 2;
         auto d = std::make_shared<TEditSSSFrame>();
         EXPECT_TRUE(d->ShowFrame(QString(), TEditSSSType::DateCMDJ, true, detachOnClose));
         return owned(F, d);
     }},
    {"Zi Wei settings",
     [](TMainForm &F) {
         auto d = std::make_shared<TMyGvFrame>();
         d->ShowFrame(QString(), detachOnClose);
         return owned(F, d);
     }},
    {"character page",
     [](TMainForm &F) {
         auto d = std::make_shared<TWordFrame>();
         d->ShowFrame(QString(), 0x5927, detachOnClose);
         return owned(F, d);
     }},
    {"house map",
     [](TMainForm &F) {
         auto d = std::make_shared<THouseMapFrame>();
         d->ShowFrame(THouseMapFrame::mmNone, detachOnClose);
         EXPECT_TRUE(testutil::waitFor([d] { return d->GPSButton->isVisible(); }));
         return owned(F, d);
     }},
    {"agreement",
     [](TMainForm &F) {
         auto d = std::make_shared<TAgreeFrame>();
         d->ShowFrame(QString(), detachOnClose, QStringLiteral("..."));
         return owned(F, d, {{d->OkButton, Look::Text}, {d->CancelButton, Look::Text}});
     }},
    {"question",
     [](TMainForm &F) {
         auto d = std::make_shared<TMessageDlgFrame>();
         d->ShowFrame(QStringLiteral("?"), detachOnClose, TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel);
         return owned(F, d, {{d->OkButton, Look::Text}, {d->CancelButton, Look::Text}});
     }},
    {"message box",
     [](TMainForm &F) {
         auto d = std::make_shared<TMessageBoxFrame>();
         d->ShowFrame(QStringLiteral("!"), detachOnClose);
         Shown s{d.get(), {{d->OkButton, Look::Text}}, {}};
         s.Close = [&F, d] {
             tap(F, d->OkButton);
             ASSERT_TRUE(testutil::waitDetached(d.get()));
         };
         return s;
     }},
};

struct Start {
    const char *Style;
    float FontScale;
};

const Start Starts[] = {
    {"AndroidDiamondWood.fsf", 1.0f},
    {"Android.fsf", 1.0f},
    {"AndroidDiamondWood.fsf", 1.3f},
    {"Android.fsf", 1.3f},
};

TEST(ToolGlyphContrast, OkAndCancelReadOnTheirButtons)
{
    for (const Start &s : Starts) {
        SCOPED_TRACE(std::string(s.Style) + " at " + std::to_string(int(s.FontScale * 100 + 0.5f)) + " %");
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(s.Style, f, s.FontScale));
        for (const FrameCase &c : Frames) {
            SCOPED_TRACE(c.Name);
            Shown shown = c.Open(*f);
            ASSERT_TRUE(shown.Frame && shown.Frame->IsAttached());
            ASSERT_TRUE(testutil::waitLaidOut(shown.Frame));
            for (const Glyph &g : shown.Glyphs)
                expectReadable(*f, g, c.Name);
            // Every other button with a text on the frame reads as text.
            for (QPushButton *b : shown.Frame->findChildren<QPushButton *>()) {
                const bool glyph = std::any_of(shown.Glyphs.begin(), shown.Glyphs.end(),
                                               [b](const Glyph &g) { return g.Button == b; });
                if (!glyph && b->isVisible() && !b->text().isEmpty())
                    expectReadable(*f, {b, Look::Text}, c.Name);
            }
            ASSERT_NO_FATAL_FAILURE(shown.Close());
        }
        EXPECT_TRUE(f->close());
    }
}

} // namespace toolglyph

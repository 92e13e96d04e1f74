// The tool bars' ✓ (green) and ㄨ (red) read on their buttons: each glyph, as
// drawn over the main window, stands out from the commonest colour of its
// button by 3:1 (WCAG 2, non-text contrast) and keeps its hue; the questions'
// 取消 and 確定 and the message box's 確定 read at 4.5:1, and so do the
// coloured words (the searches' 關閉搜尋, the links, the stems) in their hue.
// At rest and while pressed, in both shipped styles, at 100 and 130 % text,
// in the person editor and the other frames, whose other buttons' texts read
// at 4.5:1 too.
#include "Contrast.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"
#include "almanac/dates/DateAdjFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "almanac/dates/LLFrame.h"
#include "app/BirFrame.h"
#include "app/MainForm.h"
#include "calendar/Date.h"
#include "core/Soft.h"
#include "screens/BgTGFrame.h"
#include "screens/CMDJFindFrame.h"
#include "screens/EditDivinFrame.h"
#include "screens/EditSSSFrame.h"
#include "screens/GvFindFrame.h"
#include "screens/GvFlowFrame.h"
#include "screens/HouseMapFrame.h"
#include "screens/MyGvFrame.h"
#include "screens/WordFrame.h"
#include "ui/AgreeFrame.h"
#include "ui/AgreementFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/PhotoEditFrame.h"
#include "ui/UiSettings.h"
#include "ui/ProgressFrame.h"

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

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

enum class Hue { Any, Red, Green, Blue };

// What a button's text must reach on its face, and the hue it keeps.
struct Look {
    double Min;
    Hue Tint;
};

constexpr Look GreenGlyph{NonTextContrast, Hue::Green}, RedGlyph{NonTextContrast, Hue::Red},
    Text{apptest::ReadableContrast, Hue::Any}, RedText{apptest::ReadableContrast, Hue::Red},
    GreenText{apptest::ReadableContrast, Hue::Green}, BlueText{apptest::ReadableContrast, Hue::Blue};

struct Glyph {
    QAbstractButton *Button;
    Look Kind;
};

bool hasHue(QRgb C, Hue H)
{
    const int r = qRed(C), g = qGreen(C), b = qBlue(C);
    switch (H) {
    case Hue::Any:
        return true;
    case Hue::Red:
        return r > g && r > b;
    case Hue::Green:
        return g > r && g > b;
    case Hue::Blue:
        return b > r && b > g;
    }
    return false;
}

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
void expectInkReadable(TMainForm &F, const Glyph &G, const std::string &What)
{
    QAbstractButton *b = G.Button;
    const QRect r(b->mapTo(&F, QPoint(0, 0)), b->size());
    const QImage with = shotOf(F).copy(r);
    const QString text = b->text();
    b->setText(QString());
    const QImage without = shotOf(F).copy(r);
    b->setText(text);
    const apptest::InkLook ink = apptest::inkLook(with, without);
    ASSERT_GT(ink.Worst, 0) << What << ": nothing drawn";
    const QRgb face = dominant(without, without.rect());
    const QRgb c = ink.Text;
    EXPECT_GE(contrast(c, face), G.Kind.Min) << What << ": " << hexOf(c) << " on " << hexOf(face);
    EXPECT_TRUE(hasHue(c, G.Kind.Tint)) << What << " has lost its hue: " << hexOf(c);
}

// The text read at rest and while the finger is down on the button; the
// finger leaves beside the button, so nothing is clicked.
void expectReadable(TMainForm &F, const Glyph &G, const std::string &Frame)
{
    QAbstractButton *b = G.Button;
    const std::string what = Frame + "'s " + b->objectName().toStdString() + " " + b->text().toStdString();
    ASSERT_TRUE(b->isVisible()) << what;
    ASSERT_NO_FATAL_FAILURE(expectInkReadable(F, G, what));
    const QPoint centre = b->mapTo(&F, b->rect().center());
    QTest::mousePress(F.windowHandle(), Qt::LeftButton, {}, centre);
    // The Qi Men picks take their presses their own way and show no pressed look.
    if (b->isDown())
        expectInkReadable(F, G, what + " (pressed)");
    QTest::mouseRelease(F.windowHandle(), Qt::LeftButton, {}, b->mapTo(&F, QPoint(-2, -2)));
}

// A finger on the button's middle lands on the button, not on what covers it.
bool reachable(TMainForm &F, const QWidget *W)
{
    const QWidget *at = F.childAt(W->mapTo(&F, W->rect().center()));
    return at && (at == W || W->isAncestorOf(at));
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
    QWidget *Frame = nullptr;
    std::vector<Glyph> Glyphs;
    std::function<void()> Close;
};

std::vector<Glyph> toolBar(TVadFrame *Frame)
{
    return {{Frame->OkButton, GreenGlyph}, {Frame->CancelButton, RedGlyph}};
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

// A search over its first day, as a user starts it; its hits shown with the
// 關閉搜尋 that leaves them.
template <class T> void searchADay(TMainForm &F, T &Find)
{
    Find.EndDate->SetInputDateTime(Find.StartDate->InputDateTime() + 1);
    tap(F, Find.FindButton);
    EXPECT_TRUE(testutil::waitFor([&Find] {
        return Find.FindStopButton->isVisible() && !Find.ProgressFrame->isVisible();
    }));
    // A day without hits says so; its 確定 leaves the empty list.
    if (TVadFrame *box = msgtest::shownBox()) {
        tap(F, box->OkButton);
        EXPECT_TRUE(testutil::waitFor([] { return !msgtest::shownBox(); }));
    }
}

// A search frame closed by its ㄨ: the first leaves the hits, the second closes.
template <class T> Shown searchShown(TMainForm &F, std::shared_ptr<T> Find)
{
    Shown s{Find.get(), {{Find->CancelButton, RedGlyph}, {Find->FindStopButton, RedText}}, {}};
    s.Close = [&F, Find] {
        tap(F, Find->CancelButton);
        ASSERT_TRUE(testutil::waitFor([&Find] { return !Find->FindStopButton->isVisible(); }));
        tap(F, Find->CancelButton);
        ASSERT_TRUE(testutil::waitDetached(Find.get()));
    };
    return s;
}

// A panel of a chart page, shown over the main window's top left.
template <class T> Shown panelShown(TMainForm &F, T *Panel, std::vector<Glyph> Glyphs)
{
    Panel->move(0, 0);
    Panel->show();
    Panel->raise();
    return Shown{Panel, std::move(Glyphs), [Panel] { delete Panel; }};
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
         // The first show lays the frame out for its mode (the search row
         // goes) and makes the map's browser: read it once that is done.
         EXPECT_TRUE(testutil::waitFor([d] { return d->MapWebBrowser && !d->SearchRow->isVisible(); }));
         EXPECT_TRUE(d->GPSButton->isVisible());
         std::vector<Glyph> g = toolBar(d.get());
         g.push_back({d->GPSButton, BlueText});
         return owned(F, d, g);
     }},
    {"agreement",
     [](TMainForm &F) {
         auto d = std::make_shared<TAgreeFrame>();
         d->ShowFrame(QString(), detachOnClose, QStringLiteral("..."));
         return owned(F, d, {{d->OkButton, Text}, {d->CancelButton, Text}});
     }},
    {"Qi Men search",
     [](TMainForm &F) {
         auto d = std::make_shared<TCMDJFindFrame>();
         d->ShowFrame(QString(), detachOnClose);
         searchADay(F, *d);
         return searchShown(F, d);
     }},
    {"Zi Wei search",
     [](TMainForm &F) {
         auto d = std::make_shared<TGvFindFrame>();
         d->ShowFrame(QString(), detachOnClose);
         d->FindProg[d->FindMode] = QStringLiteral("命宮有:化祿.或.不是(命宮有:化祿)");
         searchADay(F, *d);
         return searchShown(F, d);
     }},
    {"terms of service",
     [](TMainForm &F) {
         auto d = std::make_shared<TAgreementFrame>();
         d->ShowFrame(QString(), detachOnClose);
         Shown s{d.get(), {{d->UserSB, BlueText}, {d->PrivacySB, BlueText}}, {}};
         s.Close = [d] {
             d->Close();
             ASSERT_TRUE(testutil::waitDetached(d.get()));
         };
         return s;
     }},
    {"photo editor",
     [](TMainForm &F) {
         auto d = std::make_shared<TPhotoEditFrame>();
         d->ShowFrame(QString(), detachOnClose);
         return owned(F, d);
     }},
    {"photo editor's ratios",
     [](TMainForm &F) {
         auto d = std::make_shared<TPhotoEditFrame>();
         d->ShowFrame(QString(), detachOnClose);
         EXPECT_TRUE(testutil::waitLaidOut(d.get()));
         tap(F, d->RatioButton);
         std::vector<Glyph> g;
         for (QPushButton *b : d->RatioButtons)
             g.push_back({b, BlueText});
         // The callout alone: the editor under it is dimmed and out of reach.
         Shown s{d->RatioCalloutRectangle, g, {}};
         s.Close = [&F, d] {
             tap(F, d->RatioButton); // beside the callout: it goes
             ASSERT_TRUE(testutil::waitFor([d] { return !d->RatioButtons[0]->isVisible(); }));
             tap(F, d->CancelButton);
             ASSERT_TRUE(testutil::waitDetached(d.get()));
         };
         return s;
     }},
    {"BaZi tai chi point",
     [](TMainForm &F) {
         auto *p = new TBgTGFrame(&F);
         std::vector<Glyph> g{{p->ResetSB, GreenText}};
         for (QToolButton *b : p->BgTGSB)
             g.push_back({b, RedText});
         return panelShown(F, p, g);
     }},
    {"Zi Wei flow strip",
     [](TMainForm &F) {
         auto *p = new TGvFlowFrame(*DidIriz1, &F);
         p->resize(p->DesignSize());
         return panelShown(F, p, {{p->GvMpC4TypeSB, RedText}});
     }},
    {"date steps",
     [](TMainForm &F) {
         auto *p = new TDateAdjFrame(&F);
         static TVadDate date;
         date.SetVadDate(1, 2024, 5, 6, 10, 30, 0, 0);
         p->VadDate_ = &date;
         p->resize(F.size());
         // The light style's hues (green, red, blue) are kept; the others read as text.
         const bool light = UiSettings.IsStyleLight;
         std::vector<Glyph> g;
         for (QPushButton *b : {p->TodaySB, p->IncDaySB, p->DecDaySB})
             g.push_back({b, light ? GreenText : Text});
         for (QPushButton *b : {p->SaveSB, p->IncYearSB, p->DecYearSB})
             g.push_back({b, light ? RedText : Text});
         for (QPushButton *b : {p->IncHourSB, p->DecHourSB})
             g.push_back({b, light ? BlueText : Text});
         return panelShown(F, p, g);
     }},
    {"question",
     [](TMainForm &F) {
         auto d = std::make_shared<TMessageDlgFrame>();
         d->ShowFrame(QStringLiteral("?"), detachOnClose, TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel);
         return owned(F, d, {{d->OkButton, Text}, {d->CancelButton, Text}});
     }},
    {"message box",
     [](TMainForm &F) {
         auto d = std::make_shared<TMessageBoxFrame>();
         d->ShowFrame(QStringLiteral("!"), detachOnClose);
         Shown s{d.get(), {{d->OkButton, Text}}, {}};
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
            ASSERT_TRUE(shown.Frame && shown.Frame->isVisible());
            ASSERT_TRUE(testutil::waitLaidOut(shown.Frame));
            for (const Glyph &g : shown.Glyphs)
                expectReadable(*f, g, c.Name);
            // Every other button with a text on the frame reads as text.
            std::vector<QAbstractButton *> others;
            for (QPushButton *b : shown.Frame->findChildren<QPushButton *>())
                others.push_back(b);
            for (QToolButton *b : shown.Frame->findChildren<QToolButton *>())
                others.push_back(b);
            for (QAbstractButton *b : others) {
                const bool glyph = std::any_of(shown.Glyphs.begin(), shown.Glyphs.end(),
                                               [b](const Glyph &g) { return g.Button == b; });
                if (!glyph && b->isVisible() && reachable(*f, b) && !b->text().isEmpty())
                    expectReadable(*f, {b, Text}, c.Name);
            }
            ASSERT_NO_FATAL_FAILURE(shown.Close());
        }
        EXPECT_TRUE(f->close());
    }
}

// The ink of a button's text: where the button drawn with it differs from the
// button drawn without it, in the button's own coordinates.
QRect inkOf(TMainForm &F, QAbstractButton *B)
{
    const QRect r(B->mapTo(&F, QPoint(0, 0)), B->size());
    const QImage with = shotOf(F).copy(r);
    const QString text = B->text();
    B->setText(QString());
    const QImage without = shotOf(F).copy(r);
    B->setText(text);
    QRect ink;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (contrast(with.pixel(x, y), without.pixel(x, y)) >= 1.5)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The ink of Text drawn alone in the family at PixelSize.
QRect referenceInk(const QString &Text, const QString &Family, int PixelSize)
{
    QImage img(4 * PixelSize, 4 * PixelSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    QFont font(Family);
    font.setPixelSize(PixelSize);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(img.rect(), Qt::AlignCenter, Text);
    p.end();
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (contrast(img.pixel(x, y), 0xFFFFFFFFu) >= 1.5)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The tool bars' ✓ and ㄨ are drawn at font size 35 times the text size, whole
// within their 48 x 48 buttons, in both styles: the glyph's ink is as tall as
// the same glyph drawn alone at that size, and touches no edge of the button.
TEST(ToolGlyphContrast, OkAndCancelAreDrawnAtTheirFontSize)
{
    for (const Start &s : Starts) {
        SCOPED_TRACE(std::string(s.Style) + " at " + std::to_string(int(s.FontScale * 100 + 0.5f)) + " %");
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(s.Style, f, s.FontScale));
        const int size = int(35 * s.FontScale + 0.5f);
        for (const FrameCase &c : Frames) {
            const std::string name = c.Name;
            if (name != "person editor" && name != "date dialog" && name != "Zi Wei settings")
                continue;
            SCOPED_TRACE(c.Name);
            Shown shown = c.Open(*f);
            ASSERT_TRUE(shown.Frame && testutil::waitLaidOut(shown.Frame));
            auto *frame = dynamic_cast<TVadFrame *>(shown.Frame);
            ASSERT_NE(frame, nullptr);
            for (QAbstractButton *b : {static_cast<QAbstractButton *>(frame->OkButton),
                                       static_cast<QAbstractButton *>(frame->CancelButton)}) {
                const std::string what = b->objectName().toStdString() + " " + b->text().toStdString();
                EXPECT_EQ(b->size(), QSize(48, 48)) << what;
                const QRect ink = inkOf(*f, b);
                const QRect want = referenceInk(b->text(), b->font().family(), size);
                ASSERT_FALSE(ink.isEmpty()) << what << ": nothing drawn";
                ASSERT_FALSE(want.isEmpty());
                EXPECT_GE(ink.height(), want.height() * 0.85)
                    << what << ": ink " << ink.width() << " x " << ink.height() << ", at font size " << size << " "
                    << want.width() << " x " << want.height();
                EXPECT_LE(ink.height(), want.height() * 1.15) << what;
                EXPECT_TRUE(QRect(QPoint(0, 0), b->size()).adjusted(1, 1, -1, -1).contains(ink))
                    << what << ": cut at the button's edge, ink " << ink.x() << "," << ink.y() << " " << ink.width()
                    << " x " << ink.height();
            }
            ASSERT_NO_FATAL_FAILURE(shown.Close());
        }
        EXPECT_TRUE(f->close());
    }
}

} // namespace toolglyph

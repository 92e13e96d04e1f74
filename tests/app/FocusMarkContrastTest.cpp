// Where the keys are, as drawn in each shipped style at 100 and 130 %: Tab
// pressed round a screen as a person presses it, every stop grabbed with what
// lies round it just before the focus comes and while it has it. The focus
// shows as the boxes' 2 px frame does: a mark at 3:1 against the control
// without it (WCAG 2, non-text contrast); a field's edge stands out by 3:1
// from its fill and from the panel, focused or not, the focus changes as
// much of its frame as a 2 px frame covers, and its text, the selected text
// and the hint of an empty field included, reads at 4.5:1. The person
// editor, the report viewer, the options screen with its pages and frames,
// the prompt and the backup screens; the options list's current row, and
// the chosen buttons beside the focus mark.
#include "KeyWalk.h"
#include "ShellTestEnv.h"
#include "MessageBoxProbe.h"
#include "common/BoxMark.h"

#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/LLFrame.h"
#include "app/BackupFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "ui/FontFrame.h"
#include "ui/HtmlViewFrame.h"
#include "ui/InputQueryFrame.h"
#include "ui/MenuFrame.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <iomanip>
#include <memory>
#include <sstream>

namespace keywalk {
// The look's name in the test's report.
void PrintTo(const TLookCase &C, std::ostream *Out)
{
    *Out << C.Name;
}
} // namespace keywalk

namespace {

// A stop of the round: the control, and the window round it before the focus
// came (Off) and while it has it (On); Box is the control in them.
struct TStop {
    QPointer<QWidget> W;
    std::string Name;
    QImage Off, On;
    QRect Box;
    QRegion Skip;               // where the stop before it lost the focus
    QLineEdit *Field = nullptr; // a text field, or the spin box's
    bool Selected = false;      // the field showed a selection while focused
    QRect Cursor;               // its text cursor then
};

std::string hexOf(QRgb C)
{
    std::ostringstream s;
    s << '#' << std::hex << std::setw(6) << std::setfill('0') << (C & 0xFFFFFF);
    return s.str();
}

std::string ratio(double R)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << R << ":1";
    return s.str();
}

std::string nameOf(const QWidget *W)
{
    std::string n = W->objectName().toStdString();
    if (n.empty() && W->parentWidget())
        n = W->parentWidget()->objectName().toStdString() + "'s page";
    return n + " (" + W->metaObject()->className() + ")";
}

// The control and 4 px round it, in its window.
QRect regionOf(const QWidget *W)
{
    const QRect r(W->mapTo(W->window(), QPoint(0, 0)), W->size());
    return r.adjusted(-4, -4, 4, 4).intersected(W->window()->rect());
}

QLineEdit *fieldOf(QWidget *W)
{
    if (auto *e = qobject_cast<QLineEdit *>(W))
        return e;
    if (qobject_cast<QAbstractSpinBox *>(W))
        return W->findChild<QLineEdit *>();
    return nullptr;
}

// The control and 4 px round it, from the window's pictures Before and After
// a Tab; Previous, the stop before it, lost the focus meanwhile (its edge,
// or the whole of it when it does not hold this one, is not this one's).
TStop stopOf(QWidget *W, const QImage &Before, const QImage &After, QWidget *Previous)
{
    TStop s;
    s.W = W;
    s.Name = nameOf(W);
    QWidget *window = W->window();
    const QRect region = regionOf(W);
    s.Box = QRect(W->mapTo(window, QPoint(0, 0)) - region.topLeft(), W->size());
    s.Off = Before.copy(region);
    s.On = After.copy(region);
    if (Previous && Previous->window() == window) {
        const QRect b(Previous->mapTo(window, QPoint(0, 0)) - region.topLeft(), Previous->size());
        s.Skip = Previous->isAncestorOf(W) ? QRegion(b.adjusted(-1, -1, 1, 1)).subtracted(b.adjusted(4, 4, -4, -4))
                                           : QRegion(b.adjusted(-2, -2, 2, 2));
    }
    s.Field = fieldOf(W);
    if (s.Field) {
        s.Selected = s.Field->hasSelectedText();
        // The field gives a room round the cursor 5 px to each side of its line.
        const QRect c = s.Field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        s.Cursor = QRect(s.Field->mapTo(window, c.topLeft()) - region.topLeft() + QPoint(4, 0), QSize(3, c.height()));
    }
    return s;
}

// The window as a person sees it once the key's press and release have
// been taken: what they posted (a mark that follows the focus) has run.
QImage windowShot(QWidget *W)
{
    QCoreApplication::sendPostedEvents();
    return W->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Tab round the topmost frame once, from where the focus is (or from where
// the first Tab brings it, when it was left under the frame), as a person
// presses it: each stop as the window showed it just before Tab brought it
// the focus and as it shows it now. The round ends back at its start, or at a
// stop that keeps Tab for what is inside it (the page's links); the start is
// then seen as it was and once Tab had taken the focus away.
QList<TStop> tabRound(TMainForm &F)
{
    QList<TStop> stops;
    // Where the focus was left under the frame, the first Tab brings it in.
    if (TVadFrame *top = TopFrame(); top && !top->isAncestorOf(QApplication::focusWidget()))
        keywalk::key(F, Qt::Key_Tab);
    QWidget *start = QApplication::focusWidget();
    EXPECT_NE(start, nullptr) << "nothing has the keys";
    if (!start)
        return stops;
    const QImage first = windowShot(start);
    QImage before = first;
    QImage afterFirst;
    QWidget *previous = start;
    for (int i = 0; i < 60; ++i) {
        keywalk::key(F, Qt::Key_Tab);
        QWidget *w = QApplication::focusWidget();
        if (!w) {
            ADD_FAILURE() << "Tab left nothing with the keys after " << nameOf(previous);
            break;
        }
        const QImage after = windowShot(w);
        if (afterFirst.isNull())
            afterFirst = after;
        if (w == previous)
            break;
        if (w == start) {
            stops << stopOf(w, before, after, previous);
            return stops;
        }
        if (std::any_of(stops.begin(), stops.end(), [w](const TStop &s) { return s.W == w; })) {
            ADD_FAILURE() << "Tab goes round without coming back to " << nameOf(start);
            return stops;
        }
        stops << stopOf(w, before, after, previous);
        before = after;
        previous = w;
    }
    if (!afterFirst.isNull() && stops.size() > 0)
        stops.prepend(stopOf(start, afterFirst, first, stops.constFirst().W));
    return stops;
}

// Pictures of a stop that looked wrong, where the run keeps its artefacts.
void keep(const TStop &S, const std::string &Case)
{
    const QString out = qEnvironmentVariable("VELMORA_ARTEFACT_DIR");
    if (out.isEmpty() || !QDir().mkpath(out))
        return;
    QString name = QString::fromStdString("focus-" + Case + "-" + S.Name);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    S.On.save(out + u'/' + name + QStringLiteral("-on.png"));
    S.Off.save(out + u'/' + name + QStringLiteral("-off.png"));
}

// How much of a field's frame the focus changes: on each side, the pixels of
// the 4 px inside its edge that change by 3:1 or more, against the 2 px frame
// a mark is to cover there (WCAG 2.2, focus appearance); the weakest side
// gives it. A frame only a pixel wider, in the colour of the edge it had,
// comes to a half.
double frameChanged(const QImage &On, const QImage &Off, const QRect &Box)
{
    const int depth = 4;
    const QRect sides[] = {QRect(Box.left(), Box.top(), Box.width(), depth),
                           QRect(Box.left(), Box.bottom() - depth + 1, Box.width(), depth),
                           QRect(Box.left(), Box.top(), depth, Box.height()),
                           QRect(Box.right() - depth + 1, Box.top(), depth, Box.height())};
    double worst = 1e9;
    for (const QRect &side : sides) {
        int changed = 0;
        const QRect s = side.intersected(On.rect());
        for (int y = s.top(); y <= s.bottom(); ++y)
            for (int x = s.left(); x <= s.right(); ++x)
                changed += ContrastRatio(On.pixel(x, y), Off.pixel(x, y)) >= 3.0;
        worst = std::min(worst, changed / (2.0 * std::max(side.width(), side.height())));
    }
    return worst;
}

// Every stop shows the focus; every field its edge, its text and its hint.
void expectShown(const QList<TStop> &Stops, const std::string &Case)
{
    for (const TStop &s : Stops) {
        bool good = true;
        const msgtest::TFocusLook mark = msgtest::focusLook(s.On, s.Off, s.Box, s.Skip);
        good = good && mark.Shown();
        EXPECT_TRUE(mark.Shown()) << s.Name << ": " << mark.Pixels << " pixels change by 3:1 of the "
                                  << mark.Needed << " a mark needs (the " << mark.Needed << "th by "
                                  << ratio(mark.Change) << "); the mark " << hexOf(mark.Mark) << " on "
                                  << hexOf(mark.Face) << " at " << ratio(mark.Against);
        if (s.Field) {
            for (const bool focused : {false, true}) {
                const msgtest::TFieldLook edge = msgtest::fieldLook(focused ? s.On : s.Off, s.Box);
                good = good && edge.Edge >= 3.0;
                EXPECT_GE(edge.Edge, 3.0) << s.Name << (focused ? ", focused" : ", without the focus")
                                          << ": the edge on the fill " << hexOf(edge.Fill) << " and the panel "
                                          << hexOf(edge.Panel);
            }
            const double frame = frameChanged(s.On, s.Off, s.Box);
            good = good && frame >= 0.75;
            EXPECT_GE(frame, 0.75) << s.Name << ": the focus changes " << int(frame * 100)
                                   << " % of a 2 px frame by 3:1; the edge "
                                   << hexOf(msgtest::dominant(s.Off, QRect(s.Box.topLeft(), QSize(s.Box.width(), 1))))
                                   << " without it";
            const QRgb fill = msgtest::fieldLook(s.Off, s.Box).Fill;
            if (s.Field->text().isEmpty() && !s.Field->placeholderText().isEmpty()) {
                const double hint = msgtest::strongestOn(s.Off, s.Box.adjusted(4, 4, -4, -4), fill);
                good = good && hint >= 4.5;
                EXPECT_GE(hint, 4.5) << s.Name << ": the hint on " << hexOf(fill);
            } else if (!s.Field->text().isEmpty()) {
                const double text = msgtest::strongestOn(s.Off, s.Box.adjusted(4, 4, -4, -4), fill);
                good = good && text >= 4.5;
                EXPECT_GE(text, 4.5) << s.Name << ": the text on " << hexOf(fill);
            }
            if (s.Selected) {
                const msgtest::TSelectionLook sel = msgtest::selectionLook(s.On, s.Off, s.Box, s.Cursor);
                good = good && sel.Text >= 4.5;
                EXPECT_GE(sel.Text, 4.5) << s.Name << ": the selected text on " << hexOf(sel.Selection);
            }
        }
        if (!good)
            keep(s, Case);
    }
}

bool inside(const QWidget *Ancestor, const TStop &S)
{
    return S.W && Ancestor && (S.W == Ancestor || Ancestor->isAncestorOf(S.W));
}

struct FocusMarks : ::testing::TestWithParam<keywalk::TLookCase> {
    apptest::TProgramFolder dir;
    apptest::TNetworkGuard guard;
    std::unique_ptr<TMainForm> f;
    std::string look;

    void SetUp() override
    {
        look = GetParam().Name;
        f = keywalk::start(GetParam().Style, GetParam().Scale);
    }
    void TearDown() override
    {
        f.reset();
        keywalk::resetTextSize();
    }
    // Tab round the topmost frame: it has at least AtLeast stops, each shown.
    QList<TStop> round(const char *Where, int AtLeast)
    {
        SCOPED_TRACE(Where);
        const QList<TStop> stops = tabRound(*f);
        EXPECT_GE(stops.size(), AtLeast);
        expectShown(stops, look + "-" + Where);
        return stops;
    }
    void closeWith(TVadFrame *Frame)
    {
        keywalk::tap(Frame->CancelButton);
        ASSERT_TRUE(testutil::waitDetached(Frame));
        ASSERT_TRUE(testutil::letFrameTimersRun());
    }
};

// A new person: the name field empty with its hint, the surname and sex
// choices (the chosen one takes Tab), the keypad, the photo, group and place
// buttons, and whatever else takes Tab there.
TEST_P(FocusMarks, PersonEditor)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openNewPerson(*f));
    TBirFrame *e = keywalk::editor(*f);
    ASSERT_TRUE(e->NameEdit->text().isEmpty());
    const QList<TStop> stops = round("new person", 12);
    for (QWidget *w : std::initializer_list<QWidget *>{e->NameEdit, e->SurNameCB, e->DatesFrame->HourCB, e->CameraButton})
        EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [w](const TStop &s) { return s.W == w; }))
            << nameOf(w) << " is no stop";
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [e](const TStop &s) {
        return (s.W == e->SexSB0 && e->SexSB0->isChecked()) || (s.W == e->SexSB1 && e->SexSB1->isChecked());
    })) << "the chosen sex is no stop";
}

// A new person with 吉時 ticked by keys (its box answered): the hour list
// gives way, and every stop still shows the focus, 吉時 ticked among them.
TEST_P(FocusMarks, PersonEditorWithAGoodHour)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openNewPerson(*f));
    TBirFrame *e = keywalk::editor(*f);
    for (int n = 0; n < 60 && QApplication::focusWidget() != e->HourGoodChk; ++n)
        keywalk::key(*f, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), e->HourGoodChk) << "Tab never reaches 吉時";
    keywalk::key(*f, Qt::Key_Space);
    ASSERT_TRUE(e->HourGoodChk->isChecked());
    ASSERT_TRUE(testutil::waitFor([] { return msgtest::shownBox() != nullptr; })) << "no box for 吉時";
    keywalk::key(*f, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([] { return msgtest::shownBox() == nullptr; }));
    ASSERT_TRUE(testutil::letFrameTimersRun());
    const QList<TStop> stops = round("good hour", 12);
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [e](const TStop &s) { return s.W == e->HourGoodChk; }))
        << "吉時 is no stop";
}

// 關於 in the report viewer: its tool bar and the page.
TEST_P(FocusMarks, ReportViewer)
{
    keywalk::menuLine(*f, 2);
    ASSERT_FALSE(HasFatalFailure());
    THtmlViewFrame *v = f->HtmlViewFrame;
    ASSERT_TRUE(v && testutil::waitFor([v] { return v->IsAttached() && v->isVisible() && v->IsBrowserReady(); }));
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_TRUE(testutil::waitLaidOut(v));
    const QList<TStop> stops = round("report viewer", 4);
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(),
                            [v](const TStop &s) { return inside(v->FMXChromium1, s); }))
        << "the page is no stop";
}

// 參數設定: the system page, its 列印邊界 and 字型設定 pages, the font
// frame and the default place's frame.
TEST_P(FocusMarks, OptionsScreenAndItsFrames)
{
    keywalk::openOptions(*f);
    ASSERT_FALSE(HasFatalFailure());
    TSysOpFrame &o = *f->SysOpFrame;
    ASSERT_TRUE(testutil::letFrameTimersRun());
    round("system page", 3);

    const auto openRow = [&](TSysOpFrame &Page, const char *Key) {
        TOpItem *it = Page.Item(QLatin1String(Key));
        ASSERT_NE(it, nullptr) << Key;
        keywalk::clickRow(Page.OpListView, it->ListViewItem_);
        ASSERT_TRUE(testutil::letFrameTimersRun());
    };
    openRow(o, "PrintMargin");
    ASSERT_TRUE(o.SysOpFrame && o.SysOpFrame->IsAttached());
    round("margins page", 3);
    closeWith(o.SysOpFrame.get());

    openRow(o, "SysFontOp");
    ASSERT_TRUE(o.SysOpFrame && o.SysOpFrame->IsAttached());
    TSysOpFrame &fonts = *o.SysOpFrame;
    round("fonts page", 3);
    keywalk::clickRow(fonts.OpListView, fonts.OpList[0]->ListViewItem_);
    ASSERT_TRUE(fonts.FontFrame && fonts.FontFrame->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    round("font frame", 4);
    closeWith(fonts.FontFrame.get());
    closeWith(&fonts);

    openRow(o, "GlobeVadTimeZone");
    ASSERT_TRUE(o.LLFrame && o.LLFrame->IsAttached());
    round("place frame", 10);
    closeWith(o.LLFrame.get());
}

// 列印邊界, 上: the prompt opens with its start value selected in its field,
// and is left by Escape once Tab has been round it.
TEST_P(FocusMarks, Prompt)
{
    keywalk::openOptions(*f);
    ASSERT_FALSE(HasFatalFailure());
    TSysOpFrame &o = *f->SysOpFrame;
    keywalk::clickRow(o.OpListView, o.Item(QStringLiteral("PrintMargin"))->ListViewItem_);
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_TRUE(o.SysOpFrame && o.SysOpFrame->IsAttached());
    TSysOpFrame &margins = *o.SysOpFrame;
    // The prompt waits for its answer inside the row's tap: looked at from a
    // timer once it is up with the keys in its field.
    bool asked = false, selected = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *q = dynamic_cast<TInputQueryFrame *>(TopFrame());
        if (asked || !q)
            return;
        asked = true;
        poll.stop();
        ASSERT_TRUE(testutil::waitFor([q] { return q->ValueEdit->hasFocus(); })) << "the field has not the keys";
        selected = q->ValueEdit->hasSelectedText() && q->ValueEdit->selectedText() == q->ValueEdit->text();
        const QList<TStop> stops = round("prompt", 3);
        EXPECT_TRUE(std::any_of(stops.begin(), stops.end(),
                                [q](const TStop &s) { return s.W == q->ValueEdit && s.Selected; }))
            << "the field shows no selection as Tab comes to it";
        keywalk::key(*f, Qt::Key_Escape);
    });
    poll.start();
    keywalk::clickRow(margins.OpListView, margins.OpList[0]->ListViewItem_);
    ASSERT_TRUE(testutil::waitFor([&] { return asked && !dynamic_cast<TInputQueryFrame *>(TopFrame()); }));
    EXPECT_TRUE(selected) << "the start value is not selected as the prompt opens";
}

const TStop *stopAt(const QList<TStop> &Stops, const QWidget *W)
{
    const auto it = std::find_if(Stops.begin(), Stops.end(), [W](const TStop &s) { return s.W == W; });
    return it == Stops.end() ? nullptr : &*it;
}

// How a chosen button looks without the focus: whether its edge shows as a
// frame on its face (3:1), and that frame's colour against the focus mark.
struct TChosenLook {
    QRgb Edge = 0, Face = 0;
    bool Framed() const { return ContrastRatio(Edge, Face) >= 3.0; }
};

TChosenLook chosenLook(const QImage &Img, const QRect &Box)
{
    TChosenLook look;
    const QRect inner = Box.adjusted(3, 3, -3, -3);
    look.Face = msgtest::dominant(Img, inner);
    look.Edge = msgtest::dominantWhere(Img, Box, [&inner](int x, int y) { return !inner.contains(x, y); });
    return look;
}

// The chosen sex and the chosen calendar without the focus: no frame in the
// focus colour, so that the choice is not taken for the keys; the focus mark
// is that of the sex box's neighbour, the surname choice. (That the chosen
// sex shows the focus once Tab brings it is the round's.)
TEST_P(FocusMarks, ChosenButtonsWearNoFocusMark)
{
    ASSERT_NO_FATAL_FAILURE(keywalk::openNewPerson(*f));
    TBirFrame *e = keywalk::editor(*f);
    const QList<TStop> stops = tabRound(*f);
    const TStop *surname = stopAt(stops, e->SurNameCB);
    ASSERT_NE(surname, nullptr) << "the surname choice is no stop";
    const QRgb mark = msgtest::focusLook(surname->On, surname->Off, surname->Box, surname->Skip).Mark;
    QPushButton *sex = e->SexSB0->isChecked() ? e->SexSB0 : e->SexSB1;
    const TStop *chosen = stopAt(stops, sex);
    ASSERT_NE(chosen, nullptr) << "the chosen sex is no stop";
    TDatesFrame *keys = e->DatesFrame;
    QPushButton *calendar = keys->DateTypeSB0->isChecked() ? keys->DateTypeSB0 : keys->DateTypeSB1;
    ASSERT_TRUE(calendar->isChecked()) << "no calendar is chosen";
    ASSERT_FALSE(calendar->hasFocus());
    const QImage now = windowShot(calendar);
    const QRect calendarBox(calendar->mapTo(calendar->window(), QPoint(0, 0)), calendar->size());
    const struct {
        const char *What;
        TChosenLook Look;
    } cases[] = {{"the chosen sex", chosenLook(chosen->Off, chosen->Box)},
                 {"the chosen calendar", chosenLook(now, calendarBox)}};
    for (const auto &c : cases)
        if (c.Look.Framed())
            EXPECT_GE(ContrastRatio(c.Look.Edge, mark), 3.0)
                << c.What << " without the focus wears a frame " << hexOf(c.Look.Edge) << " on its face "
                << hexOf(c.Look.Face) << ", as the focus mark " << hexOf(mark) << " is";
}

// Row of List as its viewport shows it: its commonest colour against that of
// each row up to two away, and its text on it.
void expectRowStandsOut(QTreeWidget *List, QTreeWidgetItem *Row, const std::string &What)
{
    List->scrollToItem(Row);
    ASSERT_TRUE(testutil::waitLaidOut(List));
    const QImage img = List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect row = List->visualItemRect(Row);
    ASSERT_TRUE(img.rect().contains(row)) << What;
    const QRgb mark = msgtest::dominant(img, row);
    int seen = 0;
    for (QTreeWidgetItem *other : {List->itemAbove(List->itemAbove(Row)), List->itemAbove(Row), List->itemBelow(Row),
                                   List->itemBelow(List->itemBelow(Row))}) {
        const QRect r = other ? List->visualItemRect(other) : QRect();
        if (!other || !img.rect().contains(r))
            continue;
        ++seen;
        const QRgb back = msgtest::dominant(img, r);
        EXPECT_GE(ContrastRatio(mark, back), 3.0) << What << ": the current row " << hexOf(mark) << " beside \""
                                                  << other->text(0).toStdString() << "\" " << hexOf(back);
    }
    EXPECT_GE(seen, 2) << What;
    EXPECT_GE(msgtest::strongestOn(img, row, mark), 4.5) << What << ": the current row's text on " << hexOf(mark);
}

// 參數設定's list as the keys go down it: Tab brings them onto the list,
// Down moves them row by row, over a header too. The row they are on stands
// out from the rows round it by 3:1, and its text reads on it.
TEST_P(FocusMarks, OptionsListCurrentRowStandsOut)
{
    keywalk::openOptions(*f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    QTreeWidget *list = f->SysOpFrame->OpListView;
    for (int i = 0; i < 10 && QApplication::focusWidget() != list; ++i)
        keywalk::key(*f, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list) << "Tab does not reach the list";
    for (int step = 0; step < 5; ++step) {
        if (step > 0)
            keywalk::key(*f, Qt::Key_Down);
        QTreeWidgetItem *row = list->currentItem();
        ASSERT_NE(row, nullptr) << "no current row after " << step << " Down";
        expectRowStandsOut(list, row, look + ", \"" + row->text(0).toStdString() + "\" after " +
                                          std::to_string(step) + " Down");
    }
}

// 備份資料 and 還原資料: every stop of the backup screen shows the focus.
TEST_P(FocusMarks, BackupScreens)
{
    for (const int line : {4, 5}) {
        keywalk::menuLine(*f, line);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(f->BackupFrame && f->BackupFrame->IsAttached());
        ASSERT_TRUE(testutil::letFrameTimersRun());
        round(line == 4 ? "backup screen" : "restore screen", 2);
        closeWith(f->BackupFrame);
    }
}

std::string lookName(const ::testing::TestParamInfo<keywalk::TLookCase> &I)
{
    std::string n;
    for (const char c : std::string(I.param.Name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += c;
    return n;
}

INSTANTIATE_TEST_SUITE_P(Looks, FocusMarks, ::testing::ValuesIn(keywalk::LookCases), lookName);

} // namespace

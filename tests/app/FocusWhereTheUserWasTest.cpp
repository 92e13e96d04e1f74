// Where the keys are as frames, menus, popups, prompts and reports open and
// close, driven as a user drives them: the frame that opens holds the focus on
// a control of its own, shown, so that the first key acts there; the one that
// closes gives it back to the control the user was on.
#include "KeyWalk.h"
#include "MessageBoxProbe.h"
#include "ShellTestEnv.h"

#include "common/BusyMachine.h"
#include "common/FileDialogProbe.h"
#include "common/InputQueryAnswer.h"
#include "common/TestImage.h"
#include "common/XKeyboard.h"

#include "almanac/dates/LLFrame.h"
#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirFrameShow.h"
#include "app/MainForm.h"
#include "calendar/SweEph.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "script/catalogue/ProgListFrame.h"
#include "script/runner/Prog.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace {

const QString fwTyped = QStringLiteral("王小明");

TBirFrame *fwEditor(TMainForm &F)
{
    TBirFrameShow *s = F.BirDBFrame ? F.BirDBFrame->BirFrameShow.get() : nullptr;
    return s ? s->BirFrame : nullptr;
}

QString fwName(const QWidget *W)
{
    if (!W)
        return QStringLiteral("nothing");
    QString n = W->objectName().isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : W->objectName();
    for (const QWidget *p = W->parentWidget(); p; p = p->parentWidget())
        if (dynamic_cast<const TVadFrame *>(p)) {
            n += QStringLiteral(" of ") + p->objectName();
            break;
        }
    return n;
}

// Text typed as an input method gives it, to the widget that has the keys.
void fwType(TMainForm &F, const QString &Text)
{
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, keywalk::keyboard(F), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The keys are on a shown control of the topmost frame (of the main window
// when none is open, of the open popup while one is up); Expected, when given,
// is that control.
void fwKeysOn(TMainForm &F, QWidget *Expected, const char *When)
{
    SCOPED_TRACE(When);
    QWidget *w = QApplication::focusWidget();
    if (!w) {
        ADD_FAILURE() << "no widget has the keys";
        return;
    }
    EXPECT_TRUE(w->isVisible()) << fwName(w).toStdString() << " has the keys but is not on screen";
    if (QWidget *popup = QApplication::activePopupWidget()) {
        EXPECT_TRUE(popup == w || popup->isAncestorOf(w)) << fwName(w).toStdString() << ", not the popup";
    } else if (TVadFrame *top = keywalk::topFrame(F)) {
        EXPECT_TRUE(top->isAncestorOf(w)) << fwName(w).toStdString() << " lies outside the topmost frame "
                                          << top->objectName().toStdString();
    } else {
        EXPECT_TRUE(w == &F || F.isAncestorOf(w)) << fwName(w).toStdString();
    }
    if (Expected)
        EXPECT_EQ(w, Expected) << fwName(w).toStdString() << " has the keys, not " << fwName(Expected).toStdString();
}

// A closed popup stays the focus window on the offscreen platform; a window
// system gives the keys back to the window under it.
void fwWindowSystemGivesBack(TMainForm &F)
{
    const QWidget *active = QApplication::activeWindow();
    if ((active && active->isVisible()) || QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    F.activateWindow();
    EXPECT_TRUE(testutil::waitFor([&F] { return QApplication::activeWindow() == &F; }));
}

// A tap that opens a popup, once the popup is up with the keys.
void fwTapPopup(QWidget *W)
{
    keywalk::tap(W);
    ASSERT_TRUE(testutil::waitFor([] {
        QWidget *p = QApplication::activePopupWidget();
        QWidget *w = QApplication::focusWidget();
        return p && w && (p == w || p->isAncestorOf(w));
    })) << "no popup with the keys";
}

// Records, +, 新增生日, the name typed into its field.
void fwTypeName(TMainForm &F)
{
    keywalk::openRecords(F);
    keywalk::tap(F.BirDBFrame->BirMenuButton);
    ASSERT_TRUE(F.BirDBFrame->MenuFrame && F.BirDBFrame->MenuFrame->IsAttached());
    keywalk::clickRow(F.BirDBFrame->MenuFrame->MenuListView, 0);
    ASSERT_TRUE(fwEditor(F) && fwEditor(F)->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    keywalk::tap(fwEditor(F)->NameEdit);
    fwType(F, fwTyped);
    ASSERT_EQ(fwEditor(F)->NameEdit->text(), fwTyped);
}

// The report scripts as shipped, and pair scripts of the test's own: one that
// asks nothing, one for each kind of typed prompt.
struct TPairScript {
    const char *Name;
    const char *Text;
};
const TPairScript fwPairScripts[] = {
    {"p0plain", "標題:t\n 配對\n"},
    {"p1number", "輸入:數值='年齡','請輸入',A\n 標題:k\n  ok\n"},
    {"p2text", "輸入:字串='名稱','請輸入',A\n 標題:k\n  ok\n"},
    {"p3password", "輸入:密碼='密碼','請輸入',A\n 標題:k\n  ok\n"},
};

void fwPrograms(const QString &Root)
{
    const QString shipped = QStringLiteral(VELMORA_PROG_DIR);
    for (const QString &lang : QDir(shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ASSERT_TRUE(QDir().mkpath(Root + u'/' + lang));
        for (const QString &e : QDir(shipped + u'/' + lang).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::link(shipped + u'/' + lang + u'/' + e, Root + u'/' + lang + u'/' + e));
    }
    const QString pair = Root + u'/' + LangIDStr[0] + QStringLiteral("/a00.multi/");
    ASSERT_TRUE(QDir().mkpath(pair));
    for (const TPairScript &s : fwPairScripts) {
        TVadProg p;
        p.LoadFromText(QString::fromUtf8(s.Text));
        p.ProgXML.Root()->SetName(QStringLiteral("Pair"));
        ASSERT_TRUE(p.SaveToFile(pair + QLatin1String(s.Name) + QStringLiteral(".prg"), false));
    }
}

// 18, 復選, 全選, 功能, 配對分析: the pair scripts listed.
void fwToPairList(TMainForm &F)
{
    keywalk::openRecords(F);
    ASSERT_GE(F.BirDBFrame->BirListView->count(), 2) << "two persons for a pair";
    keywalk::tap(F.BirDBFrame->BirSelFuncSB);
    keywalk::tap(F.BirDBFrame->BirSelAllSB);
    keywalk::tap(F.BirDBFrame->BirSelMenuButton);
    ASSERT_TRUE(F.BirDBFrame->MenuFrame && F.BirDBFrame->MenuFrame->IsAttached());
    keywalk::clickRow(F.BirDBFrame->MenuFrame->MenuListView, 0);
    ASSERT_TRUE(F.BirDBFrame->ProgListFrame && F.BirDBFrame->ProgListFrame->IsAttached());
    ASSERT_TRUE(testutil::letFrameTimersRun());
    ASSERT_EQ(F.BirDBFrame->ProgListFrame->ProgListView->count(), int(std::size(fwPairScripts)));
}

QListWidget *fwPairList(TMainForm &F) { return F.BirDBFrame->ProgListFrame->ProgListView; }

THtmlViewFrame *fwPairReport(TMainForm &F) { return F.BirDBFrame->ProgListFrame->HtmlViewFrame; }

// A tap on the pair script of Row; a prompt it asks is answered as a person
// does, with the keys in its field.
std::function<void(TMainForm &)> fwRunPair(int Row, bool Asks)
{
    return [Row, Asks](TMainForm &F) {
        const auto step = [&F, Row] { keywalk::clickRow(fwPairList(F), Row); };
        if (Asks)
            EXPECT_TRUE(testutil::answerInputQuery(QStringLiteral("7"), Qt::Key_Return, step).Asked)
                << "no prompt with the keys in its field";
        else
            EXPECT_EQ(testutil::promptsDuring(step), 0);
        ASSERT_TRUE(testutil::waitFor([&F] { return fwPairReport(F) && fwPairReport(F)->isVisible(); }))
            << "no report";
    };
}

struct TFocusCase {
    const char *Name;
    std::function<void(TMainForm &)> To;           // where the user is
    std::function<void(TMainForm &)> Open;         // how it opens
    std::function<QWidget *(TMainForm &)> Opened;  // where the keys are then
    bool TabOn;                                    // Tab moves on from there, Shift+Tab back
    std::function<void(TMainForm &)> Shut;         // what closes it
    std::function<QWidget *(TMainForm &)> Back;    // where the keys are after; null: where they were
};

void fwEscape(TMainForm &F) { keywalk::key(F, Qt::Key_Escape); }

QWidget *fwWhereTheyWere(TMainForm &) { return nullptr; }

void fwTabToMenuButton(TMainForm &F)
{
    keywalk::key(F, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), F.MenuButton) << "Tab does not reach ≡";
}

// The main menu opened by Key, its first line (參數設定) by Enter.
std::function<void(TMainForm &)> fwOptionsByKeys(Qt::Key Key)
{
    return [Key](TMainForm &F) {
        keywalk::key(F, Key);
        ASSERT_TRUE(F.MenuFrame && F.MenuFrame->IsAttached()) << "no menu";
        QListWidget *menu = F.MenuFrame->MenuListView;
        ASSERT_TRUE(testutil::waitFor([menu] { return QApplication::focusWidget() == menu && menu->currentRow() == 0; }));
        keywalk::key(F, Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&F] { return F.SysOpFrame && F.SysOpFrame->IsAttached(); }))
            << "Enter on 參數設定 opens no options screen";
    };
}

QWidget *fwReportBack(THtmlViewFrame *V) { return V ? V->CancelButton : nullptr; }

// The place frame opens on the place's name, or on the switch that shows the
// place while it is off.
QWidget *fwPlaceField(TMainForm &F)
{
    TLLFrame *p = fwEditor(F)->LLFrame;
    if (p->ToponymEdit->isVisible())
        return p->ToponymEdit;
    return p->UseTimeZoneChk;
}

const TFocusCase fwCases[] = {
    {"records → a person: the report, closed by Escape", keywalk::openRecords,
     [](TMainForm &F) { keywalk::clickRow(F.BirDBFrame->BirListView, 0); },
     [](TMainForm &F) { return fwReportBack(F.BirDBFrame->HtmlViewFrame); }, true, fwEscape,
     [](TMainForm &F) -> QWidget * { return F.BirDBFrame->BirListView; }},
    {"records → a person: the report, closed at ←", keywalk::openRecords,
     [](TMainForm &F) { keywalk::clickRow(F.BirDBFrame->BirListView, 1); },
     [](TMainForm &F) { return fwReportBack(F.BirDBFrame->HtmlViewFrame); }, true,
     [](TMainForm &F) { keywalk::tap(F.BirDBFrame->HtmlViewFrame->CancelButton); },
     [](TMainForm &F) -> QWidget * { return F.BirDBFrame->BirListView; }},
    {"main window, ≡ menu, Escape", [](TMainForm &) {}, [](TMainForm &F) { keywalk::tap(F.MenuButton); },
     [](TMainForm &F) -> QWidget * { return F.MenuFrame->MenuListView; }, false, fwEscape, fwWhereTheyWere},
    {"main window, ≡ menu, a tap beside it", [](TMainForm &) {}, [](TMainForm &F) { keywalk::tap(F.MenuButton); },
     [](TMainForm &F) -> QWidget * { return F.MenuFrame->MenuListView; }, false,
     [](TMainForm &F) {
         TMenuFrame *m = F.MenuFrame;
         const QPoint beside(m->width() - 5, m->height() - 5);
         ASSERT_FALSE(m->MenuCalloutRectangle->geometry().contains(beside));
         QTest::mouseClick(m->BackRectangle, Qt::LeftButton, {}, beside);
     },
     fwWhereTheyWere},
    {"≡, 關於: the About page, Escape", [](TMainForm &) {}, [](TMainForm &F) { keywalk::menuLine(F, 2); },
     [](TMainForm &F) { return fwReportBack(F.HtmlViewFrame); }, true, fwEscape, fwWhereTheyWere},
    {"≡ by Tab and Enter, 參數設定 by Enter, Escape", fwTabToMenuButton, fwOptionsByKeys(Qt::Key_Return),
     [](TMainForm &) { return nullptr; }, false, fwEscape, fwWhereTheyWere},
    {"≡ by Alt, 參數設定 by Enter, Escape", [](TMainForm &) {}, fwOptionsByKeys(Qt::Key_Alt),
     [](TMainForm &) { return nullptr; }, false, fwEscape, fwWhereTheyWere},
    {"records, + menu, Escape", keywalk::openRecords, [](TMainForm &F) { keywalk::tap(F.BirDBFrame->BirMenuButton); },
     [](TMainForm &F) -> QWidget * { return F.BirDBFrame->MenuFrame->MenuListView; }, false, fwEscape,
     [](TMainForm &F) -> QWidget * { return F.BirDBFrame->BirMenuButton; }},
    {"person editor, photo menu, Escape", fwTypeName, [](TMainForm &F) { fwTapPopup(fwEditor(F)->CameraButton); },
     [](TMainForm &) { return nullptr; }, false, fwEscape,
     [](TMainForm &F) -> QWidget * { return fwEditor(F)->NameEdit; }},
    {"person editor, place frame, Escape", fwTypeName,
     [](TMainForm &F) { keywalk::tap(fwEditor(F)->TimeZoneButton); },
     fwPlaceField, false, fwEscape,
     [](TMainForm &F) -> QWidget * { return fwEditor(F)->NameEdit; }},
    {"person editor, place frame, ✓", fwTypeName, [](TMainForm &F) { keywalk::tap(fwEditor(F)->TimeZoneButton); },
     fwPlaceField, false, [](TMainForm &F) { keywalk::tap(fwEditor(F)->LLFrame->OkButton); },
     [](TMainForm &F) -> QWidget * { return fwEditor(F)->NameEdit; }},
    {"配對分析, a script that asks nothing: its report, Escape", fwToPairList, fwRunPair(0, false),
     [](TMainForm &F) { return fwReportBack(fwPairReport(F)); }, true, fwEscape,
     [](TMainForm &F) -> QWidget * { return fwPairList(F); }},
    {"配對分析, a script that asks a 數值: its report, Escape", fwToPairList, fwRunPair(1, true),
     [](TMainForm &F) { return fwReportBack(fwPairReport(F)); }, true, fwEscape,
     [](TMainForm &F) -> QWidget * { return fwPairList(F); }},
    {"配對分析, a script that asks a 字串: its report, closed at ←", fwToPairList, fwRunPair(2, true),
     [](TMainForm &F) { return fwReportBack(fwPairReport(F)); }, true,
     [](TMainForm &F) { keywalk::tap(fwPairReport(F)->CancelButton); },
     [](TMainForm &F) -> QWidget * { return fwPairList(F); }},
    {"配對分析, a script that asks a 密碼: its report, Escape", fwToPairList, fwRunPair(3, true),
     [](TMainForm &F) { return fwReportBack(fwPairReport(F)); }, true, fwEscape,
     [](TMainForm &F) -> QWidget * { return fwPairList(F); }},
};

struct FocusWhereTheUserWas : keywalk::Folder {
    QTemporaryDir programs;
    QString keptProgPath = ProgPath;
    int keptLang = VadLang->LangID();
    void SetUp() override
    {
        SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
        // The pair scripts are read in the words of the Traditional interface,
        // whichever language the program last ran in.
        ASSERT_TRUE(VadLang->SetLangID(0));
        fwPrograms(programs.path());
    }
    void TearDown() override
    {
        ProgPath = keptProgPath;
        VadLang->SetLangID(keptLang);
    }
};

} // namespace

TEST_F(FocusWhereTheUserWas, FramesTakeTheKeysAndGiveThemBack)
{
    ASSERT_FALSE(HasFatalFailure());
    for (const keywalk::TLookCase &look : {keywalk::LookCases[0], keywalk::LookCases[2]}) {
        for (const TFocusCase &c : fwCases) {
            SCOPED_TRACE(std::string(c.Name) + ", " + look.Name);
            // The Traditional interface, as the pair scripts are written.
            TSysOp op;
            op.LangID = 0;
            op.StyleFile = QString::fromLatin1(look.Style);
            op.FontScale = look.Scale;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
            auto f = keywalk::start();
            ProgPath = programs.path() + u'/';
            c.To(*f);
            if (HasFatalFailure())
                return;
            QWidget *was = QApplication::focusWidget();
            c.Open(*f);
            if (HasFatalFailure())
                return;
            // A key typed now comes once the window has the keys: a window the
            // platform builds anew for its first report asks for them back.
            ASSERT_TRUE(testutil::waitFor([&f] { return f->isActiveWindow(); }));
            QWidget *opened = c.Opened(*f);
            fwKeysOn(*f, opened, "as it opens");
            if (c.TabOn) {
                ASSERT_NE(opened, nullptr);
                keywalk::key(*f, Qt::Key_Tab);
                fwKeysOn(*f, nullptr, "after the first Tab");
                EXPECT_NE(QApplication::focusWidget(), opened) << "the first Tab did not move on";
                keywalk::key(*f, Qt::Key_Tab, Qt::ShiftModifier);
                fwKeysOn(*f, opened, "after Shift+Tab");
            }
            c.Shut(*f);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(testutil::waitFor([] { return !QApplication::activePopupWidget(); }));
            ASSERT_TRUE(testutil::letFrameTimersRun());
            fwWindowSystemGivesBack(*f);
            QWidget *back = c.Back(*f) ? c.Back(*f) : was;
            fwKeysOn(*f, back, "after it closed");
            // Typed letters reach the field the user was typing in.
            if (auto *field = qobject_cast<QLineEdit *>(back)) {
                const QString before = field->text();
                fwType(*f, QStringLiteral("甲"));
                EXPECT_EQ(field->text(), before + QStringLiteral("甲")) << "the typed letter went elsewhere";
            }
            f.reset();
            keywalk::resetTextSize();
        }
    }
}

// The photo button shows its face again once its menu has closed, however it
// closed: nothing blank is left over it.
TEST_F(FocusWhereTheUserWas, PhotoButtonShowsItsFaceAfterItsMenu)
{
    const struct {
        const char *Name;
        std::function<void(TMainForm &)> Shut;
    } ways[] = {
        {"Escape", fwEscape},
        {"Enter on the first entry",
         [](TMainForm &F) {
             fwEditor(F)->GetOpenPhotoFile = [] { return QString(); };
             keywalk::key(F, Qt::Key_Down);
             keywalk::key(F, Qt::Key_Return);
         }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.Name);
        auto f = keywalk::start();
        fwTypeName(*f);
        if (HasFatalFailure())
            return;
        TBirFrame *e = fwEditor(*f);
        fwTapPopup(e->CameraButton);
        if (HasFatalFailure())
            return;
        w.Shut(*f);
        ASSERT_TRUE(testutil::waitFor([] { return !QApplication::activePopupWidget(); }));
        ASSERT_TRUE(testutil::letFrameTimersRun());
        EXPECT_TRUE(e->CameraButton->isVisible());
        EXPECT_FALSE(e->ImageCB->isVisible()) << "a blank list box lies over the photo button";
        // The button takes a tap again.
        fwTapPopup(e->CameraButton);
        if (HasFatalFailure())
            return;
        keywalk::key(*f, Qt::Key_Escape);
        ASSERT_TRUE(testutil::waitFor([] { return !QApplication::activePopupWidget(); }));
        f.reset();
    }
}

// The photo menu's file dialogs (選擇照片, and 另存照片 of a record with a
// photo): Escape there closes the dialog, and the keys are back in the name
// field the user was typing in: a control is marked, a letter lands in the
// field and Tab moves on from it. Keys as the X server delivers them, the
// pointer resting off the program's window (so that a key the program has
// not asked for goes nowhere), beside a busy machine: the release of the
// Escape that closes the first dialog goes to a window already gone.
TEST_F(FocusWhereTheUserWas, PhotoFileDialogsGiveTheKeysBack)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    xkeys::TXKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen()) << "no X server with XTest";
    testutil::TFileDialogProbe home({QStringLiteral("Pictures")});
    const struct {
        const char *Name;
        bool Photo; // the record has a photo
        int Line;   // of the photo menu
    } dialogs[] = {
        {"選擇照片", false, 0},
        {"另存照片", true, 2},
    };
    for (const auto &c : dialogs) {
        SCOPED_TRACE(c.Name);
        auto f = keywalk::start();
        fwTypeName(*f);
        if (HasFatalFailure())
            return;
        TBirFrame *e = fwEditor(*f);
        if (c.Photo)
            e->MyData().Photo = testutil::encodedImage(QImage(8, 8, QImage::Format_RGB32), "PNG");
        const QRect screen = f->screen()->geometry();
        QPoint off;
        for (const QPoint p : {screen.bottomRight(), screen.topRight(), screen.bottomLeft(), screen.topLeft()})
            if (!f->frameGeometry().adjusted(-2, -2, 2, 2).contains(p))
                off = p;
        ASSERT_FALSE(off.isNull()) << "the window covers the screen";
        keyboard.PointerTo(off);
        testutil::TBusyMachine busy(dir.path());
        ASSERT_TRUE(busy.Up()) << "the load did not start";
        fwTapPopup(e->CameraButton);
        if (HasFatalFailure())
            return;

        // Escape, once the dialog has the keys: Qt takes it as active before
        // the server has moved the focus there, and a key sent then would go
        // to the window under the dialog, which takes none while it shows.
        // A dialog still open long after it showed is shut here, so that the
        // test fails instead of waiting in it for good.
        bool escaped = false, stuck = false;
        QDeadlineTimer giveUp(QDeadlineTimer::Forever);
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (giveUp.isForever())
                giveUp.setRemainingTime(testutil::WaitMs);
            if (!escaped && d->isActiveWindow() && keyboard.HasFocus(d->winId())) {
                escaped = true;
                keyboard.Tap(Qt::Key_Escape);
            } else if (giveUp.hasExpired()) {
                stuck = true;
                d->reject();
            }
        });
        poll.start();
        QAbstractItemView *menu = e->ImageCB->view();
        for (int i = 0; i < 8 && menu->currentIndex().row() != c.Line; ++i) {
            const int was = menu->currentIndex().row();
            keyboard.Tap(Qt::Key_Down);
            ASSERT_TRUE(testutil::waitFor([menu, was] { return menu->currentIndex().row() != was; }));
        }
        ASSERT_EQ(menu->currentIndex().row(), c.Line);
        keyboard.Tap(Qt::Key_Return);
        ASSERT_TRUE(testutil::waitFor([&escaped] { return escaped && !QApplication::activeModalWidget(); }))
            << "no file dialog with the keys";
        poll.stop();
        ASSERT_FALSE(stuck) << "Escape left the file dialog open";

        ASSERT_TRUE(testutil::waitFor([e] { return QApplication::focusWidget() == e->NameEdit; }))
            << "the name field is not marked; the keys are on " << fwName(QApplication::focusWidget()).toStdString();
        keyboard.Type(QStringLiteral("a"));
        EXPECT_TRUE(testutil::waitFor([e] { return e->NameEdit->text() == fwTyped + u'a'; }))
            << "the letter was lost";
        keyboard.Tap(Qt::Key_Tab);
        EXPECT_TRUE(testutil::waitFor([e] {
            QWidget *w = QApplication::focusWidget();
            return w && w != e->NameEdit && e->isAncestorOf(w);
        })) << "Tab was lost";
        f.reset();
    }
}

namespace {

// Taps W, then answers the prompt or box it opens with Key, pressed once the
// prompt or box holds the keys; false when none came.
bool fwTapAndAnswer(TMainForm &F, QWidget *W, Qt::Key Key)
{
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *up = testutil::detail::openInputQuery();
        if (!up)
            up = msgtest::shownBox();
        QWidget *w = QApplication::focusWidget();
        if (answered || !up || !w || !up->isAncestorOf(w))
            return;
        answered = true;
        keywalk::key(F, Key);
    });
    poll.start();
    keywalk::tap(W);
    return testutil::waitFor([&answered] { return answered; }) && testutil::letFrameTimersRun();
}

struct TAskCase {
    const char *Name;
    const char *Button; // of the records screen's group side
    Qt::Key Key;
};

const TAskCase fwAskCases[] = {
    {"＋, the new group's prompt, Escape", "BirGroupSB0", Qt::Key_Escape},
    {"🔍, the find prompt, Enter", "BirGroupSB1", Qt::Key_Return},
    {"✎, the rename prompt, Enter", "BirGroupSB2", Qt::Key_Return},
    {"✕ at 全部, its notice, Enter", "BirGroupSB7", Qt::Key_Return},
};

} // namespace

// A prompt or box asked from the records screen gives the keys back to the
// button that asked, shown, once it is answered.
TEST_F(FocusWhereTheUserWas, PromptsAndBoxesGiveTheKeysBack)
{
    for (const TAskCase &c : fwAskCases) {
        SCOPED_TRACE(c.Name);
        auto f = keywalk::start();
        keywalk::openRecords(*f);
        if (HasFatalFailure())
            return;
        auto *button = f->BirDBFrame->findChild<QPushButton *>(QLatin1String(c.Button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(fwTapAndAnswer(*f, button, c.Key)) << "no prompt or box with the keys";
        EXPECT_EQ(msgtest::shownBox(), nullptr);
        fwKeysOn(*f, button, "after it was answered");
        f.reset();
    }
}

#include "common/ChildDeadline.h"
#include "common/TestUtil.h"
#include "foundation/ConstsFolders.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"
#include "foundation/Public.h"
#include "ui/StylesHelper.h"
#include "ui/FrameHost.h"
#include "ui/GraphicsHelper.h"
#include "ui/MessageBoxFrame.h"
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QString styleDir()
{
    return testutil::sourceDir() + QStringLiteral("/data/style/");
}
}

TEST(Styles, ColorShiftByTint)
{
    EXPECT_EQ(ColorShift(0xFF336699, 0xFF808080), 0xFF336699u); // no offsets, no change
    // #FFFF8080: red + 127, green and blue - 63.5, clamped.
    EXPECT_EQ(ColorShift(0xFF808080, 0xFFFF8080), qRgba(255, 64, 64, 255));
    EXPECT_EQ(ColorShift(0x80102030, 0xFFFF8080), qRgba(143, 0, 0, 0x80)); // alpha kept
}

TEST(Styles, ShippedStylesLoadWithBaseColourAndAdjustments)
{
    TVadStyle dark, wood;
    ASSERT_TRUE(LoadStyleFile(styleDir() + "Android.fsf", dark));
    ASSERT_TRUE(LoadStyleFile(styleDir() + "AndroidDiamondWood.fsf", wood));
    EXPECT_FALSE(LoadStyleFile(styleDir() + "Missing.fsf", wood));
    EXPECT_EQ(dark.Palette.color(QPalette::Base).rgba(), 0xFF424242u);
    EXPECT_EQ(dark.Font.family(), QStringLiteral("Noto Sans CJK TC"));
    ApplyStyle(wood);
    EXPECT_EQ(StyleBaseColor(), 0xFFFFA500u);
    ApplyStyle(dark);
    EXPECT_EQ(StyleBaseColor(), 0xFF000000u);
    EXPECT_EQ(qApp->styleSheet(), dark.Qss);
    // A style without a list background gives white.
    ApplyStyle(TVadStyle());
    EXPECT_EQ(StyleBaseColor(), 0xFFFFFFFFu);

    // The start-up values apply to every style loaded: colour, family and scale.
    GlobeStyleColor = 0xFFFF8080;
    GlobeStyleFontFamily = QStringLiteral("Tahoma");
    GlobeStyleFontScale = 2.0f;
    TVadStyle tinted;
    ASSERT_TRUE(LoadStyleFile(styleDir() + "Android.fsf", tinted));
    GlobeStyleColor = 0;
    GlobeStyleFontFamily.clear();
    GlobeStyleFontScale = 1.0f;
    EXPECT_EQ(tinted.Palette.color(QPalette::Base).rgba(), ColorShift(0xFF424242, 0xFFFF8080));
    EXPECT_EQ(tinted.Colors.value("toollabel"), ColorShift(0xFFFFFFFF, 0xFFFF8080));
    EXPECT_TRUE(tinted.Qss.contains(QStringLiteral("#FFAA0000"))); // #FF2B2B2B shifted
    EXPECT_EQ(tinted.Font.family(), QStringLiteral("Tahoma"));
    EXPECT_NEAR(tinted.Font.pointSizeF(), 22.0, 1e-4);
    EXPECT_TRUE(tinted.Qss.contains(QStringLiteral("font-size: 28.00pt")));
}

// A checked button (sex, the records screen's modes) looks unlike an unchecked
// one in both shipped styles.
// The style folder of a program folder others may write may hold another
// user's pipe, or link, at a style's name, and a stored name may lead out of
// the folder to a pipe: the stored style is then not read, never waited on,
// and the default style comes in its place. A read that opens a pipe would
// wait for ever: the cases run in a child, under the suite's wait.
TEST(Styles, AStoredStyleIsReadOnlyAsARegularFileInTheStyleFolder)
{
    static const char kChild[] = "VELMORA_STORED_STYLE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    QTemporaryDir dir;
    const QString style = dir.filePath(QStringLiteral("style")) + u'/';
    ASSERT_TRUE(QDir().mkpath(style));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(QFile::copy(styleDir() + QStringLiteral("Android.qss"), style + QStringLiteral("Android.qss")));
    ASSERT_TRUE(QFile::copy(styleDir() + QStringLiteral("AndroidDiamondWood.qss"), style + QStringLiteral("Own.qss")));
    ASSERT_EQ(::symlink(QFile::encodeName(styleDir() + QStringLiteral("AndroidDiamondWood.qss")).constData(),
                        QFile::encodeName(style + QStringLiteral("Link.qss")).constData()),
              0);
    for (const QString &pipe : QStringList{style + QStringLiteral("Pipe.qss"), dir.filePath(QStringLiteral("tmp/look.qss"))})
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const QString saved = StylePath;
    StylePath = style;
    const struct {
        const char *Stored;
        QRgb Base; // of the style applied: the stored one, or the default
    } cases[] = {
        {"Own.fsf", 0xFFFFA500}, {"Pipe.fsf", 0xFF000000}, {"Link.fsf", 0xFF000000}, {"../tmp/look.qss", 0xFF000000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Stored);
        ApplyStyle(TVadStyle());
        EXPECT_TRUE(ApplyStoredStyle(QString::fromLatin1(c.Stored), QString(), 1.0f));
        EXPECT_EQ(StyleBaseColor(), c.Base);
    }
    TVadStyle s;
    EXPECT_FALSE(LoadStyleFile(style + QStringLiteral("Pipe.qss"), s));
    EXPECT_FALSE(LoadStyleFile(style + QStringLiteral("Link.qss"), s));
    StylePath = saved;
}

TEST(Styles, CheckedButtonsShowInBothStyles)
{
    for (const char *name : {"Android.fsf", "AndroidDiamondWood.fsf"}) {
        SCOPED_TRACE(name);
        TVadStyle style;
        ASSERT_TRUE(LoadStyleFile(styleDir() + QLatin1String(name), style));
        ApplyStyle(style);
        QPushButton on(QStringLiteral("女")), off(QStringLiteral("男"));
        for (QPushButton *b : {&on, &off}) {
            b->setCheckable(true);
            b->resize(80, 40);
            b->ensurePolished();
        }
        on.setChecked(true);
        const QImage a = on.grab().toImage(), b = off.grab().toImage();
        // The fill beside the text, away from the border.
        EXPECT_NE(a.pixelColor(8, 20), b.pixelColor(8, 20));
    }
}

// The focused button of a question and of a box is marked at 3:1 on the button
// in both shipped styles, also when nothing was typed (the question opened by a
// tap): the mark's pixels are those that differ from the same button unfocused.
TEST(Styles, FocusedButtonOfABoxIsMarkedInBothStyles)
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    TPlainFrameHost host(&window);
    TFrameHost *const keptHost = FrameHost_;
    FrameHost_ = &host;
    for (const char *name : {"Android.fsf", "AndroidDiamondWood.fsf"}) {
        SCOPED_TRACE(name);
        TVadStyle style;
        ASSERT_TRUE(LoadStyleFile(styleDir() + QLatin1String(name), style));
        ApplyStyle(style);
        TMessageDlgFrame dlg;
        TMessageBoxFrame box;
        // One at a time: the topmost box keeps the focus.
        for (QPushButton *b : {dlg.CancelButton, box.OkButton}) {
            SCOPED_TRACE(b->objectName().toStdString());
            if (b == dlg.CancelButton) {
                dlg.ShowFrame(QStringLiteral("Delete?"), [](TVadFrame *) {},
                              TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel);
            } else {
                dlg.Detach();
                box.ShowFrame(QStringLiteral("Saved."), [](TVadFrame *) {});
            }
            b->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(b->hasFocus());
            const QImage on = b->grab().toImage();
            // A box holds the focus against the window behind it: let it go.
            b->clearFocus();
            ASSERT_FALSE(b->hasFocus());
            const QImage off = b->grab().toImage();
            ASSERT_EQ(on.size(), off.size());
            const QRgb face = off.pixel(off.width() / 2, 4);
            double mark = 1;
            int marked = 0;
            for (int y = 0; y < on.height(); ++y)
                for (int x = 0; x < on.width(); ++x)
                    if (on.pixel(x, y) != off.pixel(x, y) && (x < 3 || y < 3 || x >= on.width() - 3 || y >= on.height() - 3)) {
                        ++marked;
                        mark = std::max(mark, ContrastRatio(on.pixel(x, y), face));
                    }
            EXPECT_GT(marked, on.width()) << "no mark along the button's edge";
            EXPECT_GE(mark, 3.0) << "the mark on the button face " << std::hex << face;
        }
        dlg.Detach();
        box.Detach();
    }
    FrameHost_ = keptHost;
}

TEST(Styles, ApplyStyleFontDoesNotCompound)
{
    TVadStyle s;
    ASSERT_TRUE(LoadStyleFile(styleDir() + "Android.fsf", s));
    ApplyStyle(s);
    ApplyStyleFont(QString(), 1.5f);
    EXPECT_NEAR(ActiveStyle.Font.pointSizeF(), 16.5, 1e-4);
    ApplyStyleFont(QString(), 2.0f);
    EXPECT_NEAR(ActiveStyle.Font.pointSizeF(), 22.0, 1e-4);
    EXPECT_FLOAT_EQ(GlobelFontScale, 2.0f);
    ApplyStyleFont(QString(), 1.0f);
    EXPECT_NEAR(ActiveStyle.Font.pointSizeF(), 11.0, 1e-4);
    ApplyStyle(TVadStyle());
    qApp->setStyleSheet(QString());
    qApp->setPalette(QPalette());
}

// A style read again after the text size was chosen (the window coming back to
// the front reloads it) carries that size, and applying the size once more to it
// changes nothing.
TEST(Styles, StyleReadAfterAFontScaleKeepsIt)
{
    TVadStyle s;
    ASSERT_TRUE(LoadStyleFile(styleDir() + "Android.fsf", s));
    ApplyStyle(s);
    ApplyStyleFont(QString(), 1.2f);
    TVadStyle again;
    ASSERT_TRUE(LoadStyleFile(styleDir() + "Android.fsf", again));
    EXPECT_NEAR(again.Font.pointSizeF(), 13.2, 1e-4);
    EXPECT_TRUE(again.Qss.contains(QStringLiteral("font-size: 16.80pt"))) << again.Qss.toStdString();
    ApplyStyle(again);
    ApplyStyleFont(QString(), 1.2f);
    EXPECT_NEAR(ActiveStyle.Font.pointSizeF(), 13.2, 1e-4);
    ApplyStyleFont(QString(), 1.0f);
    EXPECT_NEAR(ActiveStyle.Font.pointSizeF(), 11.0, 1e-4);
    TVadStyle plain;
    ASSERT_TRUE(LoadStyleFile(styleDir() + "Android.fsf", plain));
    EXPECT_NEAR(plain.Font.pointSizeF(), 11.0, 1e-4);
    ApplyStyle(TVadStyle());
    qApp->setStyleSheet(QString());
    qApp->setPalette(QPalette());
}

TEST(ListPalette, TableColoursAndUnknownBase)
{
    QListWidget list;
    SetStyleColor(&list, 0xFF000000);
    TListViewColors c = ListViewColors(&list);
    EXPECT_EQ(c.ForegroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(c.ItemStyleFillAltColor, 0xFF4C4C4Cu);
    EXPECT_EQ(c.SelectionTextColor, 0xFFFFFF00u);
    EXPECT_EQ(list.palette().color(QPalette::Base).rgba(), 0xFF424242u);
    SetStyleColor(&list, 0xFF008000); // green
    c = ListViewColors(&list);
    EXPECT_EQ(c.BackgroundStyleColor, 0xFFCFFFC5u);
    EXPECT_EQ(c.SelectionStyleColor, 0xFF38912Fu);
    EXPECT_EQ(c.ItemStyleFrameColor, 0xFF38912Fu);
    EXPECT_EQ(c.HeaderStyleColor, 0xFFA3EA9Du);
    EXPECT_EQ(c.DetailTextColor, 0xFF0000FFu);
    // Any other base colour leaves the list exactly as it was.
    const QPalette before = list.palette();
    SetStyleColor(&list, 0xFF123456);
    EXPECT_EQ(ListViewColors(&list).BackgroundStyleColor, 0xFFCFFFC5u);
    EXPECT_EQ(list.palette(), before);
    SetFrameColor(&list, 0xFF010203);
    EXPECT_EQ(ListViewColors(&list).ItemStyleFrameColor, 0xFF010203u);
    ResetColor(&list);
    EXPECT_EQ(ListViewColors(&list).BackgroundStyleColor, 0u);
    // The combo drop-down takes the palette of the global combo colour.
    QComboBox combo;
    InitPopupListPicker(&combo);
    EXPECT_EQ(combo.maxVisibleItems(), 8);
    EXPECT_EQ(ListViewColors(combo.view()).BackgroundStyleColor, 0xFF424242u);
}

TEST(Transliterate, SelectionOnlyAndNotReadOnly)
{
    QLineEdit e(QStringLiteral("甲說話乙"));
    e.setSelection(1, 2);
    TransliterateChinese(&e);
    EXPECT_EQ(e.text(), QStringLiteral("甲说话乙"));
    EXPECT_EQ(e.selectionStart(), 1);
    EXPECT_EQ(e.selectedText().size(), 2);
    QLineEdit ro(QStringLiteral("說話"));
    ro.setReadOnly(true);
    ro.selectAll();
    TransliterateChinese(&ro);
    EXPECT_EQ(ro.text(), QStringLiteral("說話"));
    QPlainTextEdit m(QStringLiteral("说话\n说话"));
    QTextCursor c = m.textCursor();
    c.setPosition(3);
    c.setPosition(5, QTextCursor::KeepAnchor);
    m.setTextCursor(c);
    TransliterateChinese(&m);
    EXPECT_EQ(m.toPlainText(), QStringLiteral("说话\n說話"));
}

TEST(TreeHelpers, CountsTagsChecksAndFindWraps)
{
    VadPublicInit();
    QTreeWidget tree;
    auto *a = CreateVadItem(&tree);
    a->setText(0, QStringLiteral("Alpha"));
    auto *a1 = CreateVadItem(a);
    a1->setText(0, QStringLiteral("Beta"));
    a1->Tag = 7;
    auto *b = CreateVadItem(&tree);
    b->setText(0, QStringLiteral("Gamma"));
    auto *b1 = CreateVadItem(b);
    b1->setText(0, QStringLiteral("Delta"));
    EXPECT_EQ(FullCount(&tree), 4);
    EXPECT_EQ(LastItem(&tree), b1);
    EXPECT_EQ(ItemByTag(&tree, 7), a1);
    EXPECT_EQ(ItemByTag(&tree, 9), nullptr);
    CheckAll(&tree, true);
    EXPECT_EQ(b1->checkState(0), Qt::Checked);
    CheckItems(b, false);
    EXPECT_EQ(b1->checkState(0), Qt::Unchecked);
    EXPECT_EQ(a1->checkState(0), Qt::Checked);
    a1->SetData_(QStringLiteral("k"), 3);
    EXPECT_EQ(a1->GetData_(QStringLiteral("k")).toInt(), 3);
    EXPECT_FALSE(a->GetData_(QStringLiteral("k")).isValid());
    // From the last item the search wraps to the top once, then reports NotFound.
    tree.setCurrentItem(b1);
    EXPECT_EQ(FineNextText(&tree, {QStringLiteral("eta")}), a1);
    QStringList shown;
    DialogHooks.ShowMessage = [&](QWidget *, const QString &t) { shown << t; };
    EXPECT_EQ(FineNextText(&tree, {QStringLiteral("Omega"), QStringLiteral("Psi")}), nullptr);
    DialogHooks = TDialogHooks();
    EXPECT_EQ(tree.currentItem(), a1); // selection kept
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Omega")));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("Psi")));
}

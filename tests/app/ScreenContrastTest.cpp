// The records screen and the main window's footer as drawn in each shipped
// style: every text stands out from what lies under it by 4.5:1 (WCAG 2), and
// the screen looks the same at its first opening and at every later one.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "app/BirDB.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"

#include <QtCore/QHash>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace screencontrast {

using apptest::contrast;
using apptest::ReadableContrast;

QImage shot(QWidget *W, const QRect &R) { return W->grab(R).toImage().convertToFormat(QImage::Format_RGB32); }

struct TextLook {
    QRgb Text = 0;
    double Worst = 0; // the text against the lightest or darkest spot under it
};

// A widget drawn with and without its text: where the two differ a glyph covers
// the background. The text's colour is its pixel farthest from what lies under it.
template <typename SetText>
TextLook textLook(QWidget *W, SetText Set, const QString &Text)
{
    QWidget *w = W->window();
    const QRect r(W->mapTo(w, QPoint(0, 0)), W->size());
    const QImage with = shot(w, r);
    Set(QString());
    const QImage without = shot(w, r);
    Set(Text);
    TextLook look;
    double far = 1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (const double c = contrast(with.pixel(x, y), without.pixel(x, y)); c > far) {
                far = c;
                look.Text = with.pixel(x, y);
            }
    if (far == 1)
        return look; // nothing drawn
    look.Worst = 1e9;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                look.Worst = std::min(look.Worst, contrast(look.Text, without.pixel(x, y)));
    return look;
}

TextLook labelLook(QLabel *L) { return textLook(L, [L](const QString &T) { L->setText(T); }, L->text()); }

// The count line's band: the colour it is filled with.
QRgb bandOf(QLabel *L)
{
    QWidget *w = L->window();
    const QImage img = shot(w, QRect(L->mapTo(w, QPoint(0, 0)), L->size()));
    return apptest::dominant(img, img.rect());
}

// The empty search box drawn with and without its prompt (without the focus:
// a blinking cursor is no prompt).
TextLook placeholderLook(QLineEdit *E)
{
    E->clearFocus();
    return textLook(E, [E](const QString &T) { E->setPlaceholderText(T); }, E->placeholderText());
}

struct RowLook {
    QRgb Background = 0;
    double Worst = 1e9; // of the texts' weakest: name, and each of the three detail lines
};

// A row of the records list: its commonest colour is the background; in the
// name's place and in each detail line the text's strongest pixel counts.
RowLook rowLook(QListWidget *List, int Row)
{
    const QImage img = shot(List->viewport(), List->viewport()->rect());
    const QRect r = List->visualItemRect(List->item(Row)).intersected(img.rect());
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y)];
    RowLook look;
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            look.Background = it.key();
        }
    // Right of the sex picture: the name; the right half: the details in thirds.
    const int h = r.height();
    const QRect parts[] = {QRect(r.left() + 36, r.top(), r.width() / 2 - 36, h),
                           QRect(r.center().x(), r.top(), r.width() / 2, h / 3),
                           QRect(r.center().x(), r.top() + h / 3, r.width() / 2, h / 3),
                           QRect(r.center().x(), r.top() + 2 * h / 3, r.width() / 2, h - 2 * h / 3)};
    for (const QRect &p : parts) {
        double strongest = 0;
        for (int y = p.top(); y <= p.bottom(); ++y)
            for (int x = p.left(); x <= p.right(); ++x)
                strongest = std::max(strongest, contrast(img.pixel(x, y), look.Background));
        if (strongest > 1)
            look.Worst = std::min(look.Worst, strongest);
    }
    return look;
}

struct ScreenLook {
    QRgb Selected = 0, Band = 0;
    QList<RowLook> Rows;
    TextLook Count, Prompt, Name, Disclaimer;
};

void expectReadable(const ScreenLook &L, const char *Opening)
{
    SCOPED_TRACE(Opening);
    for (int i = 0; i < L.Rows.size(); ++i)
        EXPECT_GE(L.Rows[i].Worst, ReadableContrast)
            << "row " << i << " on #" << std::hex << (L.Rows[i].Background & 0xFFFFFF);
    EXPECT_GE(L.Count.Worst, ReadableContrast) << "count line in #" << std::hex << (L.Count.Text & 0xFFFFFF);
    EXPECT_GE(L.Prompt.Worst, ReadableContrast) << "search prompt in #" << std::hex << (L.Prompt.Text & 0xFFFFFF);
    EXPECT_GE(L.Name.Worst, ReadableContrast) << "footer name in #" << std::hex << (L.Name.Text & 0xFFFFFF);
    EXPECT_GE(L.Disclaimer.Worst, ReadableContrast)
        << "footer notice in #" << std::hex << (L.Disclaimer.Text & 0xFFFFFF);
}

// Opens the records screen and reads its looks and the footer's below it.
ScreenLook openAndLook(TMainForm &F)
{
    ScreenLook look;
    TBirDBFrame *b = apptest::openRecords(F);
    if (!b)
        return look;
    QListWidget *list = b->BirListView;
    EXPECT_GE(list->count(), 2);
    EXPECT_NE(list->currentItem(), nullptr) << "a row is chosen at the opening";
    for (int i = 0; i < list->count(); ++i)
        if (list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
            look.Rows << rowLook(list, i);
    if (list->currentItem())
        look.Selected = look.Rows.value(list->currentRow()).Background;
    look.Count = labelLook(b->BirLabel);
    look.Band = bandOf(b->BirLabel);
    look.Prompt = placeholderLook(b->SearchEdit);
    QTest::mouseClick(b->CancelButton, Qt::LeftButton);
    EXPECT_TRUE(testutil::waitDetached(b));
    look.Name = labelLook(F.FoLabel1);
    look.Disclaimer = labelLook(F.FoLabel2);
    return look;
}

TEST(ScreenContrast, RecordsListCountLineAndFooterAreReadableAndTheSameAtEveryOpening)
{
    for (const char *style : {"AndroidDiamondWood.fsf", "Android.fsf"}) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));

        const ScreenLook first = openAndLook(*f);
        expectReadable(first, "first opening");
        // The user leaves the program for another window and comes back.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        const ScreenLook second = openAndLook(*f);
        expectReadable(second, "second opening");
        EXPECT_EQ(first.Selected, second.Selected);
        ASSERT_EQ(first.Rows.size(), second.Rows.size());
        for (int i = 0; i < first.Rows.size(); ++i)
            EXPECT_EQ(first.Rows[i].Background, second.Rows[i].Background) << "row " << i;
        EXPECT_EQ(first.Count.Text, second.Count.Text);
        EXPECT_EQ(first.Band, second.Band) << "count band #" << std::hex << (first.Band & 0xFFFFFF) << " then #"
                                           << (second.Band & 0xFFFFFF);
        EXPECT_EQ(first.Prompt.Text, second.Prompt.Text);

        // A search typed into the box: the count line keeps its band and stays readable.
        {
            TBirDBFrame *b = apptest::openRecords(*f);
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b->SearchEdit, Qt::LeftButton);
            QTest::keyClicks(b->SearchEdit, QStringLiteral("a"));
            ASSERT_TRUE(testutil::waitLaidOut(b));
            const TextLook found = labelLook(b->BirLabel);
            EXPECT_GE(found.Worst, ReadableContrast) << "count line after a search in #" << std::hex
                                                     << (found.Text & 0xFFFFFF);
            EXPECT_EQ(bandOf(b->BirLabel), first.Band) << "count band after a search #" << std::hex
                                                        << (bandOf(b->BirLabel) & 0xFFFFFF);
            QTest::keyClick(b->SearchEdit, Qt::Key_Backspace);
            ASSERT_TRUE(testutil::waitLaidOut(b));
            EXPECT_EQ(bandOf(b->BirLabel), first.Band);
            const TextLook prompt = placeholderLook(b->SearchEdit);
            EXPECT_GE(prompt.Worst, ReadableContrast) << "search prompt after a search";
            // The window becomes active again while the screen is open (the first tap
            // after a start does so): the style is applied again under it.
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
            ASSERT_TRUE(testutil::waitLaidOut(b));
            EXPECT_EQ(bandOf(b->BirLabel), first.Band) << "count band while the window comes back #" << std::hex
                                                        << (bandOf(b->BirLabel) & 0xFFFFFF);
            const TextLook back = labelLook(b->BirLabel);
            EXPECT_GE(back.Worst, ReadableContrast) << "count line while the window comes back";
            EXPECT_GE(placeholderLook(b->SearchEdit).Worst, ReadableContrast) << "search prompt, window back";
            QTest::mouseClick(b->CancelButton, Qt::LeftButton);
            EXPECT_TRUE(testutil::waitDetached(b));
        }
        EXPECT_EQ(first.Name.Text, second.Name.Text);
        EXPECT_EQ(first.Disclaimer.Text, second.Disclaimer.Text);

        // The birthday window as the load amount: the count line on its red band.
        TBirDBFrame *b = apptest::openRecords(*f);
        ASSERT_NE(b, nullptr);
        b->BirRecordLoadCB->setFocus();
        QTest::keyClick(b->BirRecordLoadCB, Qt::Key_End);
        ASSERT_EQ(b->BirRecordLoadCB->currentIndex(), 6);
        ASSERT_TRUE(testutil::waitLaidOut(b));
        const TextLook birthdays = labelLook(b->BirLabel);
        EXPECT_GE(birthdays.Worst, ReadableContrast) << "count line in #" << std::hex << (birthdays.Text & 0xFFFFFF);
        QTest::keyClick(b->BirRecordLoadCB, Qt::Key_Home);
        QTest::mouseClick(b->CancelButton, Qt::LeftButton);
        EXPECT_TRUE(f->close());
    }
}

} // namespace screencontrast

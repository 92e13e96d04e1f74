// The pop-up menus as drawn in each shipped style: every row's text stands out
// from its row's background by the contrast ratio that readable text needs
// (4.5:1, WCAG 2), the alternating rows included.
#include "Contrast.h"
#include "KeyWalk.h"
#include "MenuMark.h"
#include "ShellTestEnv.h"
#include "app/BirDB.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/MenuFrame.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace menucontrast {

using apptest::contrast;

struct RowLook {
    QRgb Background = 0;
    double Contrast = 0; // of the text's strongest pixel against the background
};

// Each row as drawn: the background is the row's commonest colour, the text
// its pixel that differs most from it.
QList<RowLook> rowLooks(QListWidget *List, const QImage &Img)
{
    QList<RowLook> out;
    for (int i = 0; i < List->count(); ++i) {
        const QRect r = List->visualItemRect(List->item(i)).intersected(Img.rect());
        QHash<QRgb, int> counts;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ++counts[Img.pixel(x, y)];
        RowLook look;
        int best = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > best) {
                best = it.value();
                look.Background = it.key();
            }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            look.Contrast = std::max(look.Contrast, contrast(it.key(), look.Background));
        out << look;
    }
    return out;
}

// A menu that reads badly is kept as a picture where the run keeps its artefacts.
void expectReadable(QListWidget *List, const QString &Name)
{
    SCOPED_TRACE(Name.toStdString());
    ASSERT_GE(List->count(), 2);
    ASSERT_TRUE(testutil::waitLaidOut(List));
    const QImage img = List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<RowLook> rows = rowLooks(List, img);
    bool readable = true;
    for (int i = 0; i < rows.size(); ++i) {
        readable = readable && rows[i].Contrast >= 4.5;
        EXPECT_GE(rows[i].Contrast, 4.5) << "row " << i << " " << List->item(i)->text().toStdString() << " on #"
                                         << std::hex << (rows[i].Background & 0xFFFFFF);
    }
    const QString out = qEnvironmentVariable("VELMORA_ARTEFACT_DIR");
    if (!readable && !out.isEmpty() && QDir().mkpath(out))
        EXPECT_TRUE(img.save(out + u'/' + Name + QStringLiteral(".png")));
}

TEST(MenuContrast, MainAndAddMenuRowsAreReadableInBothStyles)
{
    for (const char *style : {"AndroidDiamondWood.fsf", "Android.fsf"}) {
        SCOPED_TRACE(style);
        apptest::TProgramFolder dir;
        std::unique_ptr<TMainForm> f;
        ASSERT_NO_FATAL_FAILURE(apptest::startInStyle(style, f));

        QTest::mouseClick(f->MenuButton, Qt::LeftButton);
        ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached());
        const QString name = QStringLiteral("menu-contrast-") + QLatin1String(style).chopped(4);
        expectReadable(f->MenuFrame->MenuListView, name + QStringLiteral("-main"));
        f->MenuFrame->FrameClick();
        ASSERT_TRUE(testutil::waitDetached(f->MenuFrame));

        // The records screen of the first module and its add menu.
        QListWidget *l = f->SoftListView;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        ASSERT_TRUE(testutil::waitFor([&f] { return f->BirDBFrame && f->BirDBFrame->IsAttached(); }));
        TBirDBFrame *b = f->BirDBFrame;
        QTest::mouseClick(b->BirMenuButton, Qt::LeftButton);
        ASSERT_TRUE(b->MenuFrame && b->MenuFrame->IsAttached());
        expectReadable(b->MenuFrame->MenuListView, name + QStringLiteral("-add"));
        b->MenuFrame->FrameClick();
        b->Close();
        EXPECT_TRUE(f->close());
    }
}

// A menu opened by keys: the ≡ menu by Alt, the records' + menu by Space on
// the + button reached by Tab.
TMenuFrame *openMainMenuByKeys(TMainForm &F)
{
    keywalk::key(F, Qt::Key_Alt);
    return F.MenuFrame && F.MenuFrame->IsAttached() ? F.MenuFrame : nullptr;
}

TMenuFrame *openAddMenuByKeys(TMainForm &F)
{
    keywalk::openRecords(F);
    TBirDBFrame *b = F.BirDBFrame;
    if (!b)
        return nullptr;
    for (int i = 0; i < 60 && QApplication::focusWidget() != b->BirMenuButton; ++i)
        keywalk::key(F, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b->BirMenuButton) << "Tab does not reach +";
    keywalk::key(F, Qt::Key_Space);
    return b->MenuFrame && b->MenuFrame->IsAttached() ? b->MenuFrame : nullptr;
}

const struct {
    const char *Name;
    TMenuFrame *(*Open)(TMainForm &F);
} mcMenus[] = {
    {"≡ menu", openMainMenuByKeys},
    {"+ menu", openAddMenuByKeys},
};

void expectMarked(QListWidget *List, int Row, const char *When)
{
    SCOPED_TRACE(When);
    ASSERT_EQ(List->currentRow(), Row);
    ASSERT_TRUE(testutil::waitLaidOut(List));
    const menumark::TMarkLook look = menumark::markLook(List, Row);
    EXPECT_GE(look.AgainstNeighbours, 3.0) << "the marked line against the lines round it";
    EXPECT_GE(look.Text, apptest::ReadableContrast) << "the marked line's text";
    EXPECT_TRUE(look.Frame) << "the marked line wears no focus frame";
}

struct MenuMarks : keywalk::Folder {};

} // namespace menucontrast

using namespace menucontrast;

// A menu opened by keys marks its first line; the marked line stands out from
// the lines round it, its text is readable and it wears the focus frame, also
// when the arrows reached it over a header.
TEST_F(MenuMarks, KeysMarkALineThatStandsOut)
{
    for (const keywalk::TLookCase &look : keywalk::LookCases) {
        for (const auto &m : mcMenus) {
            SCOPED_TRACE(std::string(m.Name) + ", " + look.Name);
            auto f = keywalk::start(look.Style, look.Scale);
            TMenuFrame *menu = m.Open(*f);
            ASSERT_NE(menu, nullptr) << "the keys opened no menu";
            QListWidget *list = menu->MenuListView;
            ASSERT_NO_FATAL_FAILURE(expectMarked(list, 0, "as it opens"));
            int header = 0;
            while (header < list->count() && !list->item(header)->data(Qt::UserRole).toBool())
                ++header;
            ASSERT_LT(header + 1, list->count()) << "a header with a line under it";
            for (int i = 0; i < header; ++i)
                keywalk::key(*f, Qt::Key_Down);
            ASSERT_NO_FATAL_FAILURE(expectMarked(list, header + 1, "reached over the header"));
            keywalk::key(*f, Qt::Key_Escape);
            ASSERT_TRUE(testutil::waitDetached(menu));
            f.reset();
            keywalk::resetTextSize();
        }
    }
}

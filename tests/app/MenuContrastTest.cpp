// The pop-up menus as drawn in each shipped style: every row's text stands out
// from its row's background by the contrast ratio that readable text needs
// (4.5:1, WCAG 2), the alternating rows included.
#include "Contrast.h"
#include "ShellTestEnv.h"
#include "app/BirDB.h"
#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "ui/MenuFrame.h"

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
QList<RowLook> rowLooks(QListWidget *List)
{
    QTest::qWait(50); // the list lays its rows out once events run
    const QImage img = List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    static int n = 0;
    img.save(QStringLiteral("/tmp/f5b_menu%1.png").arg(n++));
    QList<RowLook> out;
    for (int i = 0; i < List->count(); ++i) {
        const QRect r = List->visualItemRect(List->item(i)).intersected(img.rect());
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
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            look.Contrast = std::max(look.Contrast, contrast(it.key(), look.Background));
        out << look;
    }
    return out;
}

void expectReadable(QListWidget *List, const char *Menu)
{
    SCOPED_TRACE(Menu);
    ASSERT_GE(List->count(), 2);
    const QList<RowLook> rows = rowLooks(List);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_GE(rows[i].Contrast, 4.5) << "row " << i << " " << List->item(i)->text().toStdString() << " on #"
                                         << std::hex << (rows[i].Background & 0xFFFFFF);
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
        expectReadable(f->MenuFrame->MenuListView, "main menu");
        f->MenuFrame->FrameClick();

        // The records screen of the first module and its add menu.
        QListWidget *l = f->SoftListView;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        TBirDBFrame *b = f->BirDBFrame;
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b->BirMenuButton, Qt::LeftButton);
        ASSERT_TRUE(b->MenuFrame && b->MenuFrame->IsAttached());
        expectReadable(b->MenuFrame->MenuListView, "add menu");
        b->MenuFrame->FrameClick();
        b->Close();
        EXPECT_TRUE(f->close());
    }
}

} // namespace menucontrast

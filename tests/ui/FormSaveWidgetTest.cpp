#include "ui/FormSaveWidget.h"
#include "foundation/HeldFolder.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

class FormSaveWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = FolderAt(tmp.path());
        keeper = TVadFormSave(folder);
        screen = QGuiApplication::primaryScreen()->size();
    }
    QTemporaryDir tmp;
    TFolder folder;
    TVadFormSave keeper;
    QSize screen;
};

TEST_F(FormSaveWidgetTest, MissingFileStartsMaximisedAndLoadsNothing)
{
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setGeometry(30, 40, 200, 100);
    FormSaveStart(keeper, &form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    form.setWindowState(Qt::WindowNoState);
    FormSaveLoad(keeper, &form);
    EXPECT_EQ(form.size(), QSize(200, 100));
    EXPECT_FALSE(keeper.FileExists());
}

TEST_F(FormSaveWidgetTest, WindowComesBackWhereItWas)
{
    {
        QWidget form;
        form.setObjectName(QStringLiteral("MainForm"));
        form.move(50, 60);
        form.resize(300, 200);
        ASSERT_TRUE(FormSaveSave(keeper, &form));
    }
    QWidget again;
    again.setObjectName(QStringLiteral("MainForm"));
    again.move(0, 0);
    again.resize(100, 100);
    FormSaveStart(keeper, &again);
    EXPECT_FALSE(again.windowState() & Qt::WindowMaximized);
    FormSaveLoad(keeper, &again);
    EXPECT_EQ(again.pos(), QPoint(50, 60));
    EXPECT_EQ(again.size(), QSize(300, 200));
}

TEST_F(FormSaveWidgetTest, OffScreenPositionCentresWithTheDesignSize)
{
    keeper.SavePos(QStringLiteral("MainForm"), {screen.width() - 100, 10, 300, 200, 0});
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.resize(200, 100);
    FormSaveLoad(keeper, &form);
    EXPECT_EQ(form.size(), QSize(200, 100));
    EXPECT_EQ(form.pos(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));
}

TEST_F(FormSaveWidgetTest, MaximisedStateWithItsNormalBounds)
{
    keeper.SavePos(QStringLiteral("MainForm"), {20, 30, 320, 240, 2});
    QWidget form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.resize(100, 100);
    FormSaveLoad(keeper, &form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    // Saving while maximised keeps the bounds it returns to.
    ASSERT_TRUE(FormSaveSave(keeper, &form));
    TFormPos pos;
    ASSERT_TRUE(keeper.LoadPos(QStringLiteral("MainForm"), pos, true));
    EXPECT_EQ(pos.WindowState, 2);
    EXPECT_EQ(pos.Width, 320);
    EXPECT_EQ(pos.Height, 240);
}

TEST_F(FormSaveWidgetTest, FixedSizeFormKeepsItsSizeAndState)
{
    keeper.SavePos(QStringLiteral("Dialog"), {20, 30, 320, 240, 2});
    QWidget form;
    form.setObjectName(QStringLiteral("Dialog"));
    form.setFixedSize(150, 120);
    FormSaveLoad(keeper, &form);
    EXPECT_EQ(form.pos(), QPoint(20, 30));
    EXPECT_EQ(form.size(), QSize(150, 120));
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
}

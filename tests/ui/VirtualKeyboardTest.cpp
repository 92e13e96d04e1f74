#include "ui/Frame.h"
#include "ui/VirtualKeyboard.h"
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(VirtualKeyboard, DesktopWithoutTouchKeyboardStartsNothing)
{
    QLineEdit e;
    EXPECT_FALSE(ShowVirtualKeyboard(&e));
    EXPECT_FALSE(HideVirtualKeyboard());
    QRect r(1, 1, 1, 1);
    ObtainKeyboardRect(r);
    EXPECT_TRUE(r.isEmpty());
}

TEST(VirtualKeyboard, PanelsTagged101And102)
{
    QWidget form;
    form.resize(400, 800);
    TPlainFrameHost host(&form);
    FrameHost_ = &host;
    auto *panel = new QWidget(&form);
    panel->setObjectName(QStringLiteral("DialogPanel"));
    panel->resize(300, 500);
    auto *edit = new QLineEdit(panel);
    edit->setGeometry(10, 400, 200, 30);
    auto *button = new QPushButton(panel);
    button->setGeometry(10, 10, 80, 30);
    SetPanelAlign(panel, TPanelAlign::Center);
    form.show();
    QApplication::setActiveWindow(&form);
    const QRect designed = panel->geometry();

    panel->setProperty("Tag", 101);
    VKHandler->IsKeyboardShow = true;
    VKHandler->NonKeyboardRect = QRectF(0, 0, 400, 300); // keyboard covers the rest
    // Focus on a button: the panel stays.
    button->setFocus();
    VKHandler->UpdateKBBounds();
    EXPECT_EQ(panel->geometry(), designed);
    // Focus on an edit of a panel taller than the free space: the edit's centre goes to
    // the middle of the free space, even with the panel's top off screen.
    edit->setFocus();
    VKHandler->UpdateKBBounds();
    EXPECT_EQ(panel->x(), 50);
    EXPECT_EQ(panel->y(), 150 - 415);
    // Keyboard down: the panel gets its alignment back.
    VKHandler->IsKeyboardShow = false;
    VKHandler->UpdateKBBounds();
    EXPECT_EQ(panel->geometry(), designed);

    // 102: shrinks to the free height, then comes back to full size.
    panel->setProperty("Tag", 102);
    panel->setProperty("TagString", QVariant());
    VKHandler->IsKeyboardShow = true;
    VKHandler->UpdateKBBounds();
    EXPECT_EQ(panel->height(), 300);
    EXPECT_EQ(panel->y(), 0);
    VKHandler->IsKeyboardShow = false;
    VKHandler->UpdateKBBounds();
    EXPECT_EQ(panel->geometry(), designed);
    // A resize restores the other panels' alignment.
    VKHandler->RestoreAlign();
    EXPECT_EQ(panel->geometry(), designed);
    VKHandler->KFocusedParent = nullptr;
    FrameHost_ = nullptr;
}

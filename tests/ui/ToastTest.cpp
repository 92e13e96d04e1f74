/*
 * Exercises toast messages from creation to removal: how long they stay, how they animate, how
 * tall their box is and what they report at the end. The tests that show toasts don't wait out the
 * display time; they move OpacityAnimation to its total duration, which ends the toast at once.
 * The language held by VadLang is shared by the process and sets the time per character, so it is
 * chosen before a duration is checked.
 */
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/Toast.h"
#include <QtCore/QPauseAnimation>
#include <QtCore/QSequentialAnimationGroup>
#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

TEST(Toast, DisplayTimeFromTheTextLengthAndLanguage)
{
    VadPublicInit();
    const int old = VadLang->LangID();
    VadLang->SetLangID(0);
    // Language 0 allows 0.1 s per character, so 40 characters give 4.0 s; these four would give
    // 0.4 s and get the 1.5 s minimum.
    EXPECT_DOUBLE_EQ(TVadToast::DisplayTime(QStringLiteral("已複製！")), 1.5);
    EXPECT_DOUBLE_EQ(TVadToast::DisplayTime(QString(40, QChar(0x6587))), 4.0);
    VadLang->SetLangID(3);
    // Language 3 allows 30 characters a second: 90 / 30 = 3.0 s.
    EXPECT_DOUBLE_EQ(TVadToast::DisplayTime(QString(90, QLatin1Char('a'))), 3.0);
    EXPECT_DOUBLE_EQ(TVadToast::DisplayTime(QStringLiteral("Saved")), 1.5);
    // Put back because later tests in the same process read the same language object.
    VadLang->SetLangID(old);
}

TEST(Toast, AnimationsCarryTheDisplayTimeAndTheStaticFormIsOpaqueAtOnce)
{
    QWidget parent;
    parent.resize(400, 600);
    parent.show();
    VadPublicInit();
    VadLang->SetLangID(0);
    TVadToast *t = VadToast(QString(40, QChar(0x6587)), ToastNoteColor, &parent);
    EXPECT_EQ(t->DelayAnimation->duration(), 4000);
    EXPECT_EQ(t->FadeOutAnimation->duration(), 200);
    EXPECT_EQ(t->OpacityAnimation->state(), QAbstractAnimation::Running);
    ASSERT_NE(t->RectAnimation, nullptr);
    EXPECT_EQ(t->RectAnimation->duration(), 800);
    EXPECT_EQ(t->MainLayout->parentWidget(), &parent);
    TVadToast *s = VadToastStatic(QStringLiteral("line one\nline two"), ToastWarnColor);
    EXPECT_EQ(s->RectAnimation, nullptr);
    EXPECT_DOUBLE_EQ(s->Opacity->opacity(), 1.0);
    // The newline counts as a character: 8 + 1 + 8 = 17, hence 1.7 s.
    EXPECT_EQ(s->DelayAnimation->duration(), 1700);
    // Two lines: the box is taller than a one-line toast.
    TVadToast *one = VadToast(QStringLiteral("line one"), ToastNoteColor, &parent);
    EXPECT_GT(s->ToastLayout->height(), one->ToastLayout->height() + 10);
    // A long single line is not wrapped.
    TVadToast *wide = VadToast(QString(200, QLatin1Char('w')), ToastNoteColor, &parent);
    EXPECT_EQ(wide->ToastLayout->height(), one->ToastLayout->height());
    for (TVadToast *x : {t, s, one, wide})
        x->OpacityAnimation->setCurrentTime(x->OpacityAnimation->totalDuration()); // finish now
    QCoreApplication::processEvents();
}

TEST(Toast, SeveralAtOnceEachFinishesOnceAfterLeavingTheScreen)
{
    QWidget parent;
    parent.resize(400, 600);
    parent.show();
    int finished = 0, procs = 0;
    bool removedFirst = true;
    QList<TVadToast *> toasts;
    for (TTextAlign a : {TTextAlign::Center, TTextAlign::Leading, TTextAlign::Trailing}) {
        toasts << VadToast(QStringLiteral("ok"), a,
                           [&](QObject *o) {
                               ++finished;
                               // One toast whose layout still has a parent at this moment turns
                               // the flag false for good.
                               removedFirst = removedFirst && !static_cast<TVadToast *>(o)->MainLayout->parentWidget();
                           },
                           [&](QObject *) { ++procs; }, 20, ToastNoteColor, 0xFFFFFFFF, false, false, &parent);
    }
    // Leading lifts the box, trailing lowers it.
    EXPECT_LT(toasts[1]->ToastLayout->y(), toasts[0]->ToastLayout->y());
    EXPECT_GT(toasts[2]->ToastLayout->y(), toasts[0]->ToastLayout->y());
    QPointer<TVadToast> last = toasts[2];
    for (TVadToast *t : toasts)
        t->OpacityAnimation->setCurrentTime(t->OpacityAnimation->totalDuration());
    // No events are processed between the jump and this check, so the callbacks must run inside
    // setCurrentTime.
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(procs, 3);
    EXPECT_TRUE(removedFirst);
    // Waiting runs the event loop, which a deferred deletion needs; the QPointer turns null once
    // the toast is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return last.isNull(); }, 30000)); // freed itself
    EXPECT_EQ(finished, 3);
}

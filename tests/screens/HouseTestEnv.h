#pragma once
// The house page on a stored house record of the test person, with the
// answers to its questions, and the overlay page opened from its menu.
#include "screens/MpFateTestEnv.h"
#include "common/InputQueryAnswer.h"

#include "script/runner/Prog.h"
#include <QtCore/QFileInfo>

#include "engines/house/FateHouse.h"
#include "screens/HouseFrame.h"
#include "screens/HouseBirFrame.h"
#include "screens/HouseDataFrame.h"
#include "screens/HouseDrawFrame.h"
#include <QtCore/QFile>
#include <QtWidgets/QSlider>
#include "ui/MessageBoxFrame.h"
#include "rules/FateConsts.h"
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include "rules/FateFunc.h"
#include "foundation/Consts.h"
#include "calendar/Date.h"
#include "charts/MpHouse.h"
#include "charts/MpHouseO.h"
#include "ui/MemoFrame.h"
#include "almanac/dates/DateAdjFrame.h"
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>


namespace screenstest {

// A report script of one titled node whose document is Text.
inline void writeHouseScript(const QString &File, const QString &Text)
{
    QDir().mkpath(QFileInfo(File).path());
    QString doc = Text;
    doc.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'"', QStringLiteral("&quot;"));
    TVadProg p;
    p.LoadFromText(QStringLiteral("<?xml version=\"1.0\"?><Prog>\n<Item Prog=\"") + QString::fromUtf8("標題:a") +
                   QStringLiteral("\" Type=\"1\" Check=\"4\" Doc=\"") + doc + QStringLiteral("\"/>\n</Prog>"));
    p.ProgXML.SaveToFile(File);
}

class HouseScreens : public MpFateEnv {
protected:
    void SetUp() override
    {
        MpFateEnv::SetUp();
        soft->VadHouse->MyHouse->ItemText = QStringLiteral("老家");
        soft->VadHouse->SetAngle(0);
        soft->VadHouse->AccHouse();
        houseKey = soft->MyHouseToDB(*soft->VadHouse->MyHouse, My().Key, true);
        soft->VadHouse->MyHouse->Key = houseKey;
    }
    void TearDown() override
    {
        house.reset();
        MpFateEnv::TearDown();
    }
    TVadHouse &engine() { return *soft->VadHouse; }
    THouseFrame &openHouse(int Module, int View)
    {
        soft->NowDidIriz = Module;
        Op().LastMp[Module] = View;
        if (!house)
            house = std::make_unique<THouseFrame>();
        house->AskSave = [this](const QString &) {
            ++saveAsked;
            return saveAnswer;
        };
        house->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QCoreApplication::processEvents();
        return *house;
    }
    // Runs Step and answers the prompt it opens with Typed and Enter; returns
    // what the prompt's field held.
    static QString answerPrompt(const QString &Typed, const std::function<void()> &Step)
    {
        const testutil::TPromptSeen seen = testutil::answerInputQuery(Typed, Qt::Key_Return, Step);
        EXPECT_TRUE(seen.Asked);
        return seen.Shown;
    }
    QVariant houseColumn(const QString &Col)
    {
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT ") + Col + QStringLiteral(" FROM BirHouse WHERE iKey=?"));
        q.addBindValue(houseKey);
        if (!q.exec() || !q.next())
            return QVariant();
        return q.value(0);
    }
    // Picks row Row of a combo box's open pop-up.
    static void pickRow(QComboBox *C, int Row)
    {
        ASSERT_TRUE(C->view()->isVisible());
        QAbstractItemView *v = C->view();
        const QModelIndex i = v->model()->index(Row, 0);
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<THouseFrame> house;
    int houseKey = 0;
    int saveAsked = 0, saveAnswer = mrNo;
};

// A tap on row Row of the page's open menu.
inline void tapHouseMenu(THouseFrame &P, int Row)
{
    TMenuFrame *m = P.MenuFrame.get();
    ASSERT_NE(m, nullptr);
    QListWidget *l = m->MenuListView;
    ASSERT_NE(l->item(Row), nullptr);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
    QCoreApplication::processEvents();
}

// A tap on row Row of the overlay page's open menu; its entry runs after the menu is gone.
inline void tapDrawMenu(THouseDrawFrame &D, int Row)
{
    ASSERT_NE(D.MenuFrame, nullptr);
    QListWidget *l = D.MenuFrame->MenuListView;
    ASSERT_NE(l->item(Row), nullptr);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class HouseDrawScreens : public HouseScreens {
protected:
    THouseDrawFrame &openDraw(int Module, int View)
    {
        THouseFrame &p = openHouse(Module, View);
        tap(p.SchoolButtons[Module == 9 ? 1 : 0]);
        tapHouseMenu(p, p.MenuFrame ? p.DrawMenuID : 0);
        EXPECT_NE(p.HouseDrawFrame, nullptr);
        THouseDrawFrame &d = *p.HouseDrawFrame;
        d.AskSave = [this](const QString &) {
            ++saveAsked;
            return saveAnswer;
        };
        d.Confirm = [](const QString &) { return true; };
        return d;
    }
};


} // namespace screenstest

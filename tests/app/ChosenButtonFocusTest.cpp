// A chosen button that Tab brings the keys to keeps its chosen face, and the
// focus frame lies over it: in each shipped style and text size the new
// person's chosen sex, focused, looks as it did before it had the keys, and
// wears the frame every control with the keys wears.
#include "KeyWalk.h"
#include "MenuMark.h"
#include "ShellTestEnv.h"
#include "common/BoxMark.h"

#include "app/BirFrame.h"
#include "app/MainForm.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

struct ChosenButtonFocus : keywalk::Folder {};

namespace {

QImage cbShot(QWidget *W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The button's face, inside its edge and the focus frame.
QRgb cbFace(QWidget *W) { return msgtest::dominant(cbShot(W), W->rect().adjusted(4, 4, -4, -4)); }

} // namespace

TEST_F(ChosenButtonFocus, TheChosenSexKeepsItsFaceUnderTheFocusFrame)
{
    for (const keywalk::TLookCase &look : keywalk::LookCases) {
        SCOPED_TRACE(look.Name);
        const auto f = keywalk::start(look.Style, look.Scale);
        ASSERT_NO_FATAL_FAILURE(keywalk::openNewPerson(*f));
        TBirFrame *e = keywalk::editor(*f);
        QPushButton *chosen = e->SexSB0->isChecked() ? e->SexSB0 : e->SexSB1;
        QPushButton *other = chosen == e->SexSB0 ? e->SexSB1 : e->SexSB0;
        ASSERT_TRUE(chosen->isChecked() && !other->isChecked());
        ASSERT_FALSE(chosen->hasFocus());
        ASSERT_TRUE(testutil::waitLaidOut(chosen));
        const QRgb face = cbFace(chosen);
        const QRgb otherFace = cbFace(other);
        ASSERT_NE(face, otherFace) << "the choice does not show without the focus";

        for (int n = 0; n < 40 && QApplication::focusWidget() != chosen; ++n)
            keywalk::key(*f, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), chosen) << "Tab never reaches the chosen sex";
        EXPECT_TRUE(testutil::waitFor([chosen] { return menumark::wearsFocusFrame(cbShot(chosen), chosen->rect()); }))
            << "the focused chosen sex wears no focus frame";
        const QRgb focusedFace = cbFace(chosen);
        EXPECT_EQ(focusedFace, face) << "the focus changed the chosen face";
        EXPECT_NE(focusedFace, otherFace) << "focused, the choice does not show";
        keywalk::resetTextSize();
    }
}

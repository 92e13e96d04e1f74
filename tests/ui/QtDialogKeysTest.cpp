// Qt's own dialogs under the program's application object: Enter there keeps
// Qt's meaning and presses the dialog's default button (Print, Save), also on
// a focused drop-down list or a tool button; on a focused push button it
// presses that button, as Qt does. Space still opens a focused list, and
// Escape then closes the list alone. Every key goes to what has the keyboard.
#include "common/Wait.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The widget a key goes to: the open list, else the focused widget.
QWidget *qdKeyboard()
{
    if (QWidget *p = QApplication::activePopupWidget())
        return p->focusWidget() ? p->focusWidget() : p;
    return QApplication::focusWidget();
}

// Pressed and let go as a person types it: the release goes to whatever has
// the keyboard once the press is done (nothing, when the dialog went).
void qdKey(Qt::Key Key, Qt::KeyboardModifiers Mods = {})
{
    QWidget *w = qdKeyboard();
    ASSERT_NE(w, nullptr) << "nothing has the keyboard";
    QTest::keyPress(w, Key, Mods);
    if (QWidget *r = qdKeyboard())
        QTest::keyRelease(r, Key, Mods);
}

bool qdTabTo(const QWidget *W)
{
    for (int n = 0; n < 40 && QApplication::focusWidget() != W; ++n)
        qdKey(Qt::Key_Tab);
    return QApplication::focusWidget() == W;
}

bool qdListOpen(const QComboBox *List)
{
    const QWidget *popup = List->view()->window();
    return popup->isVisible() && QApplication::activePopupWidget() == popup;
}

QPushButton *qdCancel(QDialog &D)
{
    const auto *box = D.findChild<QDialogButtonBox *>();
    return box ? box->button(QDialogButtonBox::Cancel) : nullptr;
}

enum class TQdDialog { Print, Save };

enum class TQdAnswer {
    Pressed,   // the default button: Print, or Save with the name typed
    Cancelled, // the focused Cancel
    ListOpens, // the list opens, and Escape closes it alone
};

struct TQdCase {
    const char *Name;
    TQdDialog Dialog;
    QWidget *(*At)(QDialog &); // the control Tab reaches
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    TQdAnswer Answer;
};

template <typename T> QWidget *qdNamed(QDialog &D, const char *Name)
{
    return D.findChild<T *>(QLatin1String(Name));
}
QWidget *qdPrinters(QDialog &D) { return qdNamed<QComboBox>(D, "printers"); }
QWidget *qdTypes(QDialog &D) { return qdNamed<QComboBox>(D, "fileTypeCombo"); }
QWidget *qdLookIn(QDialog &D) { return qdNamed<QComboBox>(D, "lookInCombo"); }
QWidget *qdToParent(QDialog &D) { return qdNamed<QWidget>(D, "toParentButton"); }
QWidget *qdCancelAt(QDialog &D) { return qdCancel(D); }

const TQdCase qdCases[] = {
    {"print, the printer list, Enter", TQdDialog::Print, qdPrinters, Qt::Key_Return, {}, TQdAnswer::Pressed},
    {"print, the printer list, keypad Enter", TQdDialog::Print, qdPrinters, Qt::Key_Enter, Qt::KeypadModifier,
     TQdAnswer::Pressed},
    {"print, the printer list, Space", TQdDialog::Print, qdPrinters, Qt::Key_Space, {}, TQdAnswer::ListOpens},
    {"print, Cancel, Enter", TQdDialog::Print, qdCancelAt, Qt::Key_Return, {}, TQdAnswer::Cancelled},
    {"save, the type list, Enter", TQdDialog::Save, qdTypes, Qt::Key_Return, {}, TQdAnswer::Pressed},
    {"save, the type list, Space", TQdDialog::Save, qdTypes, Qt::Key_Space, {}, TQdAnswer::ListOpens},
    {"save, the folder list, keypad Enter", TQdDialog::Save, qdLookIn, Qt::Key_Enter, Qt::KeypadModifier,
     TQdAnswer::Pressed},
    {"save, the folder list, Space", TQdDialog::Save, qdLookIn, Qt::Key_Space, {}, TQdAnswer::ListOpens},
    {"save, the parent folder's tool button, Enter", TQdDialog::Save, qdToParent, Qt::Key_Return, {},
     TQdAnswer::Pressed},
    {"save, Cancel, keypad Enter", TQdDialog::Save, qdCancelAt, Qt::Key_Enter, Qt::KeypadModifier,
     TQdAnswer::Cancelled},
};

} // namespace

TEST(QtDialogKeys, EnterPressesTheDefaultButtonSpaceOpensTheList)
{
    for (const TQdCase &c : qdCases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString named = QDir(dir.path()).filePath(QStringLiteral("chart.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        std::unique_ptr<QDialog> d;
        if (c.Dialog == TQdDialog::Print) {
            // Printed to a file in the test's folder where no printer is set up.
            printer.setOutputFileName(named);
            d = std::make_unique<QPrintDialog>(&printer);
        } else {
            // As the program asks for a file to save.
            auto *f = new QFileDialog;
            d.reset(f);
            f->setAcceptMode(QFileDialog::AcceptSave);
            f->setDirectory(dir.path());
            f->setDefaultSuffix(QStringLiteral("pdf"));
            f->setNameFilter(QStringLiteral("PDF (*.pdf *.PDF)"));
            f->setOption(QFileDialog::DontConfirmOverwrite);
        }
        std::optional<int> answer;
        QObject::connect(d.get(), &QDialog::finished, [&answer](int R) { answer = R; });
        d->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get(), testutil::WaitMs));
        if (c.Dialog == TQdDialog::Print) {
            ASSERT_EQ(QApplication::focusWidget(), qdPrinters(*d)) << "the print dialog opened off its printer list";
        } else {
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_EQ(QApplication::focusWidget(), name);
            name->clear();
            QTest::keyClicks(name, QStringLiteral("chart"));
        }
        QWidget *at = c.At(*d);
        ASSERT_NE(at, nullptr);
        ASSERT_TRUE(qdTabTo(at)) << "Tab never reaches " << at->objectName().toStdString();
        auto *list = qobject_cast<QComboBox *>(at);

        ASSERT_NO_FATAL_FAILURE(qdKey(c.Key, c.Mods));
        if (c.Answer == TQdAnswer::ListOpens) {
            ASSERT_TRUE(list);
            ASSERT_TRUE(testutil::waitFor([list] { return qdListOpen(list); })) << "Space opened no list";
            ASSERT_NO_FATAL_FAILURE(qdKey(Qt::Key_Escape));
            ASSERT_TRUE(testutil::waitFor([list] { return !list->view()->window()->isVisible(); }))
                << "Escape left the list open";
            EXPECT_TRUE(d->isVisible() && !answer) << "Escape in the list closed the dialog";
            EXPECT_EQ(QApplication::focusWidget(), list);
            d->reject();
            continue;
        }
        if (!testutil::waitFor([&answer] { return answer.has_value(); })) {
            ADD_FAILURE() << "the key pressed no button" << (list && qdListOpen(list) ? ": it opened the list" : "");
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            d->reject();
            continue;
        }
        if (list)
            EXPECT_FALSE(list->view()->window()->isVisible()) << "the list opened";
        if (c.Answer == TQdAnswer::Cancelled) {
            EXPECT_EQ(*answer, int(QDialog::Rejected)) << "Cancel was not pressed";
            continue;
        }
        ASSERT_EQ(*answer, int(QDialog::Accepted)) << "the default button was not pressed";
        if (c.Dialog == TQdDialog::Print)
            EXPECT_EQ(printer.outputFileName(), named);
        else
            EXPECT_EQ(static_cast<QFileDialog &>(*d).selectedFiles(), QStringList{named});
    }
}

// 關於 opened by keys shows the program's mark beside its name, as the page
// is shown in the report viewer: the picture loads, never a broken one.
#include "KeyWalk.h"
#include "ShellTestEnv.h"
#include "common/PageAnswer.h"

#include "app/MainForm.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"

#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

struct AboutPicture : keywalk::Folder {};

namespace {

// What the About page's own world reads of Expr; empty until it answers.
QString apRead(THtmlViewFrame *Viewer, const QString &Expr)
{
    if (!Viewer->FMXChromium1)
        return QString();
    return testutil::pageAnswer(Viewer->FMXChromium1->page(), Expr, QWebEngineScript::ApplicationWorld, 2000)
        .value_or(QString());
}

} // namespace

TEST_F(AboutPicture, TheMarkBesideTheNameLoads)
{
    const auto f = keywalk::start();
    keywalk::key(*f, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->MenuButton);
    keywalk::key(*f, Qt::Key_Return);
    ASSERT_TRUE(f->MenuFrame && f->MenuFrame->IsAttached()) << "≡ opens no menu";
    QListWidget *menu = f->MenuFrame->MenuListView;
    ASSERT_TRUE(testutil::waitFor([menu] { return QApplication::focusWidget() == menu; }));
    keywalk::key(*f, Qt::Key_Down);
    keywalk::key(*f, Qt::Key_Down);
    keywalk::key(*f, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([&f] { return f->HtmlViewFrame && f->HtmlViewFrame->isVisible(); }))
        << "關於 did not open";
    THtmlViewFrame *about = f->HtmlViewFrame;
    // The page and its one picture, loaded or failed.
    ASSERT_TRUE(testutil::waitFor([about] {
        return apRead(about, QStringLiteral("document.readyState == 'complete' && document.images.length == 1 && "
                                            "document.images[0].complete")) == QLatin1String("true");
    })) << "the About page never finished loading its picture";
    EXPECT_TRUE(apRead(about, QStringLiteral("document.body.innerText")).contains(QStringLiteral("命理")))
        << "another page is shown";
    EXPECT_GT(apRead(about, QStringLiteral("document.images[0].naturalWidth")).toInt(), 0)
        << "the mark beside the program's name is a broken picture";
}

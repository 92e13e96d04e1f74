// Rich text loads no picture and no style sheet by path: a memo in the HTML
// editor (one a restore or an import brought) that names a pipe, by a path or
// a file address, opens at once with its words and shows no picture.
#include "common/ChildDeadline.h"
#include "common/PipePage.h"
#include "common/TestUtil.h"
#include "ui/FrameHost.h"
#include "ui/MemoFrame.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>

TEST(RichTextResources, AMemoNamingAPipeOpensAtOnceAndShowsNoPicture)
{
    static const char kChild[] = "VELMORA_MEMO_PIPE_CHILD";
    if (!testutil::inDeadlineChild(kChild)) {
        const std::string failed = testutil::childFails(kChild);
        EXPECT_TRUE(failed.empty()) << failed;
        return;
    }
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    ASSERT_TRUE(testutil::makePagePipes(d));
    QImage pic(40, 40, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(dir.filePath(QStringLiteral("pic.png"))));
    const QString memo = QStringLiteral("<html><head><link rel='stylesheet' href='%1pipe.css'>"
                                        "<link rel='stylesheet' href='file://%1pipe.css'></head><body>"
                                        "<p>memo words</p><img src='%1pipe.png'><img src='file://%1pipe.png'>"
                                        "<img src='%1pic.png'><img src='file://%1pic.png'><img src='pic.png'></body></html>")
                             .arg(d);
    QWidget window;
    window.resize(640, 960);
    window.show();
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    VKHandler->IsKeyboardShow = false;
    UiSettings.HtmlViewScale = 1.0f;
    {
        TMemoFrame f;
        f.ShowFrame(QStringLiteral("備註"), [](TVadFrame *) {}, true, memo);
        EXPECT_TRUE(f.HtmlEditor1->isVisible());
        EXPECT_TRUE(f.HtmlEditor1->toPlainText().contains(QStringLiteral("memo words")));
        EXPECT_EQ(testutil::pixelsOf(f.HtmlEditor1->viewport(), Qt::red), 0);
    }
    FrameHost_ = nullptr;
}

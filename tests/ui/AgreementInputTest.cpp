/*
 * Tests the agreement dialog with its downloaded documents, the notice dialog, and the way the
 * input form scrolls around the on-screen keyboard. The dialog tests share a fixture that installs
 * a visible window and a frame host, through which frames are shown and keys are sent. The
 * download tests run a small HTTP server in the test's own thread and point the program's host,
 * scheme and temporary folder at it. Each wait must therefore keep the event loop turning, or
 * neither the server nor the frame would get on. These settings are global: the fixture puts back
 * the host and the font scale, and the tests themselves the rest.
 */
#include "foundation/ConstsFolders.h"
#include "foundation/ProgramFolderPaths.h"
#include "ui/AgreeFrame.h"
#include "ui/AgreementFrame.h"
#include "ui/InputForm.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/HtmlViewFrame.h"
#include "common/Wait.h"
#include <QtGui/QImage>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {
struct AgreeHost : ::testing::Test {
    std::unique_ptr<QWidget> window;
    // Declared after window so that it is destroyed before it, members being destroyed in reverse
    // order.
    std::unique_ptr<TPlainFrameHost> host;
    // Counts calls of the close callback, so a test can tell a dialog that ended from one that was
    // only hidden behind the viewer.
    int closed = 0;
    bool visibleAtClose = false;
    QString savedHost;
    void SetUp() override
    {
        // The window comes first because the host is built on it, and FrameHost_ only borrows the
        // host that this fixture owns.
        window = std::make_unique<QWidget>();
        window->resize(640, 960);
        window->show();
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
        savedHost = GetVYRURL_OK();
    }
    void TearDown() override
    {
        // Cleared here, before the members are destroyed, so that the global does not point at a
        // dead host. TearDown also runs when an ASSERT has ended a test early.
        FrameHost_ = nullptr;
        VKHandler->IsKeyboardShow = false;
        SetVYRURL_OK(savedHost);
        UiSettings.FontScale = 1.0f;
    }
};
}

TEST_F(AgreeHost, DocumentAddressOnTheConfiguredHost)
{
    // The number picks the language part of the address: 1 gives "cn" and 3 gives "en_". 7 has no
    // language and gives no address.
    SetVYRURL_OK(QStringLiteral("www.maker.example"));
    EXPECT_EQ(TAgreementFrame::AgreementURL(QStringLiteral("pp"), 1),
              QStringLiteral("https://www.maker.example/soft/agree.php?lang=cn&x=pp"));
    EXPECT_EQ(TAgreementFrame::AgreementURL(QStringLiteral("use"), 3),
              QStringLiteral("https://www.maker.example/soft/agree.php?lang=en_&x=use"));
    // No host, or no language: no address, and a tap shows nothing.
    EXPECT_TRUE(TAgreementFrame::AgreementURL(QStringLiteral("use"), 7).isEmpty());
    // Language 0 is given with an empty host here, so it is the missing host that makes the
    // address empty.
    SetVYRURL_OK(QString());
    EXPECT_TRUE(TAgreementFrame::AgreementURL(QStringLiteral("use"), 0).isEmpty());
    TAgreementFrame f;
    f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    QTest::mouseClick(f.PrivacySB, Qt::LeftButton);
    EXPECT_EQ(f.HtmlViewFrame, nullptr);
    EXPECT_TRUE(f.DialogPanel->isVisible());
}

TEST_F(AgreeHost, ReadingADocumentAndClosingTheViewerBringsTheDialogBack)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The server's handlers hold these by reference, so a test step can change the status between
    // taps and read back the latest request.
    QByteArray body = "<html><body><p>Terms</p></body></html>", status = "200 OK", request;
    QObject::connect(&server, &QTcpServer::newConnection, [&]() {
        QTcpSocket *s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, s]() {
            request = s->readAll();
            s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
            // Qt sends what is still waiting to be written before it closes the connection, so the
            // reply is not cut short.
            s->disconnectFromHost();
        });
    });
    QTemporaryDir tmp;
    const QString savedTemp = TempPath;
    const QString savedScheme = VadNetConfig().Scheme;
    TempPath = tmp.path() + QLatin1Char('/');
    // The local server speaks plain HTTP, so an https address could not reach it.
    VadNetConfig().Scheme = QStringLiteral("http");
    // listen was given no port and the system picked a free one, so the address can only be set
    // after it.
    SetVYRURL_OK(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    TAgreementFrame f;
    f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    // A failed download shows nothing.
    status = "404 Not Found";
    QTest::mouseClick(f.UserSB, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Downloading(); }, 30000));
    EXPECT_EQ(f.HtmlViewFrame, nullptr);
    // The language in use (other tests may have switched it).
    const QByteArray lang = LangIDStr[VadLang ? VadLang->LangID() : 0].toLatin1();
    // The blank after "x=use" ends the address in the request line, so the check also fails if
    // anything follows it.
    EXPECT_TRUE(request.startsWith(QByteArray("GET /soft/agree.php?lang=" + lang + "&x=use ")));
    status = "200 OK";
    // A link another user planted at the page's name in a temporary folder
    // others may write: the page replaces it, never writes through it.
    QTemporaryDir runner;
    const QString privateFile = runner.filePath(QStringLiteral("private.txt"));
    {
        QFile p(privateFile);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly) && p.write("the runner's own words\n") > 0);
    }
    // Made only now, after the failed download, so that it is the successful one that meets the
    // link.
    ASSERT_TRUE(QFile::link(privateFile, tmp.filePath(QStringLiteral("Agreement.htm"))));
    QTest::mouseClick(f.PrivacySB, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Downloading(); }, 30000));
    EXPECT_TRUE(request.startsWith(QByteArray("GET /soft/agree.php?lang=" + lang + "&x=pp ")));
    ASSERT_NE(f.HtmlViewFrame, nullptr);
    EXPECT_FALSE(f.DialogPanel->isVisible());
    QFile saved(tmp.filePath(QStringLiteral("Agreement.htm")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<p>Terms</p>"));
    // The text alone would not prove the replacement, since reading through a link finds it too.
    // That the name is no longer a link and the private file is unchanged settles it.
    EXPECT_FALSE(QFileInfo(saved.fileName()).isSymLink());
    QFile p(privateFile);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.readAll(), QByteArray("the runner's own words\n"));
    // Closing the viewer must not end the dialog beneath it: the result stays mrNone and the
    // callback is not called.
    f.HtmlViewFrame->CancelButtonClick();
    EXPECT_TRUE(f.DialogPanel->isVisible());
    EXPECT_EQ(f.ModalResult, mrNone);
    EXPECT_EQ(closed, 0);
    TempPath = savedTemp;
    VadNetConfig().Scheme = savedScheme;
}

// A server that keeps the reply trickling in: the tap returns at once, the window
// keeps working, and the download ends at the total deadline with nothing shown.
TEST_F(AgreeHost, DocumentDownloadRunsOffTheWindowWithinItsDeadline)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTimer drip;
    QList<QTcpSocket *> sockets;
    QByteArray requests;
    QObject::connect(&server, &QTcpServer::newConnection, [&]() {
        QTcpSocket *s = server.nextPendingConnection();
        // The sockets are kept to be fed and checked later. They are children of the server, so
        // the pointers stay valid as long as it lives.
        sockets << s;
        // The header promises 100000 bytes and 6 follow at once. The timer adds one byte every 100
        // ms, so the rest would take about 10000 seconds.
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &requests]() {
            requests += s->readAll();
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<html>");
        });
    });
    QObject::connect(&drip, &QTimer::timeout, [&]() {
        for (QTcpSocket *s : sockets)
            if (s->state() == QAbstractSocket::ConnectedState)
                s->write("x");
    });
    drip.start(100); // always within the idle time-out
    QTemporaryDir tmp;
    const QString savedTemp = TempPath;
    // The whole configuration is copied, as both the scheme and the deadline are changed.
    const TVadNetConfig savedNet = VadNetConfig();
    TempPath = tmp.path() + QLatin1Char('/');
    VadNetConfig().Scheme = QStringLiteral("http");
    VadNetConfig().ServiceDeadline = 1500;
    SetVYRURL_OK(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    // Declared outside the block because it is read after the frame is gone.
    QElapsedTimer orphan;
    {
        TAgreementFrame f;
        f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QElapsedTimer t;
        t.start();
        // The tap returns with the document still on its way.
        QTest::mouseClick(f.UserSB, Qt::LeftButton);
        // mouseClick returns only when the click has been handled, so a download still running
        // here shows that the handler did not wait for it.
        EXPECT_TRUE(f.Downloading());
        QTest::mouseClick(f.PrivacySB, Qt::LeftButton); // one at a time
        // The window answers while the document is on its way.
        int ticksWhileDownloading = 0;
        QTimer tick;
        // Adds 1 for each tick that falls within the download. Ticks come only while the event
        // loop turns, so a blocked window would leave the count at 0.
        QObject::connect(&tick, &QTimer::timeout, [&] { ticksWhileDownloading += f.Downloading(); });
        tick.start(50);
        // The body would take hours: only the deadline ends it.
        ASSERT_TRUE(testutil::waitFor([&] { return !f.Downloading(); }));
        // The lower bound shows that the deadline ended the download and not an early failure. It
        // lies 100 ms under the 1500 to allow for timer tolerance.
        EXPECT_GE(t.elapsed(), 1400);
        EXPECT_GE(ticksWhileDownloading, 1);
        EXPECT_TRUE(requests.contains("x=use"));
        EXPECT_FALSE(requests.contains("x=pp")); // the second tap did nothing
        EXPECT_EQ(f.HtmlViewFrame, nullptr);
        EXPECT_TRUE(f.DialogPanel->isVisible());
        // A frame gone before its document arrives is not reached.
        orphan.start();
        QTest::mouseClick(f.UserSB, Qt::LeftButton);
        EXPECT_TRUE(f.Downloading());
    }
    // The orphaned download ends at its deadline and lets go of any connection it
    // made (on a loaded machine its deadline can pass before it connects at all).
    ASSERT_TRUE(testutil::waitFor([&] { return sockets.size() == 2 || orphan.elapsed() > VadNetConfig().ServiceDeadline; }));
    EXPECT_TRUE(testutil::waitFor([&] {
        return std::all_of(sockets.begin(), sockets.end(),
                           [](QTcpSocket *s) { return s->state() != QAbstractSocket::ConnectedState; });
    }));
    TempPath = savedTemp;
    VadNetConfig() = savedNet;
}

TEST_F(AgreeHost, AgreementResultsAndFontScale)
{
    // Set before the frame is made, because the sizes are read below without showing it first.
    UiSettings.FontScale = 1.5f;
    TAgreementFrame f;
    EXPECT_EQ(f.FrameShowData.ShowType, TFrameShowType::RatioMax1);
    EXPECT_FLOAT_EQ(f.FrameShowData.Height, 450);
    EXPECT_FLOAT_EQ(f.FrameShowData.Width, 320);
    f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrOk);
    // The same frame is shown again, so the result has to change from mrOk to mrCancel and closed
    // has to reach 2.
    f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    // With the keyboard open, SendKey reports the key as not taken and the dialog stays, which
    // lets the second Escape close it.
    VKHandler->IsKeyboardShow = true; // the keyboard takes Escape
    EXPECT_FALSE(host->SendKey(Qt::Key_Escape));
    VKHandler->IsKeyboardShow = false;
    EXPECT_TRUE(host->SendKey(Qt::Key_Escape));
    EXPECT_EQ(f.ModalResult, mrCancel);
    EXPECT_EQ(closed, 2);
}

TEST_F(AgreeHost, NoticeShowsThePageWithoutRemoteLoadsAndClosesBeforeHiding)
{
    TAgreeFrame f;
    f.ShowFrame(QString(), [&](TVadFrame *) {
        ++closed;
        // Noted inside the callback because the frame is hidden by the time the click returns.
        // This is how the order, callback first and hiding after, can be checked.
        visibleAtClose = f.isVisible();
    }, QStringLiteral("<html><body><p>Notice</p><img src='http://127.0.0.1:9/x.png'>"
                      "<a href='http://127.0.0.1:9/'>link</a></body></html>"));
    ASSERT_NE(f.WebBrowser1, nullptr);
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains(QStringLiteral("Notice")));
    // With openLinks off, a tap on the link does not make the browser load its address.
    EXPECT_FALSE(f.WebBrowser1->openLinks());
    // Refused: a picture of nothing, never the file.
    EXPECT_EQ(qvariant_cast<QImage>(f.WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://127.0.0.1:9/x.png")))).size(), QSize(1, 1));
    // Refused: a picture of nothing, never the file.
    EXPECT_EQ(qvariant_cast<QImage>(f.WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname")))).size(), QSize(1, 1));
    QTest::mouseClick(f.CancelButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrCancel);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(visibleAtClose);
    EXPECT_FALSE(f.isVisible());
    // The browser is made once.
    QTextBrowser *first = f.WebBrowser1;
    // No callback is given this time, so the OK below has to work without one.
    f.ShowFrame(QString(), {}, QStringLiteral("<p>Second</p>"));
    EXPECT_EQ(f.WebBrowser1, first);
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrOk);
}

TEST(InputForm, ScrollsTheFocusedEditAboveTheKeyboardAndBack)
{
    TInputForm form;
    form.show();
    // The positions mapped to the screen below need the window really shown.
    ASSERT_TRUE(testutil::waitExposed(&form));
    form.MainLayout1->setMinimumHeight(0);
    auto *low = new QLineEdit(form.MainLayout1);
    // Fixed places: this edit spans 300 to 330 and lies below the keyboard's top edge at 260, the
    // other spans 20 to 50 and lies above it.
    low->setGeometry(10, 300, 200, 30);
    auto *high = new QLineEdit(form.MainLayout1);
    high->setGeometry(10, 20, 200, 30);
    low->show();
    high->show();
    // The keyboard reports its place in screen coordinates, so the form's y of 260 is mapped to
    // the screen. FKBBounds must come back to 260 in the form's own.
    const QRect kb(form.mapToGlobal(QPoint(0, 260)), QSize(320, 200));
    // A control above the keyboard needs no offset.
    high->setFocus();
    QApplication::setActiveWindow(&form);
    form.FormVirtualKeyboardShown(true, kb);
    EXPECT_EQ(form.FKBBounds.top(), 260);
    EXPECT_FALSE(form.FNeedOffset);
    EXPECT_EQ(form.VertScrollBox1->verticalScrollBar()->value(), 0);
    // The low edit (bottom 330) goes 330 - 260 + 44 = 114 up.
    low->setFocus();
    // The keyboard is already open and only the focus has moved, so the offset is worked out again
    // by a direct call.
    form.UpdateKBBounds();
    EXPECT_TRUE(form.FNeedOffset);
    // 2 * 460 - 260 = 660. The content has to grow beyond the view, or the scroll bar would have
    // no room to reach 114.
    EXPECT_GE(form.MainLayout1->height(), 2 * 460 - 260);
    EXPECT_EQ(form.VertScrollBox1->verticalScrollBar()->value(), 114);
    // While an offset is needed the given height of 100 is replaced by this larger one; once the
    // keyboard is hidden the same call returns 100 unchanged.
    EXPECT_EQ(form.CalcContentBoundsProc(100), 2 * form.VertScrollBox1->viewport()->height() - 260);
    form.FormVirtualKeyboardHidden();
    EXPECT_FALSE(form.FNeedOffset);
    EXPECT_TRUE(form.FKBBounds.isEmpty());
    EXPECT_EQ(form.VertScrollBox1->verticalScrollBar()->value(), 0);
    EXPECT_EQ(form.CalcContentBoundsProc(100), 100);
}

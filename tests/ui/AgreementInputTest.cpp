#include "foundation/ConstsFolders.h"
#include "ui/AgreeFrame.h"
#include "ui/AgreementFrame.h"
#include "ui/InputForm.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include "foundation/FuncFiles.h"
#include "ui/HtmlViewFrame.h"
#include <QtCore/QFile>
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
#include <memory>

namespace {
struct AgreeHost : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    int closed = 0;
    bool visibleAtClose = false;
    QString savedHost;
    void SetUp() override
    {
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
        FrameHost_ = nullptr;
        VKHandler->IsKeyboardShow = false;
        SetVYRURL_OK(savedHost);
        UiSettings.FontScale = 1.0f;
    }
};
}

TEST_F(AgreeHost, DocumentAddressOnTheConfiguredHost)
{
    SetVYRURL_OK(QStringLiteral("www.maker.example"));
    EXPECT_EQ(TAgreementFrame::AgreementURL(QStringLiteral("pp"), 1),
              QStringLiteral("https://www.maker.example/soft/agree.php?lang=cn&x=pp"));
    EXPECT_EQ(TAgreementFrame::AgreementURL(QStringLiteral("use"), 3),
              QStringLiteral("https://www.maker.example/soft/agree.php?lang=en_&x=use"));
    // No host, or no language: no address, and a tap shows nothing.
    EXPECT_TRUE(TAgreementFrame::AgreementURL(QStringLiteral("use"), 7).isEmpty());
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
    QByteArray body = "<html><body><p>Terms</p></body></html>", status = "200 OK", request;
    QObject::connect(&server, &QTcpServer::newConnection, [&]() {
        QTcpSocket *s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, s]() {
            request = s->readAll();
            s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
        });
    });
    QTemporaryDir tmp;
    const QString savedTemp = TempPath;
    const QString savedScheme = VadNetConfig().Scheme;
    TempPath = tmp.path() + QLatin1Char('/');
    VadNetConfig().Scheme = QStringLiteral("http");
    SetVYRURL_OK(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    TAgreementFrame f;
    f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    // A failed download shows nothing.
    status = "404 Not Found";
    QTest::mouseClick(f.UserSB, Qt::LeftButton);
    EXPECT_EQ(f.HtmlViewFrame, nullptr);
    EXPECT_TRUE(request.startsWith("GET /soft/agree.php?lang=tw&x=use "));
    status = "200 OK";
    QTest::mouseClick(f.PrivacySB, Qt::LeftButton);
    EXPECT_TRUE(request.startsWith("GET /soft/agree.php?lang=tw&x=pp "));
    ASSERT_NE(f.HtmlViewFrame, nullptr);
    EXPECT_FALSE(f.DialogPanel->isVisible());
    QFile saved(tmp.filePath(QStringLiteral("Agreement.htm")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<p>Terms</p>"));
    f.HtmlViewFrame->CancelButtonClick();
    EXPECT_TRUE(f.DialogPanel->isVisible());
    EXPECT_EQ(f.ModalResult, mrNone);
    EXPECT_EQ(closed, 0);
    TempPath = savedTemp;
    VadNetConfig().Scheme = savedScheme;
}

TEST_F(AgreeHost, AgreementResultsAndFontScale)
{
    UiSettings.FontScale = 1.5f;
    TAgreementFrame f;
    EXPECT_EQ(f.FrameShowData.ShowType, TFrameShowType::RatioMax1);
    EXPECT_FLOAT_EQ(f.FrameShowData.Height, 450);
    EXPECT_FLOAT_EQ(f.FrameShowData.Width, 320);
    f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrOk);
    f.ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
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
        visibleAtClose = f.isVisible();
    }, QStringLiteral("<html><body><p>Notice</p><img src='http://127.0.0.1:9/x.png'>"
                      "<a href='http://127.0.0.1:9/'>link</a></body></html>"));
    ASSERT_NE(f.WebBrowser1, nullptr);
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains(QStringLiteral("Notice")));
    EXPECT_FALSE(f.WebBrowser1->openLinks());
    EXPECT_FALSE(f.WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://127.0.0.1:9/x.png"))).isValid());
    EXPECT_FALSE(f.WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
    QTest::mouseClick(f.CancelButton, Qt::LeftButton);
    EXPECT_EQ(f.ModalResult, mrCancel);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(visibleAtClose);
    EXPECT_FALSE(f.isVisible());
    // The browser is made once.
    QTextBrowser *first = f.WebBrowser1;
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.MainLayout1->setMinimumHeight(0);
    auto *low = new QLineEdit(form.MainLayout1);
    low->setGeometry(10, 300, 200, 30);
    auto *high = new QLineEdit(form.MainLayout1);
    high->setGeometry(10, 20, 200, 30);
    low->show();
    high->show();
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
    form.UpdateKBBounds();
    EXPECT_TRUE(form.FNeedOffset);
    EXPECT_GE(form.MainLayout1->height(), 2 * 460 - 260);
    EXPECT_EQ(form.VertScrollBox1->verticalScrollBar()->value(), 114);
    EXPECT_EQ(form.CalcContentBoundsProc(100), 2 * form.VertScrollBox1->viewport()->height() - 260);
    form.FormVirtualKeyboardHidden();
    EXPECT_FALSE(form.FNeedOffset);
    EXPECT_TRUE(form.FKBBounds.isEmpty());
    EXPECT_EQ(form.VertScrollBox1->verticalScrollBar()->value(), 0);
    EXPECT_EQ(form.CalcContentBoundsProc(100), 100);
}

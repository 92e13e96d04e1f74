#include "common/PageAnswer.h"
#include "common/BoxMark.h"
#include "common/FileDialogProbe.h"
#include "common/TestUtil.h"
#include "common/Wait.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/FuncOpen.h"
#include "ui/FuncPrint.h"
#include "ui/GraphicsHelper.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ReportScheme.h"
#include "ui/StylesHelper.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtPrintSupport/QPrinterInfo>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QList<QUrl> gViewerOpened;
bool recordViewerOpen(const QUrl &u)
{
    gViewerOpened << u;
    return true;
}

struct ViewerFixture : ::testing::Test {
    QWidget window;
    std::unique_ptr<TPlainFrameHost> host;
    QTemporaryDir dir;
    TFolder folder; // dir
    QStringList messages;
    int closed = 0;
    void SetUp() override
    {
        VadPublicInit();
        folder = FolderAt(dir.path());
        window.resize(800, 600);
        window.show();
        host = std::make_unique<TPlainFrameHost>(&window);
        FrameHost_ = host.get();
        VKHandler->IsKeyboardShow = false;
        DialogHooks.ShowMessage = [this](QWidget *, const QString &t) { messages << t; };
        gViewerOpened.clear();
        TVadOpen::SetOpener(&recordViewerOpen);
    }
    void TearDown() override
    {
        DialogHooks = TDialogHooks();
        TVadOpen::SetOpener(nullptr);
        FrameHost_ = nullptr;
    }
    // Writes the page name in dir; its name.
    QString report(const QString &name, const QString &body)
    {
        testutil::writeFile(dir.path() + QLatin1Char('/') + name, body.toUtf8());
        return name;
    }
    TVadFrame::TNotify onClose()
    {
        return [this](TVadFrame *) { ++closed; };
    }
};

bool waitLoad(THtmlViewFrame &v)
{
    bool done = false, ok = false;
    v.OnLoadFinished = [&](bool r) {
        done = true;
        ok = r;
    };
    const bool came = testutil::waitFor([&] { return done; });
    v.OnLoadFinished = nullptr;
    return came && ok;
}

QString pageText(QWebEngineView *view)
{
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    EXPECT_TRUE(testutil::waitFor([&] { return done; })) << "the page gives its text";
    return text;
}
}

TEST(HtmlView, AISpanIsTheFirstSectionAsPlainText)
{
    struct { const char *html; const char *ai; } rows[] = {
        {"<p>x</p><span class=\"AI\">Ask about 甲子</span>", "Ask about 甲子"},
        {"<SPAN CLASS='AI'>upper case</SPAN>", "upper case"},
        {"<span  class='ai' >single quotes</span>", "single quotes"},
        {"<span class=\"AI\">line one<br>\nline two</span>", "line one\nline two"},
        {"<span class=\"AI\"><b>first</b></span><span class=\"AI\">second</span>", "first"},
        {"<span class=\"A\">not AI</span>", ""},
        {"<div class=\"AI\">a div</div>", ""},
    };
    for (const auto &r : rows) {
        const QString got = THtmlViewFrame::ExtractAIText(QString::fromUtf8(r.html));
        EXPECT_EQ(got.trimmed().split(QLatin1Char('\n')).join(QLatin1Char('|')).remove(QLatin1Char('\r')),
                  QString::fromUtf8(r.ai).split(QLatin1Char('\n')).join(QLatin1Char('|')))
            << r.html;
    }
}

TEST_F(ViewerFixture, PlainTextModeUnlessTheCaptionSaysWeb)
{
    THtmlViewFrame v;
    const QString html = QStringLiteral("<html><body><p>第一行</p><p>second</p></body></html>");
    const QString file = report(QStringLiteral("r.htm"), html);
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, file, html, true, 2.0f);
    ASSERT_NE(v.Memo1, nullptr);
    EXPECT_TRUE(v.Memo1->isVisible());
    EXPECT_TRUE(v.Memo1->isReadOnly());
    EXPECT_TRUE(v.Memo1->toPlainText().contains(QStringLiteral("第一行")));
    EXPECT_FALSE(v.Memo1->toPlainText().contains(QLatin1Char('<')));
    EXPECT_FLOAT_EQ(float(v.Memo1->font().pointSizeF()), v.DefFontSize * 2.0f);
    EXPECT_EQ(v.FMXChromium1, nullptr); // no browser needed
    EXPECT_FALSE(v.AIButton->isVisible());
    EXPECT_EQ(v.DialogPanel->geometry(), window.rect()); // fills the window
    // Escape closes with Cancel.
    EXPECT_TRUE(host->SendKey(vkEscape));
    EXPECT_EQ(v.ModalResult, mrCancel);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(ViewerFixture, FirstReportAtOnceLaterOnes400msAfterZoomKeptPdfAndClose)
{
    THtmlViewFrame v;
    const QString html1 = QStringLiteral("<html><body><p>Report one</p><span class='AI'>Question text</span></body></html>");
    // A name with "#", "%" and a blank would break a "file://" + name address.
    const QString file1 = report(QStringLiteral("my #1 50% report.htm"), html1);
    v.ShowFrame(QStringLiteral("Plain but Web"), onClose(), QString(), folder, file1, html1, true, 1.0f);
    ASSERT_NE(v.FMXChromium1, nullptr); // "Web" in the caption: the browser shows it
    EXPECT_EQ(v.LoadCount, 1);          // loaded as soon as the browser exists
    ASSERT_TRUE(waitLoad(v));
    EXPECT_TRUE(pageText(v.FMXChromium1).contains(QStringLiteral("Report one")));
    EXPECT_TRUE(v.AIButton->isVisible());
    v.AIButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Question text"));
    EXPECT_EQ(messages.value(0), Translate(QStringLiteral("AICopyOk")));

    // Zoom stays between 100 and 300 % and is kept for the next report.
    v.ZoomTrackBar->setValue(50);
    EXPECT_EQ(v.ZoomTrackBar->value(), 100);
    v.ZoomTrackBar->setValue(900);
    EXPECT_EQ(v.ZoomTrackBar->value(), 300);
    v.ZoomTrackBar->setValue(150);
    EXPECT_DOUBLE_EQ(v.FMXChromium1->zoomFactor(), 1.5);

    v.Close();
    const QString html2 = QStringLiteral("<html><body><p>Report two</p></body></html>");
    const QString file2 = report(QStringLiteral("two.htm"), html2);
    v.ShowFrame(QStringLiteral("Second"), onClose(), QString(), folder, file2, html2, false, 1.0f);
    EXPECT_EQ(v.LoadCount, 1); // not yet
    EXPECT_TRUE(v.Timer1->isActive());
    EXPECT_EQ(v.Timer1->interval(), 400);
    EXPECT_FALSE(v.AIButton->isVisible());
    ASSERT_TRUE(waitLoad(v));
    EXPECT_EQ(v.LoadCount, 2);
    EXPECT_TRUE(pageText(v.FMXChromium1).contains(QStringLiteral("Report two")));
    // The zoom timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.FMXChromium1->zoomFactor() == 1.5; }, 30000));

    // PDF: the proposed name is the person's; the file is written, then opened.
    UiSettings.PersonName = QStringLiteral("王小明");
    QString proposed;
    const QString pdf = dir.path() + QStringLiteral("/out.pdf");
    DialogHooks.SaveFileName = [&](QWidget *, const QString &p, const QString &, const QString &) {
        proposed = p;
        return pdf;
    };
    bool pdfDone = false, pdfOk = false;
    v.OnPdfFinished = [&](const QString &, bool ok) {
        pdfDone = true;
        pdfOk = ok;
    };
    v.PDFButtonClick();
    EXPECT_EQ(proposed, QStringLiteral("王小明"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pdfDone; }, 30000));
    EXPECT_TRUE(pdfOk);
    EXPECT_TRUE(testutil::readFile(pdf).startsWith("%PDF"));
    ASSERT_EQ(gViewerOpened.size(), 1);
    EXPECT_EQ(gViewerOpened[0].toLocalFile(), pdf);
    // An existing file and Cancel on the question: nothing written.
    testutil::writeFile(pdf, "keep");
    QString asked;
    DialogHooks.Confirm = [&](QWidget *, const QString &t) {
        asked = t;
        return false;
    };
    pdfDone = false;
    v.PDFButtonClick();
    EXPECT_FALSE(pdfDone);
    EXPECT_EQ(testutil::readFile(pdf), QByteArray("keep"));
    EXPECT_TRUE(asked.contains(pdf));
    // A cancelled save dialog does nothing either.
    DialogHooks.SaveFileName = [](QWidget *, const QString &, const QString &, const QString &) { return QString(); };
    asked.clear();
    v.PDFButtonClick();
    EXPECT_TRUE(asked.isEmpty());

    // Back, Forward and View Source are not offered.
    QMenu menu;
    for (auto a : {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload, QWebEnginePage::ViewSource,
                   QWebEnginePage::SelectAll})
        menu.addAction(v.FMXChromium1->pageAction(a));
    THtmlViewFrame::RemoveContextCommands(&menu, v.FMXChromium1);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0], v.FMXChromium1->pageAction(QWebEnginePage::Reload));

    // No printer: "NoPrint" and nothing printed.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        messages.clear();
        v.PrintButtonClick();
        EXPECT_EQ(messages, QStringList{Translate(QStringLiteral("NoPrint"))});
    }

    // Closing the browser tells the host.
    v.CloseBrowser();
    EXPECT_EQ(v.FMXChromium1, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->BrowserClosedCount == 1; }, 30000));
}

// The PDF button as a user taps it: the message names the file written, or
// says that it could not be written (a folder that is not there), and only a
// written file is opened.
TEST_F(ViewerFixture, PdfSaveTellsWhereTheFileWentOrThatItFailed)
{
    THtmlViewFrame v;
    const QString html = QStringLiteral("<html><body><p>Report</p></body></html>");
    const QString file = report(QStringLiteral("r.htm"), html);
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, file, html, false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    struct Case {
        QString pdf;
        bool ok;
    };
    const Case cases[] = {
        {dir.path() + QStringLiteral("/王小明 命盤.pdf"), true},
        {dir.path() + QStringLiteral("/no such folder/out.pdf"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdf.toStdString());
        DialogHooks.SaveFileName = [&](QWidget *, const QString &, const QString &, const QString &) { return c.pdf; };
        bool done = false;
        v.OnPdfFinished = [&](const QString &, bool) { done = true; };
        messages.clear();
        gViewerOpened.clear();
        ASSERT_TRUE(v.PDFButton->isVisible());
        QTest::mouseClick(v.PDFButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(c.pdf));
        EXPECT_EQ(messages[0], VadFormat(Translate(QLatin1String(c.ok ? "PDFSaved" : "PDFSaveError")), {c.pdf}));
        EXPECT_EQ(QFileInfo::exists(c.pdf), c.ok);
        EXPECT_EQ(gViewerOpened.size(), c.ok ? 1 : 0);
    }
}

// The save dialogs of the report viewer's PDF button and of a chart picture open
// in the user's folders, whatever folder the program was started from.
TEST_F(ViewerFixture, SaveDialogsOpenInTheUsersFoldersNotTheWorkingFolder)
{
    THtmlViewFrame v;
    const QString html = QStringLiteral("<html><body><p>Report</p></body></html>");
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("r.htm"), html), html, true,
                1.0f);
    UiSettings.PersonName = QStringLiteral("王小明");
    struct Case {
        const char *Name;
        QStringList Folders;
        QString Pdf, Picture; // under the home folder; empty: the home folder itself
    };
    const Case cases[] = {
        {"documents and pictures", {QStringLiteral("Documents"), QStringLiteral("Pictures")}, QStringLiteral("Documents"),
         QStringLiteral("Pictures")},
        {"documents only", {QStringLiteral("Documents")}, QStringLiteral("Documents"), QStringLiteral("Documents")},
        {"a bare home folder", {}, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        testutil::TFileDialogProbe probe(c.Folders);
        const QString pdf = probe.folderOf([&] { QTest::mouseClick(v.PDFButton, Qt::LeftButton); });
        EXPECT_EQ(pdf.toStdString(), probe.home(c.Pdf).toStdString());
        EXPECT_NE(pdf.toStdString(), probe.startedIn().toStdString());
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString picture = probe.folderOf([&] { EXPECT_FALSE(ImageToSavedPhotosAlbum(img, true, QString(), &v)); });
        EXPECT_EQ(picture.toStdString(), probe.home(c.Picture).toStdString());
        EXPECT_NE(picture.toStdString(), probe.startedIn().toStdString());
    }
    v.Close();
}

// The boxes that come as the save dialog closes: the question over a file of
// that name and the word that the file was written. The dialog is answered by
// keys as a user types them; each box then holds the focus on the button its
// keys press, marked, in both styles, also after Tab. The dialog opens in the
// test's own home folder, and the name is typed there only once the dialog is
// the active window with the keys in its name field, and Enter pressed only
// while the field holds that name: whatever goes wrong, nothing is written
// outside the test's folder.
TEST_F(ViewerFixture, BoxesAfterTheSaveDialogShowTheirFocusedButton)
{
    DialogHooks = TDialogHooks();
    testutil::TFileDialogProbe probe({});
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    const QString html = QStringLiteral("<html><body><p>Report</p></body></html>");
    struct Case {
        const char *Name;
        const char *Style;
        bool Exists;         // a file of the name is there: the question
        const char *Focused; // the button that holds the keys when it opens
    };
    const Case cases[] = {
        {"overwrite question, dark style", "Android.fsf", true, "CancelButton"},
        {"overwrite question, light style", "AndroidDiamondWood.fsf", true, "CancelButton"},
        {"saved notice, dark style", "Android.fsf", false, "OkButton"},
        {"saved notice, light style", "AndroidDiamondWood.fsf", false, "OkButton"},
    };
    THtmlViewFrame v;
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("r.htm"), html), html, false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    const QString fileName = QStringLiteral("same.pdf");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TVadStyle style;
        ASSERT_TRUE(LoadStyleFile(testutil::sourceDir() + QStringLiteral("/data/style/") + QLatin1String(c.Style), style));
        ApplyStyle(style);
        const QString pdf = probe.home() + u'/' + fileName;
        QFile::remove(pdf);
        if (c.Exists)
            testutil::writeFile(pdf, "keep");
        bool printed = false;
        v.OnPdfFinished = [&](const QString &, bool) { printed = true; };
        bool typed = false, seen = false, refused = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // Keys reach the dialog once it is the active window.
                if (QApplication::activeWindow() != d)
                    return;
                if (!typed) {
                    if (QFileInfo(d->directory().absolutePath()).canonicalFilePath() != probe.home()) {
                        ADD_FAILURE() << "the dialog opened in " << d->directory().absolutePath().toStdString();
                        refused = true;
                        d->reject();
                        return;
                    }
                    if (!name->hasFocus()) {
                        QTest::mouseClick(name, Qt::LeftButton);
                        return;
                    }
                    typed = true;
                    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(name, fileName);
                }
                // Enter, and Enter again while the field's completion list took
                // the first; only while the field holds the name typed.
                if (name->text() != fileName) {
                    ADD_FAILURE() << "the name field holds " << name->text().toStdString();
                    refused = true;
                    d->reject();
                    return;
                }
                QWidget *w = QApplication::focusWidget();
                QTest::keyClick(w ? w : name, Qt::Key_Return);
                return;
            }
            if (!typed)
                return;
            TVadFrame *box = nullptr;
            for (QWidget *w : QApplication::allWidgets())
                if (auto *f = dynamic_cast<TVadFrame *>(w);
                    f && (dynamic_cast<TMessageBoxFrame *>(w) || dynamic_cast<TMessageDlgFrame *>(w)) && f->isVisible())
                    box = f;
            if (!box || seen)
                return;
            seen = true;
            poll.stop();
            auto *first = box->findChild<QPushButton *>(QString::fromLatin1(c.Focused));
            EXPECT_NE(first, nullptr) << box->objectName().toStdString() << ": "
                                      << box->CaptionLabel->text().toStdString();
            // The window comes back to the front as the dialog's goes, later on a loaded machine.
            if (first && testutil::waitFor([&] { return first->hasFocus(); })) {
                msgtest::expectMarked(first);
                if (c.Exists) {
                    QTest::keyClick(first, Qt::Key_Tab);
                    msgtest::expectMarked(box->OkButton);
                    QTest::keyClick(box->OkButton, Qt::Key_Tab);
                    msgtest::expectMarked(box->CancelButton);
                }
            } else {
                ADD_FAILURE() << "no button of the box has the keys";
            }
            // Answered whatever the checks found, so that the print never waits on it.
            QWidget *w = QApplication::focusWidget();
            if (w && box->isAncestorOf(w))
                QTest::keyClick(w, Qt::Key_Return);
            else
                QTest::mouseClick(c.Exists ? static_cast<QWidget *>(box->CancelButton) : box->OkButton, Qt::LeftButton);
        });
        poll.start();
        QTest::mouseClick(v.PDFButton, Qt::LeftButton);
        ASSERT_TRUE(testutil::waitFor([&] { return seen || refused; }) && seen) << "no box came";
        if (c.Exists)
            EXPECT_EQ(testutil::readFile(pdf), QByteArray("keep"));
        else
            EXPECT_TRUE(testutil::waitFor([&] { return printed; }));
    }
    v.Close();
    ApplyStyle(TVadStyle());
    qApp->setStyleSheet(QString());
    qApp->setPalette(QPalette());
}

// The fonts a PDF embeds, by name without the subset prefix.
QSet<QString> pdfFonts(const QByteArray &Pdf)
{
    static const QRegularExpression re(QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([A-Za-z0-9-]+)"));
    QSet<QString> out;
    for (auto it = re.globalMatch(QString::fromLatin1(Pdf)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Ink height of each glyph on a line of a picture, left to right: a glyph is a
// run of columns holding dark pixels, the runs apart by blank columns.
QList<int> inkHeights(const QImage &Img)
{
    const auto dark = [&](int x, int y) { return qGray(Img.pixel(x, y)) < 128; };
    QList<int> out;
    int top = -1, bottom = -1, blank = 0;
    for (int x = 0; x < Img.width(); ++x) {
        bool any = false;
        for (int y = 0; y < Img.height(); ++y)
            if (dark(x, y)) {
                any = true;
                top = top < 0 ? y : std::min(top, y);
                bottom = std::max(bottom, y);
            }
        blank = any ? 0 : blank + 1;
        if (blank == 8 && top >= 0) {
            out << bottom - top + 1;
            top = bottom = -1;
        }
    }
    return out;
}

// The star-chart report's aspect symbols with the program's style sheet: all nine
// come from one font (Symbola), drawn at one size, none at half the others'.
TEST_F(ViewerFixture, AspectSymbolsOfAReportComeFromOneFontAtOneSize)
{
    // The program's style sheet, named in its image folder as the pages name it.
    struct TImagePath {
        QString old = ImagePath;
        ~TImagePath() { ImagePath = old; }
    } keepImagePath;
    ImagePath = testutil::sourceDir() + QStringLiteral("/data/image/");
    const QString symbols = QStringLiteral("☌⚺∠⚹□△⚼⚻☍");
    QString cells;
    for (QChar c : symbols)
        cells += QStringLiteral("<td style=\"padding: 0 24px\">") + c + QStringLiteral("</td>");
    const QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" type=\"text/css\" href=\"") + ImagePath + QStringLiteral("vad.css\"></head>"
        "<body style=\"background: white\"><table style=\"font-size: 40px\"><tr>") + cells +
        QStringLiteral("</tr></table></body></html>");
    const QString file = report(QStringLiteral("aspects.htm"), html);
    THtmlViewFrame v;
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, file, html, false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    // The page is drawn: every symbol has ink.
    QList<int> h;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            h = inkHeights(v.FMXChromium1->grab(QRect(0, 0, v.FMXChromium1->width(), 120)).toImage());
            return h.size() == symbols.size();
        },
        30000));
    ASSERT_EQ(h.size(), symbols.size());
    QList<int> sorted = h;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (int i = 0; i < h.size(); ++i)
        EXPECT_GE(h[i], 0.8 * median) << QString(symbols[i]).toStdString() << " " << h[i] << " of " << median;

    const QString pdf = dir.path() + QStringLiteral("/aspects.pdf");
    DialogHooks.SaveFileName = [&](QWidget *, const QString &, const QString &, const QString &) { return pdf; };
    bool done = false;
    v.OnPdfFinished = [&](const QString &, bool) { done = true; };
    QTest::mouseClick(v.PDFButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    const QSet<QString> fonts = pdfFonts(testutil::readFile(pdf));
    EXPECT_EQ(fonts, QSet<QString>{QStringLiteral("Symbola")}) << QStringList(fonts.values()).join(u',').toStdString();
}

// A report written by a script is read, not run: its script, a file read by XHR or
// fetch, a WebSocket and a remote picture all come to nothing, while the pictures
// written beside it (the star-chart wheel) and the program's own style sheet and
// pictures (named by the image folder's path, as the scripts name them) show; a
// folder beside the image folder and the documents folder stay shut.
TEST_F(ViewerFixture, ReportPageRunsNothingAndReachesNothingOutsideItsFolder)
{
    QTcpServer server; // stands for every outside address
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    quint16 markerPort = 0;
    bool markerCame = false;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            if (markerPort != 0 && s->peerPort() == markerPort)
                markerCame = true;
            else
                ++connections;
            s->close();
            s->deleteLater();
        }
    });
    const QString port = QString::number(server.serverPort());
    QTemporaryDir other;
    const QString secret = other.path() + QStringLiteral("/secret.txt");
    ASSERT_TRUE(testutil::writeFile(secret, "SECRET"));
    QImage pic(20, 10, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(SaveBitmapFile(pic, dir.path() + QStringLiteral("/a51.png")));
    ASSERT_TRUE(pic.save(other.path() + QStringLiteral("/far.png")));
    const QString secretUrl = QUrl::fromLocalFile(secret).toString();
    // The program's image folder, a folder whose name starts alike, the documents folder.
    QTemporaryDir prog;
    const QString images = prog.path() + QStringLiteral("/images/");
    const QString near = prog.path() + QStringLiteral("/images2/near.png");
    const QString mine = prog.path() + QStringLiteral("/doc/mine.png");
    ASSERT_TRUE(QDir().mkpath(images) && QDir().mkpath(prog.path() + QStringLiteral("/images2")) &&
                QDir().mkpath(prog.path() + QStringLiteral("/doc")));
    for (const QString &f : QStringList{images + QStringLiteral("VadMark.png"), images + QStringLiteral("BackYellow.png"), near, mine})
        ASSERT_TRUE(pic.save(f));
    ASSERT_TRUE(testutil::writeFile(images + QStringLiteral("vad.css"),
                                    "#t { color: rgb(1, 2, 3); } body { background-image: url(BackYellow.png); }"));
    struct TImagePath {
        QString old = ImagePath;
        ~TImagePath() { ImagePath = old; }
    } keepImagePath;
    ImagePath = images;
    const QString html =
        QStringLiteral("<html><head><link rel='stylesheet' href='%4vad.css'></head><body><p id='t'>static</p><script>"
                       "document.getElementById('t').textContent = 'ran';"
                       "var x = new XMLHttpRequest(); x.open('GET', '%1', false);"
                       "try { x.send(); new WebSocket('ws://127.0.0.1:%2/x?' + x.responseText); } catch (e) {}"
                       "fetch('%1').then(r => r.text()).then(t => new WebSocket('ws://127.0.0.1:%2/f?' + t));"
                       "new WebSocket('ws://127.0.0.1:%2/');"
                       "</script>"
                       "<img id='wheel' src='a51.png' width='600' height='600'>"
                       "<img id='far' src='%3'><img id='remote' src='http://127.0.0.1:%2/r.png'>"
                       "<img id='mark' src='%4VadMark.png'><img id='near' src='%5'><img id='mine' src='%6'>"
                       "<link rel='stylesheet' href='http://127.0.0.1:%2/s.css'>"
                       "<iframe src='%1'></iframe></body></html>")
            .arg(secretUrl, port, QUrl::fromLocalFile(other.path() + QStringLiteral("/far.png")).toString(), images,
                 QUrl::fromLocalFile(near).toString(), QUrl::fromLocalFile(mine).toString());
    const QString file = report(QStringLiteral("a51.htm"), html);
    THtmlViewFrame v;
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, file, html, false, 1.0f);
    ASSERT_NE(v.FMXChromium1, nullptr);
    ASSERT_TRUE(waitLoad(v));
    // A connection of the test's own after the load: the server takes them in
    // the order they came, so once it has this one it has any the page made.
    QTcpSocket marker;
    marker.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(marker.waitForConnected(testutil::WaitMs));
    markerPort = marker.localPort();
    ASSERT_TRUE(testutil::waitFor([&] { return markerCame; }));
    EXPECT_EQ(connections, 0);
    EXPECT_TRUE(v.FMXChromium1->page()->profile()->isOffTheRecord());
    // Read from the program's own world, which the page's settings do not govern.
    const std::optional<QString> got = testutil::pageAnswer(
        v.FMXChromium1->page(),
        QStringLiteral("[document.getElementById('t').textContent, wheel.naturalWidth, far.naturalWidth,"
                       " remote.naturalWidth, document.body.innerText.indexOf('SECRET'),"
                       " getComputedStyle(document.getElementById('t')).color, mark.naturalWidth,"
                       " near.naturalWidth, mine.naturalWidth].join(';')"),
        QWebEngineScript::ApplicationWorld);
    ASSERT_TRUE(got) << "the page answers";
    EXPECT_EQ(*got, QStringLiteral("static;20;0;0;-1;rgb(1, 2, 3);20;0;0"));
    EXPECT_EQ(connections, 0);
}

namespace {
// What the page's own world reads of Expr, once the page answered.
QString pageValue(QWebEngineView *View, const QString &Expr)
{
    const std::optional<QString> got = testutil::pageAnswer(View->page(), Expr, QWebEngineScript::ApplicationWorld);
    EXPECT_TRUE(got) << "the page answers";
    return got.value_or(QString());
}

// Gives a file to the user nobody; false when this user cannot.
bool giveToNobody(const QString &File)
{
    const passwd *nobody = ::getpwnam("nobody");
    return ::geteuid() == 0 && nobody &&
           ::chown(QFile::encodeName(File).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}
}

// Whatever stands at the page's name when the viewer comes to it, other than
// the page the program wrote there (another user's page that the program could
// not replace, an older page of the user's where the write failed, a link, a
// pipe, nothing): the viewer shows none of it, nor the last report, and says
// that the page could not be shown, naming it.
TEST_F(ViewerFixture, APageThatIsNotTheProgramsIsNeverShown)
{
    const QString html = QStringLiteral("<html><body><p>the program's own page</p></body></html>");
    const QString other = QStringLiteral("<html><body><p>ANOTHER PAGE</p></body></html>");
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("real.htm"));
    ASSERT_TRUE(testutil::writeFile(real, html.toUtf8()));
    struct Case {
        const char *what;
        std::function<bool(const QString &)> put; // at the page's name
    };
    const Case cases[] = {
        {"another user's page",
         [&](const QString &F) { return testutil::writeFile(F, other.toUtf8()) && giveToNobody(F); }},
        {"an older page of the user's", [&](const QString &F) { return testutil::writeFile(F, other.toUtf8()); }},
        {"a link to the page", [&](const QString &F) { return QFile::link(real, F); }},
        {"a pipe", [](const QString &F) { return ::mkfifo(QFile::encodeName(F).constData(), 0644) == 0; }},
        {"nothing", [](const QString &) { return true; }},
    };
    THtmlViewFrame v;
    const QString first = report(QStringLiteral("first.htm"), QStringLiteral("<html><body>Report one</body></html>"));
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, first,
                QStringLiteral("<html><body>Report one</body></html>"), false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("page%1.htm").arg(++n);
        const QString file = dir.filePath(name);
        if (!c.put(file)) {
            ADD_FAILURE() << "could not put it there (not root?)";
            continue;
        }
        messages.clear();
        const int loads = v.LoadCount;
        v.Close();
        v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, name, html, false, 1.0f);
        ASSERT_TRUE(testutil::waitFor([&] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{VadFormat(Translate(QStringLiteral("ReportNotShown")), {file})});
        EXPECT_FALSE(v.FMXChromium1->isVisible());
        EXPECT_FALSE(v.Timer1->isActive());
        EXPECT_EQ(v.LoadCount, loads);
        // The main window coming back shows no browser either.
        v.GlobelShowBrowser();
        EXPECT_FALSE(v.FMXChromium1->isVisible());
    }
    // The program's page at the name shows again.
    v.Close();
    const QString good = report(QStringLiteral("good.htm"), html);
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, good, html, false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    EXPECT_TRUE(v.FMXChromium1->isVisible());
    EXPECT_TRUE(pageText(v.FMXChromium1).contains(QStringLiteral("the program's own page")));
    // A page of the program's own words with no file shows as it is.
    v.Close();
    v.ShowFrame(QStringLiteral("Doc"), onClose(), QString(), TFolder(), QString(),
                QStringLiteral("<html><body>words of the program</body></html>"), false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    EXPECT_TRUE(pageText(v.FMXChromium1).contains(QStringLiteral("words of the program")));
}

// A 0777 folder: another user renames a page of their own over the report the
// moment it was written, before the browser comes to it. The viewer shows the
// page as it read it, never what came to the name later; the same for a
// page of the user's written as a byte order mark and CR LF lines, as the
// report scripts write.
TEST_F(ViewerFixture, ThePageShownIsTheOneReadWhateverComesToItsNameLater)
{
    THtmlViewFrame v;
    const QString one = QStringLiteral("<html><body>Report one</body></html>");
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("one.htm"), one), one, false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    v.Close();
    const QString two = QStringLiteral("<html><body>\n<p>Report two 甲子</p>\n</body></html>");
    const QString file = dir.filePath(QStringLiteral("a51.htm"));
    ASSERT_TRUE(testutil::writeFile(file, QByteArray("\xEF\xBB\xBF") + two.toUtf8().replace("\n", "\r\n") + "\r\n"));
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, QStringLiteral("a51.htm"), two, false, 1.0f);
    ASSERT_TRUE(v.Timer1->isActive()); // the browser comes to it later
    const QString theirs = dir.filePath(QStringLiteral("theirs.htm"));
    ASSERT_TRUE(testutil::writeFile(theirs, "<html><body>ANOTHER PAGE</body></html>"));
    giveToNobody(theirs);
    ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(file).constData()), 0);
    ASSERT_TRUE(waitLoad(v));
    const QString text = pageText(v.FMXChromium1);
    EXPECT_TRUE(text.contains(QStringLiteral("Report two 甲子"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ANOTHER")));
    EXPECT_EQ(v.FMXChromium1->url().scheme(), QLatin1String(ReportSchemeName));
}

// The pictures a page names come through the program's scheme from the page's
// folder: the user's own picture beside it shows; a link, a pipe (the page
// still loads, nothing waits on it), another user's picture, one in a
// subfolder or above the folder show nothing.
TEST_F(ViewerFixture, APagesPicturesAreItsFoldersOwnFilesOnly)
{
    QImage pic(20, 10, QImage::Format_RGB32);
    pic.fill(Qt::red);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(SaveBitmapFile(pic, dir.filePath(QStringLiteral("a51.png"))));
    ASSERT_TRUE(pic.save(elsewhere.filePath(QStringLiteral("private.png"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("private.png")), dir.filePath(QStringLiteral("link.png"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.png"))).constData(), 0644), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(pic.save(dir.filePath(QStringLiteral("sub/below.png"))));
    ASSERT_TRUE(pic.save(dir.filePath(QStringLiteral("theirs.png"))));
    const bool other = giveToNobody(dir.filePath(QStringLiteral("theirs.png")));
    const QString html = QStringLiteral(
        "<html><body><p>pictures</p><img id='own' src='a51.png'><img id='byPath' src='%1/a51.png'>"
        "<img id='link' src='link.png'><img id='pipe' src='pipe.png'><img id='sub' src='sub/below.png'>"
        "<img id='up' src='../%2/private.png'><img id='theirs' src='theirs.png'></body></html>")
                             .arg(dir.path(), QFileInfo(elsewhere.path()).fileName());
    THtmlViewFrame v;
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("pics.htm"), html), html, false,
                1.0f);
    ASSERT_TRUE(waitLoad(v));
    EXPECT_EQ(pageValue(v.FMXChromium1, QStringLiteral("[own, byPath, link, pipe, sub, up, theirs]"
                                                       ".map(i => i.naturalWidth).join(';')")),
              other ? QStringLiteral("20;20;0;0;0;0;0") : QStringLiteral("20;20;0;0;0;0;20"));
}

// A chart report's pictures are the files the program wrote for it in this
// run. In a temporary folder anyone may write, another user renames the
// user's own picture of another person's chart (a52.png) over the new
// a51.png: the page then shows no picture, never the other chart. A picture
// the group may write, and one put at a name by hand, show nothing either.
TEST_F(ViewerFixture, APagesPicturesAreTheFilesTheProgramWroteForItThisRun)
{
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    QImage first(20, 10, QImage::Format_RGB32), second(30, 10, QImage::Format_RGB32);
    first.fill(Qt::red);
    second.fill(Qt::blue);
    ASSERT_TRUE(SaveBitmapFile(first, dir.filePath(QStringLiteral("a51.png"))));
    ASSERT_TRUE(SaveBitmapFile(second, dir.filePath(QStringLiteral("a52.png"))));
    ASSERT_TRUE(SaveBitmapFile(first, dir.filePath(QStringLiteral("group.png"))));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("group.png"))).constData(), 0664), 0);
    // A shared group (Debian's users, no one's alone): the user's private group would not count.
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(QStringLiteral("group.png"))).constData(), uid_t(-1), 100), 0);
    ASSERT_TRUE(first.save(dir.filePath(QStringLiteral("byHand.png"))));
    const QString html = QStringLiteral("<html><body><p>chart</p><img id='one' src='a51.png'><img id='two' src='a52.png'>"
                                        "<img id='group' src='group.png'><img id='byHand' src='byHand.png'></body></html>");
    const QString widths = QStringLiteral("[one, two, group, byHand].map(i => i.naturalWidth).join(';')");
    THtmlViewFrame v;
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("a51.htm"), html), html, false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    EXPECT_EQ(pageValue(v.FMXChromium1, widths), QStringLiteral("20;30;0;0"));
    v.Close();

    // Another user's rename, in the folder they may write.
    if (!::getpwnam("nobody") || ::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QProcess mv;
    mv.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                         QStringLiteral("--clear-groups"), QStringLiteral("mv"), QStringLiteral("-f"),
                                         dir.filePath(QStringLiteral("a52.png")), dir.filePath(QStringLiteral("a51.png"))});
    ASSERT_TRUE(mv.waitForFinished(testutil::WaitMs));
    ASSERT_EQ(mv.exitCode(), 0);
    ASSERT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a52.png"))));
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("a51.htm"), html), html, false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    EXPECT_EQ(pageValue(v.FMXChromium1, widths), QStringLiteral("0;0;0;0"));
}

// The process that draws the page dies while the page is shown (killed, say
// for memory, or crashed): the viewer says so in words, once, and shows no
// dead page; the user goes back by Escape, and the next report is drawn by a
// new process. One that dies while the viewer is closed is said nowhere.
TEST_F(ViewerFixture, APageProcessThatDiesIsSaidAndTheNextReportShows)
{
    const struct {
        const char *What;
        int Signal;
        int Status; // QWebEnginePage's termination status
    } cases[] = {
        {"killed", SIGKILL, QWebEnginePage::KilledTerminationStatus},
        {"crashed", SIGSEGV, QWebEnginePage::CrashedTerminationStatus},
    };
    THtmlViewFrame v;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString html = QStringLiteral("<html><body><p>Report %1</p></body></html>").arg(++n);
        const QString name = report(QStringLiteral("r%1.htm").arg(n), html);
        v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, name, html, false, 1.0f);
        ASSERT_TRUE(waitLoad(v));
        const qint64 pid = v.FMXChromium1->page()->renderProcessPid();
        ASSERT_GT(pid, 0);
        messages.clear();
        // A crash leaves no core file behind wherever the process runs.
        const struct rlimit noCore {0, 0};
        ASSERT_EQ(::prlimit(pid_t(pid), RLIMIT_CORE, &noCore, nullptr), 0);
        ASSERT_EQ(::kill(pid_t(pid), c.Signal), 0);
        ASSERT_TRUE(testutil::waitFor([&] { return !messages.isEmpty(); })) << "nothing is said";
        EXPECT_EQ(messages, QStringList{THtmlViewFrame::PageProcessEndedText(c.Status, 0)});
        EXPECT_FALSE(v.FMXChromium1->isVisible()) << "the dead page stays shown";
        v.GlobelShowBrowser();
        EXPECT_FALSE(v.FMXChromium1->isVisible()) << "the main window's return shows the dead page";
        EXPECT_TRUE(v.isVisible());
        const int closedBefore = closed;
        EXPECT_TRUE(host->SendKey(vkEscape));
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(closed, closedBefore + 1);

        const QString next = QStringLiteral("<html><body><p>Next %1</p></body></html>").arg(n);
        v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("n%1.htm").arg(n), next),
                    next, false, 1.0f);
        ASSERT_TRUE(waitLoad(v));
        EXPECT_TRUE(v.FMXChromium1->isVisible());
        EXPECT_TRUE(pageText(v.FMXChromium1).contains(QStringLiteral("Next %1").arg(n)));
        EXPECT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
        v.Close();
    }

    // Closed: its process killed meanwhile says nothing, and the next report shows.
    bool ended = false;
    QObject::connect(v.FMXChromium1->page(), &QWebEnginePage::renderProcessTerminated, &v, [&] { ended = true; });
    messages.clear();
    ASSERT_EQ(::kill(pid_t(v.FMXChromium1->page()->renderProcessPid()), SIGKILL), 0);
    ASSERT_TRUE(testutil::waitFor([&] { return ended; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, QStringList());
    const QString last = QStringLiteral("<html><body><p>Last</p></body></html>");
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("last.htm"), last), last,
                false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    EXPECT_TRUE(pageText(v.FMXChromium1).contains(QStringLiteral("Last")));
    EXPECT_EQ(messages, QStringList());
}

// The browser loads no page (here: the program's scheme is gone from it): the
// viewer says so naming the page, with the browser's own code after the
// words, and the next report that loads shows.
TEST_F(ViewerFixture, APageThatDoesNotLoadIsSaid)
{
    THtmlViewFrame v;
    const QString html = QStringLiteral("<html><body><p>First</p></body></html>");
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("first.htm"), html), html,
                false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    QWebEngineProfile *profile = THtmlViewFrame::Profile();
    profile->removeUrlScheme(ReportSchemeName);
    v.Close();
    messages.clear();
    const QString name = report(QStringLiteral("lost.htm"), html);
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, name, html, false, 1.0f);
    const bool loaded = waitLoad(v);
    InstallReportScheme(profile);
    ASSERT_FALSE(loaded);
    ASSERT_TRUE(testutil::waitFor([&] { return !messages.isEmpty(); })) << "nothing is said";
    const QString words =
        VadFormat(Translate(QStringLiteral("ReportLoadFailed")), {dir.filePath(name), QStringLiteral("\x01")});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(words.section(u'\x01', 0, 0))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(words.section(u'\x01', 1))) << messages[0].toStdString();
    EXPECT_FALSE(v.FMXChromium1->isVisible());

    v.Close();
    v.ShowFrame(QStringLiteral("Report"), onClose(), QString(), folder, report(QStringLiteral("again.htm"), html), html,
                false, 1.0f);
    ASSERT_TRUE(waitLoad(v));
    EXPECT_TRUE(v.FMXChromium1->isVisible());
    EXPECT_TRUE(pageText(v.FMXChromium1).contains(QStringLiteral("First")));
    EXPECT_EQ(messages.size(), 1);
}

// Report viewer: the first report (browser creation), a later one, a 20-page PDF.
#include "foundation/HeldFolder.h"
#include "ui/FrameHost.h"
#include "ui/HtmlViewFrame.h"
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtCore/QTemporaryDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

namespace {
// Writes one heading and a paragraph of 1500 characters per page, each followed by a forced page
// break for the PDF. Returns the bare file name, as ShowFrame is given the folder separately. The
// file is closed, and so flushed, when f goes out of scope, before a viewer reads it.
QString writeReport(const QTemporaryDir &dir, int pages)
{
    QString html = QStringLiteral("<html><body>");
    for (int p = 0; p < pages; ++p)
        html += QStringLiteral("<h1>Page %1</h1><p>%2</p><div style='page-break-after: always'></div>")
                    .arg(p + 1)
                    .arg(QString(1500, QChar(0x7532)));
    html += QStringLiteral("</body></html>");
    const QString name = QStringLiteral("report.htm");
    QFile f(dir.path() + u'/' + name);
    f.open(QIODevice::WriteOnly);
    f.write(html.toUtf8());
    return name;
}

// Runs the event loop until the load ends or 20 seconds pass. The callers set it off right after
// ShowFrame, so the handler is in place before the waiting starts. True means that the load ended,
// whether or not it succeeded, because the handler ignores its flag.
bool waitLoad(THtmlViewFrame &v)
{
    bool done = false;
    v.OnLoadFinished = [&](bool) { done = true; };
    return QTest::qWaitFor([&] { return done; }, 20000);
}

void BM_FirstReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = writeReport(dir, 1);
    const TFolder folder = FolderAt(dir.path());
    QWidget window;
    window.resize(800, 600);
    window.show();
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    for (auto _ : state) {
        // A new viewer each round keeps its creation, and its destruction at the end of the body,
        // in the measured time.
        THtmlViewFrame v;
        v.ShowFrame(QStringLiteral("r"), {}, QString(), folder, file, QString(), false, 1);
        waitLoad(v);
    }
    FrameHost_ = nullptr;
}
BENCHMARK(BM_FirstReport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LaterReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = writeReport(dir, 1);
    const TFolder folder = FolderAt(dir.path());
    QWidget window;
    window.resize(800, 600);
    window.show();
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    THtmlViewFrame v;
    v.ShowFrame(QStringLiteral("r"), {}, QString(), folder, file, QString(), false, 1);
    // The first load is waited for before the loop, so the cost of creating the browser stays out
    // of the figures.
    waitLoad(v);
    for (auto _ : state) {
        v.ShowFrame(QStringLiteral("r"), {}, QString(), folder, file, QString(), false, 1);
        waitLoad(v); // includes the 400 ms wait
    }
    FrameHost_ = nullptr;
}
BENCHMARK(BM_LaterReport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Pdf20Pages(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = writeReport(dir, 20);
    const TFolder folder = FolderAt(dir.path());
    QWidget window;
    window.resize(800, 600);
    window.show();
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    THtmlViewFrame v;
    v.ShowFrame(QStringLiteral("r"), {}, QString(), folder, file, QString(), false, 1);
    waitLoad(v);
    int n = 0;
    for (auto _ : state) {
        bool done = false;
        // The handler is set before printing starts and refers to this round's own flag.
        v.OnPdfFinished = [&](const QString &, bool) { done = true; };
        // Printing goes on in the background, so the loop waits for the handler. The counter gives
        // each round its own file: out0.pdf, out1.pdf, out2.pdf.
        v.FMXChromium1->page()->printToPdf(dir.path() + QStringLiteral("/out%1.pdf").arg(n++));
        QTest::qWaitFor([&] { return done; }, 60000);
    }
    FrameHost_ = nullptr;
}
BENCHMARK(BM_Pdf20Pages)->Unit(benchmark::kMillisecond)->Iterations(3);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A value already in the environment is left as it is.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt wants this attribute set before the application object exists, and the web engine needs
    // the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

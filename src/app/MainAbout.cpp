#include "app/MainAbout.h"

#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FuncFont.h"
#include "ui/FuncSys.h"
#include "ui/GraphicsHelper.h"
#include "ui/HtmlViewFrame.h"

#include <QtCore/QDate>
#include <QtCore/QStringConverter>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>

#include <cerrno>

namespace {
// The first year of the rights notice.
constexpr int kFirstYear = 2024;

// Our own texts; no maker's address, company or numbers.
const char kAboutTemplate[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1">
<style>
body { font-size: %1%; font-family: "%2"; }
table { font-size: 100%; }
.small { font-size: 80%; }
.large { font-size: 120%; }
</style>
<link rel="stylesheet" type="text/css" href="%3vad.css">
</head>
<body background="%4BackYellow.png">
<div align="center">
<table><tr>
<td><img src="%5" height="%6" style="max-width:%7px"></td>
<td><span class="large">命理與星象軟體</span><br>
<span class="small">本版提供：%11</span></td>
</tr></table>
<p class="small">本軟體內容僅供參考，命運掌握在自己手裡！</p>
<p class="small">版權所有 &copy; %8 本軟體的作者</p>
<p class="BlueB">%9</p>
%10
</div>
</body></html>
)HTML";

QString htmlEscaped(const QString &S) { return S.toHtmlEscaped(); }
} // namespace

QString AboutHtml(const TAboutValues &V, const std::function<QString(const QString &)> &ConvertC2C)
{
    QString t = QString::fromUtf8(kAboutTemplate);
    if (ConvertC2C)
        t = ConvertC2C(t);
    const QString years = V.ThisYear > kFirstYear
                              ? QStringLiteral("%1-%2").arg(kFirstYear).arg(V.ThisYear)
                              : QString::number(kFirstYear);
    // One pass, so a value that holds "%n" is never read as a placeholder.
    return t.arg(QString::number(V.HtmlViewScale * 100, 'f', 1), htmlEscaped(V.FontFamily), V.ImagePath,
                 V.ImagePath, V.MarkFile, QString::number(V.MarkHeight), QString::number(V.MarkWidth), years,
                 htmlEscaped(V.Caption), V.SysInfoHtml, htmlEscaped(V.Modules.join(QStringLiteral("、"))));
}

void TMainForm::AboutShow()
{
    const TSysOp &op = *DidIriz1->SysOp;
    TAboutValues v;
    v.HtmlViewScale = op.HtmlViewScale;
    v.FontFamily = op.Font[2];
    v.ImagePath = ImagePath;
    // The mark is built into the program; the page shows a copy beside itself,
    // which the viewer serves as the program's file of this run.
    v.MarkFile = QStringLiteral("VadMark.png");
    SaveBitmapFile(DidIriz1->VadMark, TempFolder(), v.MarkFile, "PNG");
    v.MarkHeight = int(SysFontScale() * op.HtmlViewScale * 50);
    v.MarkWidth = v.MarkHeight * 4;
    v.ThisYear = Now().date().year();
    v.Caption = CaptionLabel->text();
    v.SysInfoHtml = SysInfo(this, true);
    for (int m : ListedModules())
        v.Modules << DidIrizNameStr[m];
    const QString html =
        AboutHtml(v, [](const QString &S) { return VadLang ? VadLang->ConvertC2C(S, false) : S; });
    const QString name = QStringLiteral("about.htm");
    if (!VadWriteFile(TempFolder(), name, html.toUtf8())) {
        // Whatever stands at the name is not the page: none is shown.
        MessageBoxFrameShow(THtmlViewFrame::NotWrittenText(TempFolder().Shown(name), errno), 140);
        return;
    }
    HtmlViewFrameShow(Translate(QStringLiteral("About")), TempFolder(), name, html);
}

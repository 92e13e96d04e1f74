/*
 * Carries out a script's drawing commands on an in-memory picture and a compass. RunCommand picks
 * the handler; DoCanvas splits and parses a sub-command's arguments, then changes a setting, adds
 * a ring, saves, or hands over to Draw. Pens, brush and font stay in members between commands, so
 * a script sets them before the drawing that uses them. The size sub-command has to come before
 * drawing, since Draw does nothing without CanvasBitmap, and it also clears the compass. Rings are
 * stored in the compass and reach the picture when the compass sub-command paints it.
 */
#include "script/canvas/ProgCanvas.h"
#include "charts/MpBgLayout.h"
#include "charts/MpDivin.h"
#include "charts/MpGv.h"
#include "compass/Compass.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "engines/divin/FateDivin.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/FolderReader.h"
#include "script/runner/Prog.h"
#include "script/runner/ProgFilePolicy.h"
#include "ui/Canvas.h"
#include "ui/ControlsHelper.h"
#include "ui/GraphicsHelper.h"
#include "ui/Graphics.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QWidget>
#include <array>
#include <cmath>

namespace {

// DoCanvas gets the value as the word's index in ProgCanvasStr, and Draw uses it as the index into
// kArgCount. A new entry must go to the same place in all three.
enum TCanvasCmd {
    ccSize = 0, ccPen, ccBrush, ccFont, ccLine, ccPolyline, ccPolygon, ccCurve, ccArc, ccRect, ccEllipse,
    ccRoundRect, ccRing, ccRing1, ccInPen, ccOutPen, ccLinePen, ccDegree, ccCompass, ccText, ccArrow, ccPicture,
    ccSave,
};
// Exact argument counts of the drawing sub-commands; -3: at least three.
constexpr std::array<int, 23> kArgCount = {2, 0, 2, 4, 4, -3, -3, 8, 6, 4, 4, 5, 0, 0, 0, 0, 0, 6, 0, 4, 6, 5, 0};
// Text positions of 圓層1 by inside/outside and position 0..8.
constexpr int kShowPosIO[2][9] = {{1, 4, 7, 2, 5, 8, 3, 6, 9}, {9, 6, 3, 8, 5, 2, 7, 4, 1}};

// Text that is no finite number, such as "", "abc" or "nan", counts as 0, so a bad coordinate does
// not stop the script.
double num(const QString &S)
{
    bool ok = false;
    const double v = S.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

int inum(const QString &S)
{
    const double v = num(S);
    // The bound keeps the result within int; anything larger becomes 0. Halves round away from
    // zero: "2.5" gives 3 and "-2.5" gives -3.
    return std::abs(v) < 1e9 ? int(std::lround(v)) : 0;
}

TAlphaColor color(const QString &S)
{
    if (S.trimmed().isEmpty())
        return 0xFF000000;
    // A colour that cannot be read is drawn black, like an empty one.
    try {
        return AnyToAlpahColor(S.trimmed());
    } catch (const EVadError &) {
        return 0xFF000000;
    }
}

QString colorText(const QString &S)
{
    return S.trimmed().isEmpty() ? QStringLiteral("Black") : AnyToAlpahColorString(S.trimmed());
}

QPainterPath pathOf(const QStringList &A, bool Close)
{
    QPainterPath p;
    // Values are taken in pairs and an odd last one is ignored: seven values give three points.
    for (int i = 0; i + 1 < A.size(); i += 2) {
        const QPointF pt(num(A[i]), num(A[i + 1]));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    if (Close)
        p.closeSubpath();
    return p;
}

QRectF rectOf(const QStringList &A)
{
    // The corners may come in any order: 100,80,20,10 spans x 20..100 and y 10..80. At least four
    // values are needed, which Draw checks beforehand.
    return QRectF(QPointF(num(A[0]), num(A[1])), QPointF(num(A[2]), num(A[3]))).normalized();
}

} // namespace

// The canvas's own root goes before the global one; the result may be null.
TDidIriz *TProgCanvas::root() const { return FRoot ? FRoot : DidIriz1; }

// The root's compass is used where there is one, so ring and size commands change that shared
// object. Otherwise an own one is made at the first call and kept.
TVadCompass &TProgCanvas::Compass()
{
    if (TDidIriz *r = root(); r && r->VadCompass)
        return *r->VadCompass;
    if (!FOwnCompass)
        FOwnCompass = std::make_unique<TVadCompass>();
    return *FOwnCompass;
}

// True means the command belongs here, not that it succeeded; false leaves it to the caller.
bool TProgCanvas::RunCommand(TVadProg &Prog, int Cmd, TVadXMLItem *Node, const QString &ProgStr)
{
    Q_UNUSED(Prog);
    switch (Cmd) {
    case pcCanvas:
        DoCanvas(Node, ProgStr);
        return true;
    case pcFile:
        DoFile(Node, ProgStr);
        return true;
    case pcMulti:
        DoMulti(Node, ProgStr);
        return true;
    case pcChart:
        DoChart(Node, ProgStr);
        return true;
    case pcSave:
        DoSaveBirth(Node, ProgStr);
        return true;
    default:
        return false;
    }
}

double TProgCanvas::CanvasTextSize(const QString &Str, bool Height)
{
    if (CanvasBitmap.isNull())
        return 0;
    // This Canvas has no picture behind it and serves for measuring with the script's current
    // font.
    Canvas c;
    c.Font = CanvasFont;
    return Height ? c.TextHeight(Str) : c.TextWidth(Str);
}

// ---- 畫板 ----

bool TProgCanvas::SetStroke(TVadStroke &Stroke1, const QStringList &A)
{
    QString text;
    // Four values are rearranged into the six fields StrToStroke reads: "Red,2,0,x" becomes "2",
    // the colour's text, "1", "0", "1", "1", as long as the dash is not sdCustom, which takes the
    // colour "Null". Six values pass as they are; another count leaves the stroke alone.
    if (A.size() == 4) {
        const int dash = inum(A[2]);
        const QString c = dash == sdCustom ? QStringLiteral("Null") : colorText(A[0]);
        text = QStringList{A[1].trimmed(), c, QStringLiteral("1"), QString::number(dash), QStringLiteral("1"),
                           QStringLiteral("1")}.join(u',');
    } else if (A.size() == 6) {
        text = A.join(u',');
    } else {
        return false;
    }
    try {
        StrToStroke(text, Stroke1);
    } catch (const EVadError &) {
        FProg.AddProgWarning(text);
        return false;
    }
    return true;
}

void TProgCanvas::DoCanvas(TVadXMLItem *Node, const QString &ProgStr)
{
    const QStringList words = ProgCanvasStr.list();
    const qsizetype eq = ProgStr.indexOf(u'=');
    const int cmd = int(words.indexOf(eq < 0 ? ProgStr : ProgStr.left(eq)));
    if (cmd < 0 || eq < 0)
        return; // not a sub-command: the node is not output
    // Split before parsing, so a comma inside a parsed value does not add an argument.
    QStringList a = VadSplitProg(ProgStr.mid(eq + 1), QStringLiteral(","), false);
    for (QString &s : a) {
        try {
            s = FProg.Parse(s).toText();
        } catch (const EVadError &) {
            // A value that fails to parse stays as an empty argument: the count is kept and num
            // reads it as 0.
            s.clear();
        }
    }
    switch (cmd) {
    case ccSize: {
        if (a.size() != 2)
            break;
        const int w = inum(a[0]), h = inum(a[1]);
        // Checked before the picture is allocated. Unreadable sizes arrive as 0 from inum and are
        // refused here too; the old picture then stays.
        if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide) {
            FProg.AddProgWarning(ProgStr);
            break;
        }
        CanvasBitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be filled before anything is drawn.
        CanvasBitmap.fill(Qt::transparent);
        CanvasFill = TVadBrush{bkSolid, 0};
        TVadCompass &c = Compass();
        // Rings added for an earlier picture must not show up in the new one. Pens and font are
        // not reset.
        c.Clear();
        c.SetColor(0);
        c.SetBoardColor(0);
        c.SetBoardSize(1);
        break;
    }
    case ccPen:
        SetStroke(CanvasStroke, a);
        break;
    case ccBrush:
        if (a.size() == 2) {
            const int k = inum(a[1]);
            CanvasFill.Color = color(a[0]);
            // Script kinds 0 and 1 are mapped to solid and none; other numbers are used directly
            // as the brush kind.
            CanvasFill.Kind = k == 0 ? bkSolid : k == 1 ? bkNone : k;
        }
        break;
    case ccFont:
        if (a.size() == 4) {
            CanvasFont.Family = a[0].trimmed();
            // A size of zero, below zero or unreadable keeps the former one.
            if (num(a[1]) > 0)
                CanvasFont.Size = num(a[1]);
            // Starts empty, so a letter left out switches that style off; "bi" gives bold italic
            // whatever was set before.
            TTextFontStyles st;
            const QString s = a[3].toUpper();
            if (s.contains(u'B')) st |= TTextFontStyle::Bold;
            if (s.contains(u'I')) st |= TTextFontStyle::Italic;
            if (s.contains(u'U')) st |= TTextFontStyle::Underline;
            if (s.contains(u'S')) st |= TTextFontStyle::StrikeOut;
            CanvasFont.Style = st;
            CanvasFontColor = color(a[2]);
        }
        break;
    case ccInPen:
        SetStroke(CanvasInPen, a);
        break;
    case ccOutPen:
        SetStroke(CanvasOutPen, a);
        break;
    case ccLinePen:
        SetStroke(CanvasLinePen, a);
        break;
    case ccRing:
    case ccRing1:
    case ccDegree:
        AddRing(cmd, a);
        break;
    case ccSave:
        SaveCanvas(a);
        break;
    default:
        Draw(cmd, a);
        break;
    }
    // Reached by a known sub-command even when its arguments were refused above.
    FProg.OutputNode(Node, ProgStr);
}

void TProgCanvas::Draw(int Cmd, const QStringList &A)
{
    if (CanvasBitmap.isNull())
        return;
    const int need = kArgCount[Cmd];
    // A negative count is a minimum, so -3 accepts three values or more. The compass has its own
    // test because its sixth value, the angle, is optional. A wrong count draws nothing and gives
    // no warning.
    if (Cmd == ccCompass ? A.size() < 5 : need < 0 ? A.size() < -need : A.size() != need)
        return;
    Canvas c(CanvasBitmap);
    if (!c.painter() || !c.painter()->isActive())
        return;
    // Each command gets a fresh Canvas, so the script's settings are copied into it every time.
    c.Stroke = CanvasStroke;
    c.Fill = CanvasFill;
    c.Font = CanvasFont;
    const float op = CanvasOpacity;
    switch (Cmd) {
    case ccLine:
        c.DrawLine({num(A[0]), num(A[1])}, {num(A[2]), num(A[3])}, op);
        break;
    case ccPolyline:
        c.DrawPath(pathOf(A, false), op);
        break;
    case ccPolygon: {
        const QPainterPath p = pathOf(A, true);
        // Filled first, so that the outline lies on top of the fill; the other closed shapes keep
        // this order.
        c.FillPath(p, op);
        c.DrawPath(p, op);
        break;
    }
    case ccCurve: {
        QPainterPath p({num(A[0]), num(A[1])});
        // The first pair is the start, the next two are the control points and the last is the
        // end.
        p.cubicTo({num(A[2]), num(A[3])}, {num(A[4]), num(A[5])}, {num(A[6]), num(A[7])});
        c.DrawPath(p, op);
        break;
    }
    case ccArc: {
        // Script angles grow clockwise (y down); Qt's grow counter-clockwise.
        const QPointF ctr(num(A[0]), num(A[1]));
        const double rx = num(A[2]), ry = num(A[3]);
        // Centre 100,100 with radii 50 and 30 gives a box at 50,70 of 100 by 60.
        const QRectF r(ctr.x() - rx, ctr.y() - ry, 2 * rx, 2 * ry);
        // Starting at the centre makes arcTo add a line out to the arc, and closing the path
        // completes a pie slice. Start 0 and sweep 90 run from three o'clock down to six.
        QPainterPath p(ctr);
        p.arcTo(r, -num(A[4]), -num(A[5]));
        p.closeSubpath();
        c.FillPath(p, op);
        c.DrawPath(p, op);
        break;
    }
    case ccRect:
        c.FillRect(rectOf(A), 0, 0, op);
        c.DrawRect(rectOf(A), 0, 0, op);
        break;
    case ccEllipse:
        c.FillEllipse(rectOf(A), op);
        c.DrawEllipse(rectOf(A), op);
        break;
    case ccRoundRect: {
        const double rad = num(A[4]);
        c.FillRect(rectOf(A), rad, rad, op);
        c.DrawRect(rectOf(A), rad, rad, op);
        break;
    }
    case ccCompass: {
        TVadCompass &cp = Compass();
        // Without a sixth value the angle is 0, not the one the compass had before.
        const float angle = A.size() >= 6 ? float(num(A[5])) : 0.f;
        cp.SetAngle(angle);
        cp.SetCenterSize(num(A[4]));
        // A picture takes one active painter at a time, so this one ends before c2 opens its own.
        c.painter()->end();
        Canvas c2(CanvasBitmap);
        cp.UpdateCompass(c2, rectOf(A), angle);
        break;
    }
    case ccText: {
        // Changes this Canvas's copy; the script's brush in CanvasFill stays as it was.
        c.Fill.Color = CanvasFontColor;
        // The text is measured in a large box first, then its rectangle is laid around 0,0: 80 by
        // 20 becomes -40,-10 to 40,10.
        const QRectF r = c.MeasureText(QRectF(0, 0, 10000, 10000), A[3], TTextAlign::Leading, TTextAlign::Leading);
        ShowTextRotate(c, QPointF(num(A[0]), num(A[1])), QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()),
                       1, 1, num(A[2]), A[3], op, false);
        break;
    }
    case ccArrow:
        DrawArrow(c, {num(A[0]), num(A[1])}, {num(A[2]), num(A[3])}, num(A[4]), num(A[5]), true, op, &CanvasFill,
                  CanvasStroke);
        break;
    case ccPicture: {
        // Normalised once, so that the permission check and the opening work on the same path.
        const QString file = ProgNormalPath(A[4]);
        if (!QFileInfo(file).isFile())
            break;
        if (!ProgMayRead(file)) {
            FProg.AddProgWarning(A[4]);
            break;
        }
        // The regular file at the name itself: never through a link renamed
        // there since the look, never a pipe.
        QFile f;
        if (!OpenFileNoFollow(file, TTrust::AnyFile).OpenQFile(f))
            break;
        const QImage img = QImageReader(&f).read();
        if (!img.isNull())
            c.DrawBitmap(img, QRectF(img.rect()), rectOf(A), op, false);
        break;
    }
    default:
        break;
    }
}

void TProgCanvas::AddRing(int Cmd, const QStringList &A)
{
    TVadCompass &cp = Compass();
    TVadCompass::TLayerParams p;
    p.InStroke1 = CanvasInPen;
    p.OutStroke1 = CanvasOutPen;
    p.LineStroke1 = CanvasLinePen;
    p.FocusShow1 = false;
    p.FocusColor1 = 0xFFFFFF00;
    try {
        if (Cmd == ccDegree) {
            if (A.size() != 6)
                return;
            // Turns the whole compass, not just this ring; the compass sub-command sets the angle
            // again before it paints.
            cp.SetAngle(num(A[0]));
            p.LayerName1 = p.LayerDoc1 = QStringLiteral("Degree");
            bool ok = false;
            const double size = A[1].trimmed().toDouble(&ok);
            // Unlike num, an unreadable size becomes 30 here, while a written 0 stays 0.
            p.Size1 = ok ? size : 30;
            TVadStroke clear;
            clear.Color = 0;
            TVadStroke black;
            black.Thickness = 1;
            black.Color = 0xFF000000;
            cp.AddLayerDegree(p, 0, num(A[3]), num(A[4]), num(A[5]), 30, clear, black, black, black, clear,
                              QString(), inum(A[2]) == 0 ? TShowIO::ShowIn : TShowIO::ShowOut);
            return;
        }
        // Index of the first text: a plain ring has angle and size before it, the other form also
        // border, position, side and direction. At least one text must follow.
        const int first = Cmd == ccRing ? 2 : 6;
        if (A.size() < first + 1)
            return;
        TShowPosition pos = TShowPosition::Center;
        TShowIO io = TShowIO::ShowOut;
        TShowVH vh = TShowVH::Vert;
        double border = 0;
        if (Cmd == ccRing1) {
            const int at = inum(A[3]), side = inum(A[4]);
            // Must come before the table lookup, whose indexes are these two values.
            if (at < 0 || at > 8 || side < 0 || side > 1)
                return;
            // Position 1 gives 4 on the inside and 6 on the outside, as the two rows run in
            // opposite order.
            pos = TShowPosition(kShowPosIO[side][at]);
            io = side == 0 ? TShowIO::ShowIn : TShowIO::ShowOut;
            vh = inum(A[5]) == 0 ? TShowVH::Horz : TShowVH::Vert;
            border = num(A[2]);
        }
        p.LayerName1 = p.LayerDoc1 = QStringLiteral("Layer");
        p.AngleAdj1 = num(A[0]);
        p.Size1 = num(A[1]);
        const QStringList texts = A.mid(first);
        // Fonts, colours and backgrounds run parallel to the texts: twelve texts need twelve of
        // each, here all alike.
        const QStringList fonts(texts.size(), FontToStr(CanvasFont));
        const QStringList colors(texts.size(), AlphaColorToString(CanvasFontColor));
        const QStringList backs(texts.size(), QStringLiteral("Null"));
        cp.AddLayer(nullptr, p, 0, false, texts, fonts, colors, backs, {}, {}, 0, 0, border, 0, 0, false, pos, io, vh,
                    true, false, 0.6, &CanvasStroke, &CanvasFill, 1.0f);
    } catch (const EVadError &e) {
        // A layer the compass refuses ends as a warning, and the script goes on.
        FProg.AddProgWarning(e.message());
    }
}

void TProgCanvas::SaveCanvas(const QStringList &A)
{
    if (A.isEmpty() || A.size() > 2)
        return;
    // A program running in a thread may not save: it is stopped with an error before a path is
    // looked at.
    if (FProg.IsThread) {
        FProg.SetProgErrorID(13);
        FProg.ProgStop = true;
        return;
    }
    // Compass files may also go to the documents folder: known by the name
    // the file lands at, never by ".cmp" elsewhere in the path.
    const bool isCompass = ProgIsCompassFile(A[0]);
    const TProgTarget file = ProgWriteTarget(A[0], isCompass);
    if (!file.Folder.IsOpen()) {
        FProg.AddProgWarning(A[0]);
        return;
    }
    // The writer replaces the old file as itself; where nothing is saved,
    // the old file does not stand for the picture.
    if (isCompass) {
        TVadCompass &cp = Compass();
        // The second argument names the compass and has no effect when a picture is saved.
        if (A.size() == 2)
            cp.SetCompassName(A[1]);
        try {
            cp.SaveToFile(file.At());
        } catch (const EVadError &) {
            ProgRemoveFileAt(file.Folder, file.Name);
            FProg.AddProgWarning(A[0]);
        }
        return;
    }
    // A missing picture counts as a failed save, so an old file at the target is removed in that
    // case too.
    if (CanvasBitmap.isNull() || !SaveBitmapFile(CanvasBitmap, file.At())) {
        ProgRemoveFileAt(file.Folder, file.Name);
        FProg.AddProgWarning(A[0]);
    }
}

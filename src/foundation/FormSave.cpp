/*
 * Keeps the positions of forms in an XML settings file and works out where a form belongs on the
 * screens now present. LoadPos and SavePos each read the file through loadDoc into a document of
 * their own, so nothing is cached between calls; SavePos then changes one element and writes the
 * document back. The functions at the end touch no file: FormPosPlace asks FormPosFits first and
 * falls back to FormPosCentre on the best screen. Edges are summed in 64 bits, because stored
 * numbers may be of any size.
 */
#include "foundation/FormSave.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramNames.h"
#include "foundation/VadError.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"

#include <algorithm>

namespace {
const QString kRoot = QStringLiteral("Pos");
constexpr int kMinimised = 1;

// Loads the user's own file; false when there is none or it does not read.
bool loadDoc(const TFolder &folder, const QString &name, TVadXMLDocument &doc)
{
    if (KindAt(folder, name) == TPathKind::None)
        return false;
    try {
        doc.LoadSettingsFile(folder, name, NameTrust(TProgramName::WindowPositions));
        return true;
    } catch (const EVadError &) {
        // Drops whatever the failed load left behind, so that the caller never sees half-read
        // content.
        doc.Clear();
        return false;
    }
}
}

TVadFormSave::TVadFormSave() : Name(ProgramFileName(TProgramName::WindowPositions)) {}

TVadFormSave::TVadFormSave(const TFolder &Folder) : TVadFormSave() { FFolder = &Folder; }

// In the initialiser, Name(Name) sets the member from the parameter that hides it. Only the
// address of Folder is kept.
TVadFormSave::TVadFormSave(const TFolder &Folder, const QString &Name) : Name(Name), FFolder(&Folder) {}

// Without a folder of its own, the object asks DocFolder() at each call, not once at construction.
const TFolder &TVadFormSave::Folder() const { return FFolder ? *FFolder : DocFolder(); }

bool TVadFormSave::FileExists() const
{
    return TFolderFile(Folder(), Name, NameTrust(TProgramName::WindowPositions)).IsOpen();
}

bool TVadFormSave::LoadPos(const QString &FormName, TFormPos &Pos, bool Sizeable) const
{
    TVadXMLDocument doc;
    if (!loadDoc(Folder(), Name, doc))
        return false;
    const TVadXMLItem *root = doc.Root();
    const int i = root->Find(FormName);
    if (i < 0)
        return false;
    const TVadXMLItem *item = root->GetItems(i);
    // Overwrites field only when the element has the property, so a missing one leaves the
    // caller's value standing. The result matters only for WindowState below.
    auto take = [item](const char *name, int &field) {
        const QString n = QString::fromLatin1(name);
        if (!item->FindProp(n))
            return false;
        field = item->GetPropInteger(n);
        return true;
    };
    take("Left", Pos.Left);
    take("Top", Pos.Top);
    if (Sizeable) {
        take("Width", Pos.Width);
        take("Height", Pos.Height);
    }
    // Earlier versions kept a minimised window so: it comes back normal.
    if (take("WindowState", Pos.WindowState) && Pos.WindowState == kMinimised)
        Pos.WindowState = 0;
    return true;
}

bool TVadFormSave::SavePos(const QString &FormName, const TFormPos &Pos) const
{
    TVadXMLDocument doc;
    // A file whose root is not ours (an end tag read as the root, say) is
    // started anew, or it would be written back just as broken.
    if (!loadDoc(Folder(), Name, doc) || doc.Root()->Name() != kRoot) {
        doc.Clear();
        // The root needs this name, or the next SavePos would discard the file again.
        doc.Root()->SetName(kRoot);
    }
    TVadXMLItem *root = doc.Root();
    // The same place already stored is not written again.
    if (const int i = root->Find(FormName); i >= 0) {
        const TVadXMLItem *kept = root->GetItems(i);
        // A missing property counts as different, so an incomplete element is rewritten even when
        // its other values match.
        const auto same = [kept](const char *Name, int Value) {
            const QString n = QString::fromLatin1(Name);
            return kept->FindProp(n) && kept->GetPropInteger(n) == Value;
        };
        if (same("Left", Pos.Left) && same("Top", Pos.Top) && same("Width", Pos.Width) &&
            same("Height", Pos.Height) && same("WindowState", Pos.WindowState))
            return true;
    }
    // The old element goes before the new one is added, so that saving does not put a second one
    // beside it.
    root->DelItem(root->FindItem(FormName));
    TVadXMLItem *item = root->Add();
    item->SetName(FormName);
    item->SetPropInteger(QStringLiteral("Left"), Pos.Left);
    item->SetPropInteger(QStringLiteral("Top"), Pos.Top);
    item->SetPropInteger(QStringLiteral("Width"), Pos.Width);
    item->SetPropInteger(QStringLiteral("Height"), Pos.Height);
    item->SetPropInteger(QStringLiteral("WindowState"), Pos.WindowState);
    try {
        doc.SaveToFile(Folder(), Name);
        return true;
    } catch (const EVadError &) {
        return false;
    }
}

namespace {
// The edges of Pos, wide enough for any value a file may hold.
struct TEdges {
    qint64 Left, Top, Right, Bottom;
};

// Right and Bottom are exclusive: Left 10 with Width 100 gives Right 110, the first column
// outside. A negative size counts as 0, so Right never lies before Left.
TEdges edgesOf(const TFormPos &Pos)
{
    return {Pos.Left, Pos.Top, qint64(Pos.Left) + qMax(Pos.Width, 0), qint64(Pos.Top) + qMax(Pos.Height, 0)};
}

bool onScreen(const QList<QRect> &Screens, qint64 X, qint64 Y)
{
    // The far edges are exclusive: a screen at x 0, 1920 wide, holds 0 to 1919, and 1920 belongs
    // to a neighbour on its right.
    for (const QRect &s : Screens)
        if (X >= s.x() && X < qint64(s.x()) + s.width() && Y >= s.y() && Y < qint64(s.y()) + s.height())
            return true;
    return false;
}
} // namespace

bool FormPosFits(const TFormPos &Pos, const QList<QRect> &Screens)
{
    const TEdges e = edgesOf(Pos);
    // A rectangle without area has no cells to judge, so its corner alone decides.
    if (e.Right == e.Left || e.Bottom == e.Top)
        return onScreen(Screens, e.Left, e.Top);
    // The screens' edges cut the rectangle into cells that each lie on a
    // screen or off all of them: each is judged by its top-left corner.
    QList<qint64> xs{e.Left}, ys{e.Top};
    // Only edges strictly inside the rectangle cut it. With screens at x 0 and 1920, each 1920
    // wide, a form from 1800 to 2100 gets the cuts 1800, 1920 and 1920 again; the duplicate merely
    // repeats a test.
    for (const QRect &s : Screens) {
        for (const qint64 x : {qint64(s.x()), qint64(s.x()) + s.width()})
            if (x > e.Left && x < e.Right)
                xs << x;
        for (const qint64 y : {qint64(s.y()), qint64(s.y()) + s.height()})
            if (y > e.Top && y < e.Bottom)
                ys << y;
    }
    for (const qint64 x : xs)
        for (const qint64 y : ys)
            if (!onScreen(Screens, x, y))
                return false;
    return true;
}

QRect FormPosPlace(const TFormPos &Pos, const QList<QRect> &Screens, const QSize &Size)
{
    if (Screens.isEmpty() || FormPosFits(Pos, Screens))
        return QRect(Pos.Left, Pos.Top, Pos.Width, Pos.Height);
    const TEdges e = edgesOf(Pos);
    qsizetype best = 0;
    qint64 bestArea = 0;
    double bestGap = -1;
    for (qsizetype i = 0; i < Screens.size(); ++i) {
        const QRect &s = Screens[i];
        const qint64 sr = qint64(s.x()) + s.width(), sb = qint64(s.y()) + s.height();
        const qint64 w = qMin(e.Right, sr) - qMax(e.Left, qint64(s.x()));
        const qint64 h = qMin(e.Bottom, sb) - qMax(e.Top, qint64(s.y()));
        // Both overlaps must be positive: a screen apart in both directions, say w -50 and h -20,
        // would otherwise count as an area of 1000.
        const qint64 area = w > 0 && h > 0 ? w * h : 0;
        // The distance along one axis, 0 where the ranges meet or overlap: Left 2000 against a
        // screen ending at 1920 gives 80. Squares are compared as doubles because they can outgrow
        // 64 bits.
        const double dx = double(std::max<qint64>({0, s.x() - e.Right, e.Left - sr}));
        const double dy = double(std::max<qint64>({0, s.y() - e.Bottom, e.Top - sb}));
        const double gap = dx * dx + dy * dy;
        // Overlap beats distance: once bestArea is above 0, gaps no longer count. A bestGap of -1
        // means that no screen has been taken yet, and the strict comparisons keep the earlier
        // screen on a tie.
        if (area > bestArea || (bestArea == 0 && area == 0 && (bestGap < 0 || gap < bestGap))) {
            best = i;
            bestArea = area;
            bestGap = gap;
        }
    }
    int left = 0, top = 0;
    FormPosCentre(Screens[best], Size.width(), Size.height(), left, top);
    return QRect(QPoint(left, top), Size);
}

void FormPosCentre(const QRect &Screen, int Width, int Height, int &Left, int &Top)
{
    // The subtraction is done in double, so it cannot overflow. A form larger than the screen
    // sticks out on both sides: 1000 on a width of 800 starts 100 before the screen's left edge.
    Left = Screen.x() + int(RoundHalfEven((double(Screen.width()) - Width) / 2.0));
    Top = Screen.y() + int(RoundHalfEven((double(Screen.height()) - Height) / 2.0));
}

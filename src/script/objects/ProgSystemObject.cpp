// 系統: facts about the program, its folders, scales and platform.
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "script/objects/ProgObject.h"
#include "script/objects/ProgObjectHost.h"
#include "script/runner/Prog.h"
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSysInfo>
#include <QtCore/QVersionNumber>

namespace {

// The values are positions in SystemPropStr, because ProgMatchObject hands back n.Prop as an index
// into that list. The order here must therefore follow the list's order. Two blocks take several
// positions: addresses 9 to 13 and the 54 entries 14 to 67.
enum : int {
    spVersion = 0, spModule, spModuleID, spSysPath, spTempFolder, spDocFolder, spTicks, spPrintBlack, spTitle,
    spAddress0, spAddress4 = spAddress0 + 4,
    spWarnFirst, spWarnLast = spWarnFirst + 53,
    spHtmlHead, spCopyFirst, spCopyLast, spLargeFont, spFontScale, spScreenScale, spPrintScale, spMpScale,
    spHtmlScale, spImagePath, spOnline, spPlatform, spPlatformVer1, spPlatformVer2, spPlatformVer3, spWidth,
    spHeight, spUniqueName, spShareFolder,
};
// Stops the build when an entry is added or removed without care: the first check guards the two
// blocks, the second the end of the list.
static_assert(spHtmlHead == 68 && spShareFolder == 86);

TProgValue sysText(const QString &s) { return TProgValue::FromText(s); }
TProgValue sysNum(qint64 v) { return TProgValue::FromInt(v); }

// Width or height: the active window's (integer), else the screen's (real).
TProgValue windowSide(TVadProg &P, bool Height)
{
    // Width and height share one query, so both sides come from the same window. Without an active
    // window, or on a worker thread, the screen's size answers instead.
    TProgObjectHost &h = ProgObjectHost(P);
    int w = 0, ht = 0;
    // A run on a worker thread never asks the widgets.
    if (!P.IsThread && h.ActiveWindowSize(w, ht))
        return sysNum(Height ? ht : w);
    const QSizeF s = h.ScreenSize();
    return TProgValue::FromFloat(Height ? s.height() : s.width());
}

// Part 0 is the major and 1 the minor number; Part 2 is 0 whatever the system reports. A segment
// that the version text lacks also reads 0, so "22.04" gives 22, 4, 0 and "11" gives 11, 0, 0.
int platformVersion(int Part)
{
    const QVersionNumber v = QVersionNumber::fromString(QSysInfo::productVersion());
    return Part < 2 ? v.segmentAt(Part) : 0;
}

} // namespace

// Returns false only when the name does not match, leaving Value alone. Once it matches, a value
// is set on each path, even for entries that have nothing to report.
bool ProgSystemObject(TVadProg &P, const QString &AccStr, TProgValue &Value)
{
    TProgObjectName n;
    if (!ProgMatchObject(P, AccStr, owSystem, SystemPropStr, ofNoString, n))
        return false;
    TProgObjectHost &h = ProgObjectHost(P);
    const int p = n.Prop;
    // The offset within the block picks the address line: position 11 reads MpAddress[2].
    if (p >= spAddress0 && p <= spAddress4) {
        Value = sysText(h.SysOptions().MpAddress[size_t(p - spAddress0)]);
        return true;
    }
    if (p >= spWarnFirst && p <= spWarnLast) {
        // Settings of printed books that this edition does not keep.
        P.AddProgWarning(AccStr);
        Value = sysText(QString());
        return true;
    }
    switch (p) {
    case spVersion: Value = sysText(h.ProgramVersion()); break;
    case spModule: Value = sysNum(h.NowDidIriz()); break;
    case spModuleID: Value = sysText(h.DidIrizID(h.NowDidIriz())); break;
    case spSysPath: Value = sysText(SysPath); break;
    case spTempFolder: Value = sysText(TempFolder().Shown().Words()); break;
    case spDocFolder: Value = sysText(DocFolder().Shown().Words()); break;
    case spTicks: {
        // Monotonic milliseconds; on Linux counted from the system's start.
        QElapsedTimer t;
        t.start();
        Value = sysNum(t.msecsSinceReference());
        break;
    }
    case spPrintBlack: Value = TProgValue::FromBool(h.SysOptions().PrintColorMode == 2); break;
    case spTitle: Value = sysText(h.SysOptions().MpTitle); break;
    case spHtmlHead: Value = sysText(QString()); break;
    case spCopyFirst: Value = sysNum(ProgCopyrightFirstYear); break;
    case spCopyLast: Value = sysNum(QDate::currentDate().year()); break;
    // Only exactly 120 dpi counts as the large font; other densities read 0.
    case spLargeFont: Value = sysNum(h.ScreenDpiX() == 120 ? 1 : 0); break;
    case spFontScale: Value = TProgValue::FromFloat(h.ScreenDpiX() / 96); break;
    case spScreenScale:
    case spPrintScale: Value = TProgValue::FromFloat(RetinaScale); break;
    case spMpScale: Value = TProgValue::FromFloat(h.SysOptions().MpFontScale); break;
    case spHtmlScale: Value = TProgValue::FromFloat(h.SysOptions().HtmlViewScale); break;
    case spImagePath: Value = sysText(ImagePath); break;
    case spOnline: Value = sysNum(h.IsOnline() ? 1 : 0); break;
    case spPlatform: Value = sysText(QSysInfo::productType()); break;
    case spPlatformVer1: Value = sysNum(platformVersion(0)); break;
    case spPlatformVer2: Value = sysNum(platformVersion(1)); break;
    case spPlatformVer3: Value = sysNum(platformVersion(2)); break;
    case spWidth: Value = windowSide(P, false); break;
    case spHeight: Value = windowSide(P, true); break;
    case spUniqueName:
        // Local time down to the millisecond: at 14:07:09.042 the text ends in _140709042.
        Value = sysText(QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_HHmmsszzz")));
        break;
    case spShareFolder: Value = sysText(TempFolder().Shown().Words()); break;
    // A list position without a case still counts as taken and reads 0.
    default: Value = sysNum(0); break;
    }
    return true;
}

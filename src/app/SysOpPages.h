#pragma once
// The page texts of the options screen: the fixed pages (SysOpPageTexts) joined
// into descriptor texts, and the long regular pages built from the vocabulary.
#include <QtCore/QString>
#include <QtGui/QRgb>

namespace SysOpPages {
QString SysOpStr();
QString BgOpStr();
QString GvOpStr();
QString CMDJOpStr();
QString CMDJOpSectStr();
// The page a chart module opens (1 BaZi, 3 Zi Wei, 6 naming, 2 Qi Men, 4 date
// selection, 5, 11, 12, 15, 16 divination, 8, 9, 10, 20, 21 house); empty when none.
QString ModulePage(int DidIrizNo);

QString GvItemShowPosStr();
QString TenStarShowOpStr();
QString GodShowOpStr();
QString ShowStarOpStr(const QString &Prefix);
QString ShowBorshyhOpStr();
QString ShowJCOpStr();
QString ShowSCOpStr();
QString ShowMiscStarOpStr();
QString ShowFlowStarOpStr(const QString &Prefix);
QString Change4OpStr();
QString ProDataDGStr();
QString ProDataIDStr();
QString TKTUOpStr(const QString &Prefix);
QString GoodBad81Str();
QString Star99DocOpStr();

// The nested page a row key opens: its text, module, list colour and whether
// the rows are large. False when the key opens none. Keys "ProDataDG.n" and
// "ProDataID.n" also set the brightness branch and level.
struct TNestedPage {
    QString Text;
    int Module = 0;
    QRgb Color = 0xFFFFFF00;
    bool Large = false;
};
bool NestedPage(const QString &Key, TNestedPage &Page);
} // namespace SysOpPages

// The option-set texts of the system options.
#include "foundation/ConstsFolders.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramNames.h"
#include "core/SoftSysOp.h"

#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"

#include <QtCore/QFileInfo>

namespace {

// The name stored in set n's system option file; empty when the file or the
// key is missing or the file cannot be read or is not the user's own.
QString storedSectName(int n, bool &Found)
{
    Found = false;
    const QString file = NameOfPath(TSysOp::SysOpSectPathFile(n));
    if (KindAt(DocFolder(), file) == TPathKind::None)
        return {};
    try {
        TVadXMLDocument doc;
        doc.LoadSettingsFile(DocFolder(), file, NameTrust(TProgramName::SysOpSet));
        const int i = doc.Root()->Find(QStringLiteral("MpOpSectName"));
        if (i < 0)
            return {};
        Found = true;
        return doc.Root()->GetItems(i)->GetProp(QStringLiteral("Data"));
    } catch (const EVadError &) {
        return {}; // an unreadable file lists under the default name
    }
}

// Name in the interface's script.
QString inScript(const QString &Name) { return VadLang ? VadLang->ConvertC2C(Name, false) : Name; }

// Whether Name is set N's default name in one of the interface languages, in
// either script (a set named while the interface was another).
bool isDefaultSectName(const QString &Name, int N)
{
    const QString here = inScript(Name);
    if (here == VadFormat(Translate(QStringLiteral("MpOpSect")), {N}))
        return true;
    if (!VadLang)
        return false;
    const QString key = QStringLiteral("MpOpSect=");
    for (const QString &code : LangIDStr)
        for (const QString &line : VadLang->LangLines(code))
            if (line.startsWith(key) && inScript(VadFormat(line.mid(key.size()), {N})) == here)
                return true;
    return false;
}

} // namespace

QString TSysOp::MpOpSectShow() const
{
    // A set under a default name shows this interface's default whole: its
    // first two characters ("參數") would drop the number that tells the sets
    // apart. A name of the user's own shows its start, in the interface's script.
    const int n = MpOpSectSrn + 1;
    const QString name = isDefaultSectName(MpOpSectName, n)
                             ? VadFormat(Translate(QStringLiteral("MpOpSect")), {n})
                             : inScript(UCS4LeftStr(MpOpSectName, 2));
    return VadFormat(QStringLiteral("#%d:%s"), {n, name});
}

QStringList TSysOp::MpOpSectItemAry() const
{
    QStringList r;
    for (int n = 0; n < 6; ++n) {
        bool found = false;
        QString name = storedSectName(n, found);
        if (!found)
            name = VadFormat(Translate(QStringLiteral("MpOpSect")), {n + 1});
        QString item = VadFormat(QStringLiteral("#%d:%s"), {n + 1, name});
        if (n == MpOpSectSrn)
            item += QStringLiteral(" ") + Translate(QStringLiteral("NowOp"));
        r << item;
    }
    return r;
}

std::array<bool, 6> TSysOp::MpOpSectItemSel() const
{
    return {};
}

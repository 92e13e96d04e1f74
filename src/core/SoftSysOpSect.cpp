// The option-set texts of the system options.
#include "foundation/ConstsFolders.h"
#include "foundation/SharedFolder.h"
#include "core/SoftSysOp.h"

#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"

#include <QtCore/QFileInfo>

namespace {

// The name stored in set n's system option file; empty when the file or the
// key is missing or the file cannot be read.
QString storedSectName(int n, bool &Found)
{
    Found = false;
    const QString file = NameOfPath(TSysOp::SysOpSectPathFile(n));
    if (KindAt(DocFolder(), file) == TPathKind::None)
        return {};
    try {
        TVadXMLDocument doc;
        doc.LoadSettingsFile(DocFolder(), file);
        const int i = doc.Root()->Find(QStringLiteral("MpOpSectName"));
        if (i < 0)
            return {};
        Found = true;
        return doc.Root()->GetItems(i)->GetProp(QStringLiteral("Data"));
    } catch (const EVadError &) {
        return {}; // an unreadable file lists under the default name
    }
}

} // namespace

QString TSysOp::MpOpSectShow() const
{
    // A set under its default name shows it whole: its first two characters
    // ("參數") would drop the number that tells the sets apart.
    const bool byDefault = MpOpSectName == VadFormat(Translate(QStringLiteral("MpOpSect")), {MpOpSectSrn + 1});
    return VadFormat(QStringLiteral("#%d:%s"),
                     {MpOpSectSrn + 1, byDefault ? MpOpSectName : UCS4LeftStr(MpOpSectName, 2)});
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

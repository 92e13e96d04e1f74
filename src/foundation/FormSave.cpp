#include "foundation/FormSave.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "foundation/ProgramNames.h"
#include "foundation/VadError.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"

namespace {
const QString kRoot = QStringLiteral("Pos");

// Loads the user's own file; false when there is none or it does not read.
bool loadDoc(const TFolder &folder, const QString &name, TVadXMLDocument &doc)
{
    if (KindAt(folder, name) == TPathKind::None)
        return false;
    try {
        doc.LoadSettingsFile(folder, name, NameTrust(TProgramName::WindowPositions));
        return true;
    } catch (const EVadError &) {
        doc.Clear();
        return false;
    }
}
}

TVadFormSave::TVadFormSave() : Name(ProgramFileName(TProgramName::WindowPositions)) {}

TVadFormSave::TVadFormSave(const TFolder &Folder) : TVadFormSave() { FFolder = &Folder; }

TVadFormSave::TVadFormSave(const TFolder &Folder, const QString &Name) : Name(Name), FFolder(&Folder) {}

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
    auto take = [item](const char *name, int &field) {
        const QString n = QString::fromLatin1(name);
        if (item->FindProp(n))
            field = item->GetPropInteger(n);
    };
    take("Left", Pos.Left);
    take("Top", Pos.Top);
    if (Sizeable) {
        take("Width", Pos.Width);
        take("Height", Pos.Height);
    }
    take("WindowState", Pos.WindowState);
    return true;
}

bool TVadFormSave::SavePos(const QString &FormName, const TFormPos &Pos) const
{
    TVadXMLDocument doc;
    // A file whose root is not ours (an end tag read as the root, say) is
    // started anew, or it would be written back just as broken.
    if (!loadDoc(Folder(), Name, doc) || doc.Root()->Name() != kRoot) {
        doc.Clear();
        doc.Root()->SetName(kRoot);
    }
    TVadXMLItem *root = doc.Root();
    // The same place already stored is not written again.
    if (const int i = root->Find(FormName); i >= 0) {
        const TVadXMLItem *kept = root->GetItems(i);
        const auto same = [kept](const char *Name, int Value) {
            const QString n = QString::fromLatin1(Name);
            return kept->FindProp(n) && kept->GetPropInteger(n) == Value;
        };
        if (same("Left", Pos.Left) && same("Top", Pos.Top) && same("Width", Pos.Width) &&
            same("Height", Pos.Height) && same("WindowState", Pos.WindowState))
            return true;
    }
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

bool FormPosFits(const TFormPos &Pos, int ScreenWidth, int ScreenHeight)
{
    return Pos.Left >= 0 && Pos.Top >= 0 && qint64(Pos.Left) + Pos.Width <= ScreenWidth &&
           qint64(Pos.Top) + Pos.Height <= ScreenHeight;
}

void FormPosCentre(int ScreenWidth, int ScreenHeight, int Width, int Height, int &Left, int &Top)
{
    Left = int(RoundHalfEven((double(ScreenWidth) - Width) / 2.0));
    Top = int(RoundHalfEven((double(ScreenHeight) - Height) / 2.0));
}

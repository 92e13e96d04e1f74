// The script document: loading from a file or text (XML or the indented
// plain-text form), saving as text or file.
#include "script/runner/Prog.h"
#include "foundation/Consts.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/Func.h"
#include "foundation/FuncBas.h"
#include "foundation/Lang.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadError.h"
#include "script/runner/ProgFilePolicy.h"
#include <QtCore/QFileInfo>

#include <cerrno>

namespace {

bool isIndent(QChar c) { return c == u'\t' || c == u' ' || c == QChar(0x00A0); }

// The count serves directly as nesting level: a tab, a space and a no-break space are one level
// each, so a tab followed by a space means level 2.
qsizetype indentOf(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && isIndent(line[n]))
        ++n;
    return n;
}

// Replaces the document by one read with Load; a failed read leaves it as it was.
template <typename F>
void replaceDocument(TVadXMLDocument &doc, F load)
{
    TVadXMLDocument fresh;
    load(fresh);
    doc.Clear();
    doc.Root()->Assign(fresh.Root());
}

bool confirmOverwrite(TVadProg &P, const QString &Question)
{
    // A handler registered on this runner takes precedence over the host.
    return P.InputHandler ? P.InputHandler->ConfirmOverwrite(P, Question) : P.Host().ConfirmOverwrite(Question);
}

} // namespace

int TVadProg::GetProgCmd(const QString &Str)
{
    // A bare keyword with its colon is enough. Leading blanks make the test fail, so callers strip
    // the indent first. The result is the index in ProgCmdStr, which matches TProgCmd.
    if (Str.size() <= 2 || Str[2] != u':')
        return -1;
    const QStringView head = QStringView(Str).left(2);
    const QStringList &cmds = ProgCmdStr.list();
    for (int i = 0; i < cmds.size(); ++i)
        if (!cmds[i].isEmpty() && head == cmds[i])
            return i;
    return -1;
}

void TVadProg::LeaveInput()
{
    // Must run before the tree is replaced, because InputNode points into it. The abandoned run
    // does not pass through ProgRunEnd, so it writes no page.
    if (!InputNode)
        return;
    // A suspended run cannot resume in another document.
    InputNode = nullptr;
    ProgStop = true;
    if (InputHandler)
        InputHandler->HideInput(*this);
    else
        Host().HideInput(*this);
}

// An empty LoadError_ means no failure, hence the "?" when no reason is given.
void TVadProg::LoadFailed(const QString &Why)
{
    // The document stays as it was; the next run reports the failure instead of running it.
    LoadError_ = Why.isEmpty() ? QStringLiteral("?") : Why;
}

bool TVadProg::LoadFromFile(const QString &FileName, bool ClearVar)
{
    // A script is the program's own file: one another user wrote or may
    // replace is not run (nor one that is no regular file).
    TFolderFile file = FileName.isEmpty() ? TFolderFile() : OpenFileNoFollow(FileName, TTrust::ProgramFile);
    // A file that is there but could not be opened becomes a load that throws its reason, so
    // loadDocument records it like other failures. A missing file goes on below as a closed one:
    // the result is false, but no error is recorded and PathFile keeps its value.
    if (!FileName.isEmpty() && !file.IsOpen() && file.Result() != TNameRead::Missing) {
        const QString why = file.WhyLeft(ShownPath(FileName).Words());
        return loadDocument(FileName, ClearVar, [&why](TVadXMLDocument &) { throw EVadFileError(why); });
    }
    return LoadFromFile(FileName, file, ClearVar);
}

bool TVadProg::LoadFromFile(const QString &FileName, TFolderFile &File, bool ClearVar)
{
    return loadDocument(File.IsOpen() ? FileName : QString(), ClearVar, [&](TVadXMLDocument &d) {
        QByteArray bytes;
        if (!File.ReadAll(bytes, ProgReadMaxBytes))
            throw EVadFileError(FileErrorWords(TFileStep::Read, FileName, SystemErrorWords(errno)));
        d.LoadFromBytes(bytes);
    });
}

bool TVadProg::loadDocument(const QString &FileName, bool ClearVar, const std::function<void(TVadXMLDocument &)> &Load)
{
    LeaveInput();
    LoadError_.clear();
    bool ok = false;
    if (!FileName.isEmpty()) {
        // Set before reading, so PathFile names the requested script even when the load fails.
        PathFile = FileName;
        try {
            TVadXMLDocument fresh;
            Load(fresh);
            // A file that gives no command at all is no script (garbage, a cut XML text).
            if (fresh.Root()->HasChildren()) {
                // The old tree is dropped only once the new one is read and known to hold nodes.
                ProgXML.Clear();
                ProgXML.Root()->Assign(fresh.Root());
                ok = true;
            } else {
                LoadFailed(FileName);
            }
        } catch (const EVadError &e) {
            LoadFailed(e.message());
        } catch (const std::bad_alloc &) {
            LoadFailed(FileName);
        }
    }
    // Done whether or not the load succeeded. SetPathVar has to follow, or clearing would remove
    // what it stores.
    if (ClearVar)
        ProgClearVar();
    SetPathVar();
    return ok;
}

void TVadProg::LoadFromText(const QString &Str)
{
    LeaveInput();
    LoadError_.clear();
    // The very start of the text selects the form: a keyword with its colon means plain text,
    // anything else, even an indented command, goes to the XML reader. PathFile and the variables
    // are kept in both cases.
    if (GetProgCmd(Str) < 0) {
        try {
            replaceDocument(ProgXML, [&](TVadXMLDocument &d) { d.LoadFromString(Str); });
        } catch (const EVadError &e) {
            LoadFailed(e.message());
        } catch (const std::bad_alloc &) {
            LoadFailed(QStringLiteral("out of memory"));
        }
        SetPathVar();
        return;
    }
    QString text = Str;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');
    ProgXML.Clear();
    ProgXML.Root()->SetName(QStringLiteral("Prog"));
    ProgXML.Root()->SetText(QString());
    TVadXMLItem *cur = nullptr;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString &line = lines[i];
        const qsizetype n = indentOf(line);
        const QString rest = line.mid(n);
        const int cmd = GetProgCmd(rest);
        if (cmd >= 0) {
            // The deepest level accepted is ProgMaxNodeDepth - 1. Beyond it the whole document is
            // dropped, and the error gives the line number counted from 1 with the first 80
            // characters of the command.
            if (n >= ProgMaxNodeDepth) {
                ProgXML.Clear();
                LoadError_ = QStringLiteral("%1: %2").arg(i + 1).arg(rest.left(80));
                break;
            }
            TVadXMLItem *parent = ProgXML.Root();
            if (cur) {
                // With cur at level 2, indent 3 makes a child, 2 a sibling, and 1 climbs to the
                // nearest ancestor above level 1. Indent 4 stops the reading; the nodes built so
                // far stay and no error is set. cur is null only for the first command, which goes
                // under the root.
                const int L = cur->Level();
                if (n == L + 1)
                    parent = cur;
                else if (n == L)
                    parent = cur->Parent();
                else if (n > L + 1)
                    break; // a jump of two levels ends the document here
                else {
                    parent = cur->Parent();
                    while (parent && parent->Level() >= n)
                        parent = parent->Parent();
                    if (!parent)
                        parent = ProgXML.Root();
                }
            }
            TVadXMLItem *node = parent->Add();
            node->SetName(QStringLiteral("Item"));
            node->SetProp(QStringLiteral("Prog"), XMLToStr(rest, true));
            // SaveToText relies on Type 1 to recognise a caption.
            node->SetPropInteger(QStringLiteral("Type"), cmd == pcCaption ? 1 : 0);
            node->SetPropInteger(QStringLiteral("Check"), 2);
            cur = node;
            ++i;
            continue;
        }
        if (!cur) {
            ++i;
            continue;
        }
        // The first text line loses its indent, the following ones keep theirs. A line that begins
        // with a keyword and colon after its indent ends the text, whatever was meant by it.
        QStringList doc{rest};
        qsizetype j = i + 1;
        while (j < lines.size() && GetProgCmd(lines[j].mid(indentOf(lines[j]))) < 0)
            doc.append(lines[j++]);
        // A trailing line break of the text is no line of its own.
        if (j == lines.size() && doc.size() > 1 && doc.last().isEmpty())
            doc.removeLast();
        cur->SetProp(QStringLiteral("Doc"), XMLToStr(doc.join(QStringLiteral("\r\n")), true));
        // j stands at the next command or at the end, so no text line is read twice.
        i = j;
    }
    SetPathVar();
}

QString TVadProg::SaveToText() const
{
    QString out;
    const QString caption = ProgCmdStr[pcCaption] + u':';
    std::function<void(const TVadXMLItem *)> walk = [&](const TVadXMLItem *node) {
        for (int i = 0; i < node->GetCount(); ++i) {
            const TVadXMLItem *it = node->GetItems(i);
            if (it->FindProp(QStringLiteral("Prog"))) {
                const QString prog = it->GetProp(QStringLiteral("Prog"));
                // One space per level, which indentOf counts back into the same level on loading.
                out += QString(it->Level(), u' ');
                // A caption may be stored without its keyword. It is added here, since
                // LoadFromText would otherwise take the line as text of the command before it.
                if (it->GetPropInteger(QStringLiteral("Type")) == 1 && GetProgCmd(prog) < 0)
                    out += caption;
                out += StrToXML(prog) + QStringLiteral("\r\n");
                const QString doc = it->GetProp(QStringLiteral("Doc"));
                if (!doc.isEmpty())
                    out += doc + QStringLiteral("\r\n");
            }
            // Children are visited even when the node itself has no Prog and wrote nothing.
            walk(it);
        }
    };
    walk(ProgXML.Root());
    return out;
}

bool TVadProg::SaveToFile(const QString &FileName, bool IsZip)
{
    // Without a name the script goes back to PathFile. Saving under another name does not change
    // PathFile.
    const QString name = FileName.isEmpty() ? PathFile : FileName;
    if (name.isEmpty())
        return false;
    if (QFileInfo::exists(name)
        && !confirmOverwrite(*this, Translate(QStringLiteral("OverWriteFile")).replace(QStringLiteral("%s"), name)))
        return false;
    ProgXML.SaveToFile(name, IsZip);
    return true;
}

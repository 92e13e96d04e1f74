// Output text: node output with optional labels, macro expansion, embedded-
// script blocks, the default variables and the commands 內文, 文檔 and the text
// kinds of 存檔.
#include "script/runner/Prog.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "script/runner/ProgFilePolicy.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <vector>

namespace {
// Every "%s" of the translated text receives the argument; a "%s" inside the argument itself is
// not expanded again.
QString fmt(const char *key, const QString &arg)
{
    return Translate(QLatin1String(key)).replace(QStringLiteral("%s"), arg);
}
} // namespace

// Evaluates the node's text and returns it, but writes any debug label straight into DocResult. A
// caller that sends the returned text elsewhere, as DoSaveCmd does, therefore still leaves the
// label in the output. The label goes in before the macros run, so it precedes whatever they
// produce.
QString TVadProg::GetDoc(TVadXMLItem *Node1, int Type1, const QString &ProgStr)
{
    if (Host().ShowProg()) {
        if (Type1 == 0) {
            if (Host().ShowProgLabel() && !NodeInfo(Node1).Doc.isEmpty())
                DocResult += fmt("ShowProgCaption", ProgStr);
        } else if (Type1 == 1) {
            DocResult += fmt("ShowProgIf", ProgStr);
        } else if (Type1 == 2) {
            DocResult += fmt("ShowProgElse", GetProgText(GetProg(Node1->Parent()), false));
        }
    }
    const QString doc = NodeInfo(Node1).Doc;
    const QString r = doc.isEmpty() ? QString() : RunScript(ProgMicro(doc));
    // ProgError may also have been set before this call; any pending error is marked on this node.
    if (ProgError.ID != 0)
        SetNodeError(Node1, ProgError.ID);
    return r;
}

// The text is added whole or not at all: a total equal to ProgMaxDocSize still fits, one character
// more raises error 12 and drops the new text. Labels written by GetDoc are already in DocResult
// and count towards the total.
void TVadProg::AddDoc(TVadXMLItem *Node1, int Type1, const QString &ProgStr)
{
    const QString doc = GetDoc(Node1, Type1, ProgStr);
    if (DocResult.size() + doc.size() > ProgMaxDocSize) {
        SetProgError(12, QStringLiteral("%1 > %2").arg(DocResult.size() + doc.size()).arg(ProgMaxDocSize));
        SetNodeError(Node1, 12);
        return;
    }
    DocResult += doc;
}

// Replaces each "#{...}#" by the value Parse gives for its inside. The closing "#" is used up with
// its macro, so neighbours need their own marks: in "#{a}##{b}#" both are evaluated, while in
// "#{a}#{b}#" only a is, unless its value ends in "#".
QString TVadProg::ProgMicro(const QString &TextStr)
{
    if (!TextStr.contains(u'#'))
        return TextStr;
    // One pass from the left: the innermost "#{...}#" that closes first is
    // evaluated and its value read again in place of it, as if the text were
    // rescanned from its start after each substitution, but in linear time.
    QString out;
    std::vector<qsizetype> opens; // positions of "#{" in out, innermost last
    struct TPiece { QString Text; qsizetype Pos; };
    // A stack of texts still to be read. A value is pushed on top, so it is read before the
    // remainder of the text that held its macro.
    std::vector<TPiece> in{{TextStr, 0}};
    // Characters not yet read in all pieces; out.size() + pending is thus the full length of the
    // text at that moment.
    qsizetype pending = TextStr.size();
    int count = 0;
    // Copies the unread remainders unexpanded, top piece first because that one comes earliest in
    // the text, and empties the stack.
    auto rest = [&] {
        for (auto k = in.rbegin(); k != in.rend(); ++k)
            out += QStringView(k->Text).mid(k->Pos);
        in.clear();
    };
    while (!in.empty()) {
        TPiece &top = in.back();
        if (top.Pos >= top.Text.size()) {
            in.pop_back();
            continue;
        }
        out += top.Text[top.Pos++];
        --pending;
        const qsizetype n = out.size();
        if (n < 2)
            continue;
        if (out[n - 2] == u'#' && out[n - 1] == u'{') {
            opens.push_back(n - 2);
            continue;
        }
        if (out[n - 2] != u'}' || out[n - 1] != u'#')
            continue;
        if (opens.empty()) {
            rest(); // a "}#" with no "#{" before it ends the expansion
            break;
        }
        const qsizetype b = opens.back();
        opens.pop_back();
        // Checked before Parse, so the macro that passes a limit stays in the text as written.
        // Without the count, a macro whose value contains the same macro would never end.
        if (++count > ProgMaxMacroSubst || out.size() + pending > ProgMaxMacroSize) {
            SetProgError(12, out.mid(b, 80));
            rest();
            break;
        }
        // For "a#{x}#b" the mark closes at n = 6 with b = 1, so mid(3, 1) passes "x"; out is then
        // cut back to "a" and the value is read before "b". Outer positions in opens lie below b
        // and stay valid after the cut.
        const QString v = Parse(out.mid(b + 2, n - 2 - b - 2)).toText();
        out.truncate(b);
        if (!v.isEmpty()) {
            pending += v.size();
            in.push_back({v, 0});
        }
    }
    return out;
}

QString TVadProg::RunScript(const QString &TextStr)
{
    // No evaluator exists for embedded "<%" blocks: such a text outputs nothing.
    return TextStr.contains(QStringLiteral("<%")) ? QString() : TextStr;
}

void TVadProg::SetDocRefMsgVar(bool Set1)
{
    if (Set1)
        ProgSetVar(Translate(QStringLiteral("DocRefMsg")));
    else
        ProgDelVar(Translate(QStringLiteral("_DocRefMsg")));
}

QString TVadProg::PathName() const
{
    return QFileInfo(PathFile).absolutePath() + u'/';
}

// Sets the script's folder and its picture folder as variables, both empty while the script has no
// file. For "x.y.htm" the picture folder is "x.y.img/" beside it.
void TVadProg::SetPathVar()
{
    QString dir, img;
    if (!PathFile.isEmpty()) {
        dir = PathName();
        const QString base = QFileInfo(PathFile).completeBaseName();
        img = dir + base + QStringLiteral(".img/");
        if (!QDir(img).exists() && !ProgPath.isEmpty() && img.startsWith(ProgPath)) {
            // With ProgPath "/p/" and img "/p/cn/a/x.img/", cut is 6 and leaves "a/x.img/", tried
            // under "/p/tw/" and then "/p/cn/". When neither exists, img keeps the first path.
            const qsizetype cut = ProgPath.size() + 3; // root + two-letter language folder + separator
            for (const char *lang : {"tw", "cn"}) {
                const QString alt = ProgPath + QLatin1String(lang) + u'/' + img.mid(cut);
                if (QDir(alt).exists()) {
                    img = alt;
                    break;
                }
            }
        }
    }
    // Stored directly: a path with "'" would break an assignment text.
    ProgSetVarValue(ProgDefVarStr[0], TProgValue::FromText(dir));
    ProgSetVarValue(ProgDefVarStr[1], TProgValue::FromText(img));
}

// Empty lines are dropped, so "a\r\n\r\nb" gives ['a','b'] and an empty text gives [].
QString TVadProg::StrToProgAry(const QString &Str)
{
    QString s = Str;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList items;
    for (const QString &l : s.split(u'\n'))
        if (!l.isEmpty())
            items.append(u'\'' + l + u'\'');
    return u'[' + items.join(u',') + u']';
}

void TVadProg::DoTextCmd(TVadXMLItem *NowNode, const QString &ProgStr)
{
    int id = -1;
    QStringList args;
    AccCommand(ProgDocStr.list(), ProgStr, id, args, false);
    if (id < 0)
        return;
    // The node's own text joins DocResult first, so it is part of what the command then stores,
    // clears or compacts. An unknown command has returned before this and outputs nothing.
    AddDoc(NowNode, 0, ProgStr);
    switch (id) {
    case 0: // 存入
    case 2: // 變數
        if (args.size() != 1)
            return;
        ProgSetVarValue(args[0], TProgValue::FromText(DocResult));
        if (id == 0)
            DocResult.clear();
        return;
    case 1:
        DocResult.clear();
        return;
    case 3:
    case 4: {
        QString s = DocResult;
        SbDelSpace(s);
        // Line breaks must go before the replacements below, which only find a comma directly
        // followed by its bracket. With id 4, "{a:[1,2,],};" becomes "{a:[1,2]}".
        s.remove(QStringLiteral("\r\n"));
        if (id == 4) {
            s.replace(QStringLiteral(",}"), QStringLiteral("}"));
            s.replace(QStringLiteral(",]"), QStringLiteral("]"));
            s.replace(QStringLiteral("};"), QStringLiteral("}"));
        }
        DocResult = s;
        return;
    }
    }
}

// Without "=", or with it in first place, the whole argument is a file name and its lines go to
// the output. Otherwise the right side is an expression giving the file name, and the lines become
// an array assigned to the left side. The node's own text follows in both cases.
void TVadProg::DoDocCmd(TVadXMLItem *NowNode, const QString &ProgStr)
{
    const qsizetype eq = ProgStr.indexOf(u'=');
    const QString notFound = QStringLiteral("<p>") + fmt("NotFound", ProgStr) + QStringLiteral("</p>");
    if (eq <= 0) {
        if (ProgMayRead(ProgStr)) {
            QString t = ProgReadText(ProgNormalPath(ProgStr));
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QStringList lines = t.split(u'\n');
            // A final line break leaves an empty last item; removing it makes "a\nb\n" two lines,
            // and an empty file none.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            for (const QString &l : lines)
                DocResult += l + QStringLiteral("\r\n");
        } else {
            DocResult += notFound;
        }
    } else {
        const QString file = Parse(ProgStr.mid(eq + 1)).toText();
        if (ProgMayRead(file)) {
            QString t = ProgReadText(ProgNormalPath(file));
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QStringList lines = t.split(u'\n');
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            if (!ProgSetVar(ProgStr.left(eq + 1) + ListToProgAry(lines)))
                SetNodeError(NowNode, 3);
        } else {
            DocResult += QStringLiteral("<p>") + fmt("NotFound", file) + QStringLiteral("</p>");
        }
    }
    AddDoc(NowNode, 0, ProgStr);
}

// Handled turns false only for id 2, which the caller must pass on. A wrong number of arguments
// ends the command without writing, yet still counts as handled.
void TVadProg::DoSaveCmd(TVadXMLItem *NowNode, const QString &ProgStr, bool &Handled)
{
    int id = -1;
    QStringList args;
    AccCommand(ProgSaveStr.list(), ProgStr, id, args, true);
    Handled = true;
    if (id == 0 || id == 1) {
        QString text, file;
        if (id == 0 && args.size() == 2) {
            text = args[0];
            file = args[1];
        } else if (id == 1 && args.size() == 1) {
            text = GetDoc(NowNode, 0, ProgStr);
            file = args[0];
        } else {
            return;
        }
        if (!ProgWriteText16(file, text))
            AddProgWarning(file);
        return;
    }
    if (id == 2) {
        Handled = false; // the birth record: its handler
        return;
    }
    if (ProgStr.contains(u'=')) {
        // Any other kind writes the script document to its own file.
        if (!ProgMayWrite(PathFile)) {
            AddProgWarning(PathFile);
            return;
        }
        SaveToFile(QString(), false);
    }
}

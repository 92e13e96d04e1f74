/*
 * Turns the lines of a page into one flat list of tags and text runs, in page order and without
 * nesting. Execute gathers characters in Tag or Text, with IsTag telling which, and CloseTag and
 * CloseText move the gathered buffer into a new item at the end of Parse. Execute does not empty
 * Parse, so a reused parser needs Clear, then new Lines, then Execute.
 */
#include "foundation/HtmlParser.h"

namespace {

// Every run of blanks becomes one blank.
QString CollapseBlanks(const QString &S)
{
    QString r;
    r.reserve(S.size());
    // Starts as a null character, so one leading blank is kept; tabs are not blanks here.
    QChar prev;
    for (QChar c : S) {
        if (c == u' ' && prev == u' ')
            continue;
        r.append(c);
        prev = c;
    }
    return r;
}

} // namespace

void THtmlParam::SetKey(const QString &S)
{
    // Splits at the first "=", so an unquoted a=b=c gives key A and value b=c.
    const qsizetype eq = S.indexOf(u'=');
    if (eq < 0) {
        FKey = S.toUpper();
        FValue.clear();
        return;
    }
    FKey = S.left(eq).toUpper();
    FValue = S.mid(eq + 1);
    // The size test keeps a value that is a lone quote from counting as both its opening and its
    // closing one.
    if (FValue.size() > 1 && FValue.startsWith(u'"') && FValue.endsWith(u'"'))
        FValue = FValue.mid(1, FValue.size() - 2);
}

void THtmlTag::SetName(const QString &S)
{
    const qsizetype sp = S.indexOf(u' ');
    FName = (sp < 0 ? S : S.left(sp)).toUpper();
    Params.clear();
    if (sp < 0)
        return;
    // Blanks inside double quotes belong to the value; apostrophes do not quote.
    QString word;
    bool quoted = false;
    auto flush = [&] {
        if (!word.isEmpty()) {
            THtmlParam p;
            p.SetKey(word);
            Params.push_back(std::move(p));
            word.clear();
        }
    };
    for (qsizetype i = sp + 1; i < S.size(); ++i) {
        const QChar c = S.at(i);
        if (c == u'"')
            quoted = !quoted;
        if (c == u' ' && !quoted)
            flush();
        else
            word.append(c);
    }
    // The last word has no blank after it to flush it.
    flush();
}

void THtmlParser::Clear()
{
    Lines.clear();
    Parse.clear();
}

void THtmlParser::CloseText()
{
    auto t = std::make_unique<THtmlText>();
    t->FLine = CollapseBlanks(Text);
    t->UCS4Str = StringToUCS4String(t->FLine);
    // Null when the last item is a text. The item lives on the heap, so the pointer survives
    // growth of Parse but not Clear.
    if (!Parse.empty())
        t->Tag = dynamic_cast<THtmlTag *>(Parse.back().get());
    Parse.push_back(std::move(t));
    Text.clear();
}

void THtmlParser::CloseTag()
{
    auto t = std::make_unique<THtmlTag>();
    t->SetName(Tag);
    Parse.push_back(std::move(t));
    Tag.clear();
}

void THtmlParser::Execute()
{
    Text.clear();
    Tag.clear();
    IsTag = false;
    // IsTag and both buffers carry over from line to line, so a tag may span several lines.
    for (const QString &line : std::as_const(Lines)) {
        for (QChar c : line) {
            if (c == u'<') {
                if (!IsTag && !Text.isEmpty())
                    CloseText();
                IsTag = true;
            } else if (c == u'>') {
                // Also outside a tag: a stray ">" gives a tag with an empty name.
                CloseTag();
                IsTag = false;
            } else if (IsTag) {
                Tag.append(c);
            } else {
                Text.append(c);
            }
        }
    }
    if (IsTag && !Tag.isEmpty())
        CloseTag();
    if (!IsTag && !Text.isEmpty())
        CloseText();
}

void THtmlParser::ImageList(QStringList &List1) const
{
    List1.clear();
    for (const auto &item : Parse) {
        const auto *tag = dynamic_cast<const THtmlTag *>(item.get());
        if (!tag)
            continue;
        QString want;
        if (tag->FName.compare(u"img", Qt::CaseInsensitive) == 0)
            want = QStringLiteral("src");
        else if (tag->FName.compare(u"body", Qt::CaseInsensitive) == 0)
            want = QStringLiteral("background");
        else
            continue;
        for (const THtmlParam &p : tag->Params)
            if (p.FKey.compare(want, Qt::CaseInsensitive) == 0)
                List1.append(p.FValue);
    }
}

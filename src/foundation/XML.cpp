/*
 * Reads and writes documents as trees of items, each holding a name, its start tag's attribute
 * text unparsed, and its children. Loading takes a stream, string list, string or file, unpacks it
 * if it is a container, and passes UTF-16LE bytes to the reader, which hangs items under the root.
 * Saving walks the tree through the writer into one text or a device, and files are built in
 * memory before they are written. Both directions share one nesting limit, so a saved tree can be
 * read back. Attributes are searched in the raw text at each access, and the option helpers at the
 * end store one value per child item.
 */
#include "foundation/XML.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"

#include "foundation/Func.h"
#include "foundation/FuncBas.h"
#include "foundation/Lang.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadConvert.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>
#include <cerrno>
#include <memory>
#include <vector>

namespace {
// Past this a settings file is no settings file of the program's.
constexpr qint64 kSettingsMaxBytes = qint64(16) << 20;
// Far past any document the program reads (the largest scripts are a few megabytes).
constexpr qint64 kFileMaxBytes = qint64(256) << 20;


// Block size in bytes for the reader's refills, and the amount of pending text past which the
// writer flushes.
constexpr qsizetype kXmlBlockBytes = 4096;
// Deeper nesting is refused so a hostile file cannot exhaust the stack of
// the code that walks the tree.
constexpr size_t kXmlMaxDepth = 512;

// Marked noreturn so callers can use it as the last branch of a check without a return of their
// own.
[[noreturn]] void xmlThrowInvalidFormat()
{
    throw EVadError(QStringLiteral("Invalid file format"));
}

// Whether some item lies more than Max levels below Top (its children are at
// level 1). Walks without recursion, so any tree can be measured.
bool xmlDeeperThan(const TVadXMLItem *Top, int Max)
{
    // One level of the current path: the item and the index of the child to visit next.
    struct Step {
        const TVadXMLItem *item;
        int next;
    };
    std::vector<Step> path{{Top, 0}};
    while (!path.empty()) {
        // This reference points into the vector, so it must not be used after the push_back below,
        // which may move the elements.
        Step &s = path.back();
        if (s.next >= s.item->GetCount()) {
            path.pop_back();
            continue;
        }
        const TVadXMLItem *child = s.item->GetItems(s.next++);
        // The path holds Top and the ancestors of the child, so its size is the child's level:
        // with only Top on it, the child is at level 1.
        if (int(path.size()) > Max)
            return true;
        path.push_back({child, 0});
    }
    return false;
}

// The writer and Assign walk trees recursively: they take only what the reader
// would accept back.
void xmlCheckDepth(const TVadXMLItem *Top)
{
    // With a limit of 512 the deepest allowed item is at level 511, the same bound ReadDocument
    // keeps with its stack.
    if (xmlDeeperThan(Top, int(kXmlMaxDepth) - 1))
        throw EVadFileError(QStringLiteral("XML items nested deeper than %1 levels").arg(kXmlMaxDepth - 1));
}

// Folds only a to z, so other letters must match exactly. End tags are matched to start tags with
// it, and Find uses it for names.
bool xmlSameTextAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// One unit upper-cased without changing the text's length.
inline char16_t xmlUpperUnit(char16_t c)
{
    // ASCII is folded directly; other units go through the one-to-one mapping, which keeps indexes
    // into the original text valid.
    if (c < 128)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return QChar::toUpper(c);
}

// Finds ' NAME="' in ' ' + Text comparing upper-cased units. Returns the
// index in Text where the name starts (or -1) and where the value starts.
qsizetype xmlFindAttr(const QString &Text, const QString &Name, qsizetype &ValueStart)
{
    // The loop bound leaves room for the name, the equals sign and the opening quote, so no index
    // below runs past the text. For a="1" and the name a, n is 1, the match is at index 0 and
    // ValueStart becomes 3.
    const qsizetype n = Name.size();
    const qsizetype tlen = Text.size() + 1; // virtual text with a leading blank
    for (qsizetype i = 0; i + n + 3 <= tlen; ++i) {
        // A name counts only at the start of the text or after a blank, so searching for id does
        // not match the end of grid="1".
        if (i > 0 && Text[i - 1] != u' ')
            continue;
        qsizetype k = 0;
        while (k < n && xmlUpperUnit(Text[i + k].unicode()) == xmlUpperUnit(Name[k].unicode()))
            ++k;
        if (k == n && Text[i + n] == u'=' && Text[i + n + 1] == u'"') {
            ValueStart = i + n + 2;
            return i;
        }
    }
    return -1;
}

// Found tells a missing attribute from an empty one, since both return an empty string. A value
// without a closing quote also comes back empty, with Found set. The result is still escaped.
QString xmlRawValue(const QString &Text, const QString &Name, bool &Found)
{
    qsizetype vs = 0;
    Found = xmlFindAttr(Text, Name, vs) >= 0;
    if (!Found)
        return {};
    const qsizetype ve = Text.indexOf(u'"', vs);
    return ve < 0 ? QString() : Text.mid(vs, ve - vs);
}

// Line split at CR, LF or CR LF; a final line break adds no empty line.
QStringList xmlSplitLines(const QString &S)
{
    // Empty lines inside the text are kept: "a", LF, LF, "b" gives three entries, while "a", CR,
    // LF gives one.
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = S.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = S[i];
        if (c == u'\r' || c == u'\n') {
            out.append(S.mid(start, i - start));
            // The LF of a CR LF pair is skipped here, otherwise each pair would add an extra empty
            // line.
            if (c == u'\r' && i + 1 < n && S[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        out.append(S.mid(start));
    return out;
}

} // namespace

// Scans a stream as UTF-16LE units in blocks of 4,096 bytes.
class TVadXMLReader {
public:
    explicit TVadXMLReader(QIODevice &Stream) : FStream(Stream) {}

    // Fills Root and its subtree using a stack of open items instead of recursion. A stream whose
    // first tag does not contain ?xml leaves Root untouched and raises no error, which
    // LoadSettingsFile checks for afterwards. Anything after the root's end tag is not read.
    void ReadDocument(TVadXMLItem *Root)
    {
        QString name, attr;
        readTag(name, attr);
        if (!name.contains(QStringLiteral("?xml")))
            return;
        // A self-closed root gets its name and attributes here and has no children to read.
        if (readElement(Root) != Kind::Start)
            return;
        std::vector<TVadXMLItem *> open{Root};
        while (!open.empty()) {
            TVadXMLItem *cur = open.back();
            // Held by a unique_ptr until it joins the tree, so a throw on malformed input frees
            // it.
            auto child = std::make_unique<TVadXMLItem>();
            const Kind kind = readElement(child.get());
            if (kind == Kind::End) {
                // The name still begins with the slash of the end tag, which mid(1) drops before
                // the comparison. At the end of the stream each further read gives an empty name
                // again, so the remaining open items are closed one by one.
                const QString endName = child->Name();
                // An empty name means the stream ended: keep what was read.
                if (!endName.isEmpty() && !xmlSameTextAscii(QStringView(endName).mid(1), cur->Name()))
                    xmlThrowInvalidFormat();
                open.pop_back();
                continue;
            }
            // The new item lies open.size() levels below the root: no deeper
            // than the writer saves, whether or not it has children.
            if (open.size() >= kXmlMaxDepth)
                xmlThrowInvalidFormat();
            // From here on the parent owns the item; only one that can have children goes on the
            // stack.
            TVadXMLItem *added = child.release();
            cur->AddItem(added);
            if (kind == Kind::Start)
                open.push_back(added);
        }
    }

private:
    // End covers both an end tag and the end of the stream; Empty is a self-closed tag, Start one
    // whose children follow.
    enum class Kind { End, Empty, Start };

    // Delivers the next unit, low byte first: bytes 3C 00 give "<". Returns false once fewer than
    // two bytes are left after a refill.
    bool nextChar(char16_t &C)
    {
        if (FPos + 1 >= FBuf.size()) {
            // Keep a byte split across blocks; a final odd byte is dropped.
            QByteArray rest = FBuf.mid(FPos);
            FBuf = rest + FStream.read(kXmlBlockBytes);
            FPos = 0;
            if (FBuf.size() < 2)
                return false;
        }
        const char *d = FBuf.constData() + FPos;
        C = char16_t(quint8(d[0]) | (quint8(d[1]) << 8));
        FPos += 2;
        return true;
    }

    // Called once "<!--" has been consumed. The comment ends at two hyphens directly followed by
    // ">", and any other unit after the two starts the count again: in "a--b-->" the b resets it
    // and the second pair ends the comment. A stream that ends first is malformed.
    void skipComment()
    {
        int hyphens = 0;
        char16_t c = 0;
        for (;;) {
            if (!nextChar(c))
                xmlThrowInvalidFormat();
            if (hyphens >= 2) {
                if (c == u'>')
                    return;
                hyphens = 0;
            } else if (c == u'-') {
                ++hyphens;
            } else {
                hyphens = 0;
            }
        }
    }

    // Next tag's name and attribute text; both empty when the stream ends
    // before another "<".
    void readTag(QString &Name, QString &Attr)
    {
        Name.clear();
        Attr.clear();
        char16_t c = 0;
        for (;;) {
            // Everything before the next "<" is dropped, so text between tags is not kept, and a
            // byte-order mark needs no handling of its own.
            do {
                if (!nextChar(c))
                    return;
            } while (c != u'<');
            FTag.clear();
            bool comment = false;
            for (;;) {
                // Inside a tag both the end of the stream and a second "<" are malformed, so
                // attribute values must carry "<" in escaped form.
                if (!nextChar(c) || c == u'<')
                    xmlThrowInvalidFormat();
                if (c == u'>')
                    break;
                FTag += QChar(c);
                // Tested at exactly three units, so a comment is recognised as soon as it opens
                // and a ">" inside it cannot end the tag.
                if (FTag.size() == 3 && FTag == QLatin1String("!--")) {
                    skipComment();
                    comment = true;
                    break;
                }
            }
            if (!comment)
                break;
        }
        const QString tag = VadTrim(FTag);
        // The first blank parts name and attributes: item a="1"/ gives the name item and the text
        // a="1"/, whose slash readElement removes.
        const qsizetype blank = tag.indexOf(u' ');
        if (blank < 0) {
            Name = tag;
        } else {
            Name = tag.left(blank);
            Attr = tag.mid(blank + 1);
        }
    }

    // Reads one tag into Item and classifies it. The leading slash is tested first, so an end tag
    // is never taken for a self-closed one. The closing slash may sit on the name, as in <a/>, or
    // at the end of the attributes, as in <a b="1"/>, and is cut off in both cases.
    Kind readElement(TVadXMLItem *Item)
    {
        QString name, attr;
        readTag(name, attr);
        Kind kind = Kind::Start;
        if (name.isEmpty() || name.startsWith(u'/')) {
            kind = Kind::End;
        } else if (name.endsWith(u'/')) {
            name.chop(1);
            kind = Kind::Empty;
        } else if (attr.endsWith(u'/')) {
            attr.chop(1);
            kind = Kind::Empty;
        }
        Item->SetName(name);
        Item->SetText(attr);
        return kind;
    }

    QIODevice &FStream;
    // Bytes read but not yet consumed start at FPos; nextChar drops the used part when it refills.
    QByteArray FBuf;
    qsizetype FPos = 0;
    QString FTag;
};

// Writes the plain form; hands UTF-16LE bytes to the device in blocks.
class TVadXMLWriter {
public:
    TVadXMLWriter(bool AutoIndent, QIODevice *Stream) : FAutoIndent(AutoIndent), FStream(Stream) {}

    // The depth check comes before the first output, so a refused tree writes nothing, not even
    // the byte-order mark. The mark goes only to a device; text kept in memory starts with the
    // header.
    void WriteDocument(const TVadXMLItem *Root)
    {
        xmlCheckDepth(Root);
        if (FStream)
            writeBytes(QByteArray("\xFF\xFE", 2));
        FBuf += QStringLiteral("<?xml version=\"1.0\"?>");
        lineEnd();
        writeItem(Root, 0);
        flush();
    }

    // Complete only for a writer without a device, since flush empties the buffer.
    QString Text() const { return FBuf; }

private:
    void lineEnd()
    {
        if (FAutoIndent)
            FBuf += QStringLiteral("\r\n");
    }

    void indent(int Level)
    {
        if (FAutoIndent && Level > 0)
            FBuf += QString(2 * Level, u' ');
    }

    // Writes the item and its subtree by recursion, which the depth check in WriteDocument bounds.
    // Name and attribute text go out as stored, so values must be escaped already, as SetProp
    // does.
    void writeItem(const TVadXMLItem *Item, int Level)
    {
        indent(Level);
        FBuf += u'<';
        FBuf += Item->Name();
        if (!Item->Text().isEmpty()) {
            // Text parsed from a file has no leading blank, so one is added to keep it apart from
            // the name.
            if (!Item->Text().startsWith(u' '))
                FBuf += u' ';
            FBuf += Item->Text();
        }
        if (!Item->HasChildren()) {
            FBuf += QStringLiteral("/>");
            lineEnd();
            maybeFlush();
            return;
        }
        FBuf += u'>';
        lineEnd();
        maybeFlush();
        for (int i = 0; i < Item->GetCount(); ++i)
            writeItem(Item->GetItems(i), Level + 1);
        indent(Level);
        FBuf += QStringLiteral("</");
        FBuf += Item->Name();
        FBuf += u'>';
        lineEnd();
        maybeFlush();
    }

    void maybeFlush()
    {
        // Two bytes per unit: the buffer is flushed once it holds more than 2,048 units. Without a
        // device it just keeps growing.
        if (FStream && FBuf.size() * 2 > kXmlBlockBytes)
            flush();
    }

    void flush()
    {
        if (!FStream || FBuf.isEmpty())
            return;
        QByteArray bytes(FBuf.size() * 2, Qt::Uninitialized);
        // Converts to little-endian on any host, matching the order in which nextChar joins the
        // bytes.
        qToLittleEndian<quint16>(FBuf.utf16(), FBuf.size(), bytes.data());
        FBuf.clear();
        writeBytes(bytes);
    }

    void writeBytes(const QByteArray &Bytes)
    {
        // A short write counts as a failure too, so a partly written block does not pass
        // unnoticed.
        if (FStream->write(Bytes) != Bytes.size())
            throw EVadFileError(QStringLiteral("Write error: %1").arg(FStream->errorString()));
    }

    bool FAutoIndent;
    // Not owned; null means the whole document stays in FBuf.
    QIODevice *FStream;
    QString FBuf;
};

// ---- TVadXMLItem ----

TVadXMLItem::~TVadXMLItem()
{
    // Leaves the parent's list first, so deleting an item directly leaves no dangling pointer
    // there.
    if (FParent)
        FParent->FItems.removeOne(this);
    // Children are emptied before they are deleted, so no depth of tree recurses.
    std::vector<TVadXMLItem *> rest(FItems.cbegin(), FItems.cend());
    FItems.clear();
    while (!rest.empty()) {
        TVadXMLItem *c = rest.back();
        rest.pop_back();
        // The grandchildren move to the work list before their parent is deleted, so each nested
        // destructor call finds no children and no parent and returns at once.
        rest.insert(rest.end(), c->FItems.cbegin(), c->FItems.cend());
        c->FItems.clear();
        c->FParent = nullptr;
        delete c;
    }
}

TVadXMLItem *TVadXMLItem::GetItems(int Index) const
{
    if (Index < 0 || Index >= FItems.size())
        throw EVadRangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[Index];
}

// The new item is owned by this one and starts without name or text.
TVadXMLItem *TVadXMLItem::Add()
{
    auto *it = new TVadXMLItem;
    it->FParent = this;
    FItems.append(it);
    return it;
}

void TVadXMLItem::AddItem(TVadXMLItem *Item)
{
    if (!Item)
        throw EVadError(QStringLiteral("Cannot add a nil item"));
    // The walk starts at this item itself, so both adding an item to itself and adding one of its
    // ancestors are caught. It runs before anything is changed, so a refused call leaves both
    // trees as they were.
    for (const TVadXMLItem *p = this; p; p = p->FParent)
        if (p == Item)
            throw EVadError(QStringLiteral("Cannot add an item to itself or to one of its children"));
    // An item has one owner at a time. Adding a child its parent already holds moves it to the end
    // of the list.
    if (Item->FParent)
        Item->FParent->FItems.removeOne(Item);
    Item->FParent = this;
    FItems.append(Item);
}

// Appends first and then moves into place, so the range is checked against the list that already
// includes Item: with two children and a new third, indexes 0 to 2 are valid.
void TVadXMLItem::InsertItem(int Index, TVadXMLItem *Item)
{
    AddItem(Item);
    if (Index < 0 || Index >= FItems.size())
        throw EVadRangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems.move(FItems.size() - 1, Index);
}

void TVadXMLItem::Clear()
{
    const QList<TVadXMLItem *> items = std::move(FItems);
    FItems.clear();
    for (TVadXMLItem *c : items) {
        // The parent link is cut so the child's destructor does not search the list it is being
        // removed from.
        c->FParent = nullptr;
        delete c;
    }
}

// The item leaves whichever parent it has, through its destructor, even if that is not this item.
// Pointers to it or its subtree are invalid afterwards.
void TVadXMLItem::DelItem(TVadXMLItem *Item)
{
    if (Item && Item->FParent)
        delete Item;
}

// Returns the first match among the direct children, so later children of the same name are
// reached only by index; -1 when there is none.
int TVadXMLItem::Find(const QString &Name) const
{
    for (qsizetype i = 0; i < FItems.size(); ++i)
        if (xmlSameTextAscii(FItems[i]->FName, Name))
            return int(i);
    return -1;
}

// Finds or creates: a missing child is appended with the given name, so the result is never null,
// but a mere lookup can change the tree. Use Find where that is not wanted.
TVadXMLItem *TVadXMLItem::FindItem(const QString &Name)
{
    const int i = Find(Name);
    if (i >= 0)
        return FItems[i];
    TVadXMLItem *it = Add();
    it->FName = Name;
    return it;
}

// Compares pointers, not names, and gives -1 for an item that is not a direct child.
int TVadXMLItem::IndexOf(const TVadXMLItem *Item) const
{
    return int(FItems.indexOf(const_cast<TVadXMLItem *>(Item)));
}

TVadXMLItem *TVadXMLItem::GetFirstChild() const
{
    return FItems.isEmpty() ? nullptr : FItems.first();
}

// Looks up its own position in the parent's list on every call, so long lists are cheaper to walk
// by index.
TVadXMLItem *TVadXMLItem::GetNextSibling() const
{
    if (!FParent)
        return nullptr;
    const qsizetype i = FParent->FItems.indexOf(const_cast<TVadXMLItem *>(this));
    return (i >= 0 && i + 1 < FParent->FItems.size()) ? FParent->FItems[i + 1] : nullptr;
}

TVadXMLItem *TVadXMLItem::Root()
{
    TVadXMLItem *p = this;
    while (p->FParent)
        p = p->FParent;
    return p;
}

// Starts at -1 and adds one per ancestor, so an item two levels below the root gives 1.
int TVadXMLItem::Level() const
{
    int n = -1;
    for (const TVadXMLItem *p = FParent; p; p = p->FParent)
        ++n;
    return n;
}

namespace {
// Recursive, so Assign measures the depth of the source before calling it.
void xmlCopyChildren(const TVadXMLItem *From, TVadXMLItem *To)
{
    for (int i = 0; i < From->GetCount(); ++i) {
        const TVadXMLItem *src = From->GetItems(i);
        TVadXMLItem *dst = To->Add();
        dst->SetName(src->Name());
        dst->SetText(src->Text());
        xmlCopyChildren(src, dst);
    }
}
} // namespace

void TVadXMLItem::Assign(const TVadXMLItem *Source)
{
    if (!Source)
        throw EVadConvertError(QStringLiteral("Cannot assign a nil to a TVadXMLItem"));
    if (xmlDeeperThan(Source, int(kXmlMaxDepth) - 1))
        throw EVadConvertError(QStringLiteral("XML items nested deeper than %1 levels").arg(kXmlMaxDepth - 1));
    // Copy first: Source may be this item or lie inside its subtree.
    TVadXMLItem copy;
    xmlCopyChildren(Source, &copy);
    // Name and text are saved as well before Clear, which may delete Source when it lies in this
    // subtree.
    const QString name = Source->FName;
    const QString text = Source->FText;
    Clear();
    FName = name;
    FText = text;
    FItems = std::move(copy.FItems);
    // The local copy must end up without children, or its destructor would delete the items just
    // taken over.
    copy.FItems.clear();
    // The children still point at the local copy as their parent and must be redirected before it
    // goes out of scope.
    for (TVadXMLItem *c : std::as_const(FItems))
        c->FParent = this;
}

bool TVadXMLItem::FindProp(const QString &Name) const
{
    qsizetype vs = 0;
    return xmlFindAttr(FText, Name, vs) >= 0;
}

// Differs from GetProp_ only in the flag handed to XMLToStr. A missing attribute is treated like
// an empty value; FindProp tells them apart.
QString TVadXMLItem::GetProp(const QString &Name) const
{
    bool found = false;
    return XMLToStr(xmlRawValue(FText, Name, found), true);
}

QString TVadXMLItem::GetProp_(const QString &Name) const
{
    bool found = false;
    return XMLToStr(xmlRawValue(FText, Name, found), false);
}

// Replaces the attribute in place or appends it, leaving the others in their order. With a="1"
// b="2", setting a to 5 finds start 0 and closing quote 4, replaces units 0 to 4 and gives a="5"
// b="2". The name takes the caller's spelling.
void TVadXMLItem::SetProp(const QString &Name, const QString &Value)
{
    const QString pair = Name + QStringLiteral("=\"") + StrToXML(Value) + u'"';
    qsizetype vs = 0;
    const qsizetype start = xmlFindAttr(FText, Name, vs);
    if (start >= 0) {
        const qsizetype close = FText.indexOf(u'"', vs);
        // Without a closing quote the value is taken to run to the end of the text, so all of that
        // is replaced.
        const qsizetype end = close < 0 ? FText.size() : close + 1;
        FText.replace(start, end - start, pair);
    } else if (FText.isEmpty()) {
        FText = pair;
    } else {
        FText += u' ' + pair;
    }
}

int TVadXMLItem::GetPropInteger(const QString &Name) const
{
    return VadStrToIntDef(GetProp(Name), 0);
}

void TVadXMLItem::SetPropInteger(const QString &Name, int Value)
{
    SetProp(Name, QString::number(Value));
}

double TVadXMLItem::GetPropFloat(const QString &Name) const
{
    return VadStrToFloatDef(GetProp(Name), 0.0);
}

void TVadXMLItem::SetPropFloat(const QString &Name, double Value)
{
    SetProp(Name, VadFloatToStr(Value));
}

bool TVadXMLItem::GetPropBoolean(const QString &Name) const
{
    // Only the low byte decides: 2 and -1 are true, 256 is false.
    return (VadStrToIntDef(GetProp(Name), 0) & 0xFF) != 0;
}

void TVadXMLItem::SetPropBoolean(const QString &Name, bool Value)
{
    SetProp(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- TVadXMLDocument ----

TVadXMLDocument::TVadXMLDocument() : FRoot(new TVadXMLItem) {}

// Frees the whole tree, so item pointers taken from Root must not outlive the document.
TVadXMLDocument::~TVadXMLDocument()
{
    delete FRoot;
}

// Removes the children only; the root item stays, with its name and attribute text.
void TVadXMLDocument::Clear()
{
    FRoot->Clear();
}

int TVadXMLDocument::GetCount() const
{
    int n = 0;
    // Uses a work list instead of recursion. Each item adds the number of its children, so the
    // root itself is not counted.
    std::vector<const TVadXMLItem *> todo{FRoot};
    while (!todo.empty()) {
        const TVadXMLItem *it = todo.back();
        todo.pop_back();
        n += it->GetCount();
        for (int i = 0; i < it->GetCount(); ++i)
            todo.push_back(it->GetItems(i));
    }
    return n;
}

// The old children are gone before reading starts, and items are attached as they are read, so
// after a throw the tree holds what came before the error.
void TVadXMLDocument::LoadFromStream(QIODevice &Stream)
{
    FRoot->Clear();
    // A device that can seek is read from its start, wherever its position was.
    if (!Stream.isSequential())
        Stream.seek(0);
    TVadXMLReader reader(Stream);
    reader.ReadDocument(FRoot);
}

void TVadXMLDocument::LoadFromStrings(const QStringList &Strings)
{
    QString text;
    // Room for the byte-order mark plus each line with its two line-break units.
    qsizetype total = 1;
    for (const QString &l : Strings)
        total += l.size() + 2;
    text.reserve(total);
    text += QChar(0xFEFF);
    for (const QString &l : Strings) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    LoadFromStream(buf);
}

void TVadXMLDocument::LoadFromString(const QString &S)
{
    // A text starting with PK is taken as a packed container, and the document name is handed to
    // the unpacking call to fill. Other text leaves FDocName alone.
    if (!S.isEmpty() && S.startsWith(QStringLiteral("PK"))) {
        FDocName.clear();
        LoadFromStrings(xmlSplitLines(DecompressString(S, FDocName)));
        return;
    }
    LoadFromStrings(xmlSplitLines(S));
}

void TVadXMLDocument::LoadSettingsFile(const TFolder &Folder, const QString &Name, TTrust Trust)
{
    TFolderFile file(Folder, Name, Trust);
    const QString shown = Folder.Shown(Name).Words();
    if (!file.IsOpen()) {
        const QString why = file.Result() == TNameRead::Missing ? SystemErrorWords(ENOENT)
                            : file.Result() == TNameRead::Failed ? SystemErrorWords(file.Error())
                                                                 : file.WhyLeft(shown);
        throw EVadFileError(FileErrorWords(TFileStep::Open, ShownPath(shown).Words(), why));
    }
    QByteArray bytes;
    // errno is read right after the failed call; nothing that could change it may come between.
    if (!file.ReadAll(bytes, kSettingsMaxBytes))
        throw EVadFileError(FileErrorWords(TFileStep::Read, shown, SystemErrorWords(errno)));
    LoadFromBytes(bytes);
    // The reader accepts a file without an XML header silently, so the missing root name is what
    // reveals it. An empty file passes and gives an empty document.
    if (Root()->Name().isEmpty() && !bytes.isEmpty())
        throw EVadError(QStringLiteral("Invalid file format"));
}

void TVadXMLDocument::LoadFromFile(const QString &FileName, TTrust Trust)
{
    // Only a regular file is read: a pipe would be waited on, a device read for ever.
    TFolderFile file = OpenFileNoFollow(FileName, Trust);
    if (!file.IsOpen()) {
        const QString why = file.Result() == TNameRead::Missing ? SystemErrorWords(ENOENT)
                            : file.Result() == TNameRead::Failed ? SystemErrorWords(file.Error())
                                                                 : file.WhyLeft(FileName);
        throw EVadFileError(FileErrorWords(TFileStep::Open, ShownPath(FileName).Words(), why));
    }
    QByteArray bytes;
    if (!file.ReadAll(bytes, kFileMaxBytes))
        throw EVadFileError(FileErrorWords(TFileStep::Read, FileName, SystemErrorWords(errno)));
    // Unlike LoadSettingsFile, no check for a root name follows, so a file without the XML header
    // loads as no elements and raises no error.
    LoadFromBytes(bytes);
}

void TVadXMLDocument::LoadFromBytes(const QByteArray &Bytes)
{
    // Read once: the container's header is taken from the same bytes as its body.
    if (IsPKZipData(Bytes, FDocName)) {
        // The document name was already taken by IsPKZipData, so the name from unpacking goes to a
        // local and is dropped. Latin-1 maps each byte to one unit, which carries the binary
        // container through a string unchanged.
        QString name;
        LoadFromStrings(xmlSplitLines(DecompressString(QString::fromLatin1(Bytes), name)));
        return;
    }
    QBuffer buf;
    buf.setData(Bytes);
    buf.open(QIODevice::ReadOnly);
    LoadFromStream(buf);
}

// With a null device the writer keeps the whole text, without a byte-order mark.
QString TVadXMLDocument::plainText() const
{
    TVadXMLWriter w(FAutoIndent, nullptr);
    w.WriteDocument(FRoot);
    return w.Text();
}

void TVadXMLDocument::SaveToStream(QIODevice &Stream) const
{
    TVadXMLWriter w(FAutoIndent, &Stream);
    w.WriteDocument(FRoot);
    // Rewinds a seekable device so the caller can read the document back at once.
    if (!Stream.isSequential())
        Stream.seek(0);
}

void TVadXMLDocument::SaveToStrings(QStringList &Strings) const
{
    Strings = xmlSplitLines(plainText());
}

// Line breaks are rewritten as CR LF, with one after the last line. With AutoIndent off the writer
// adds no breaks of its own. The packed form carries FDocName as its name.
void TVadXMLDocument::SaveToString(QString &S, bool IsZip) const
{
    QStringList lines;
    SaveToStrings(lines);
    QString text = lines.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    S = IsZip ? CompressString(text, FDocName, TCompressLevel::clMax) : text;
}

void TVadXMLDocument::SaveToFile(const QString &FileName, bool IsZip) const
{
    SaveToFile(FolderOfPath(FileName), NameOfPath(FileName), IsZip);
}

void TVadXMLDocument::SaveToFile(const TFolder &Folder, const QString &Name, bool IsZip) const
{
    // Replaced whole, so a failed save never leaves a truncated file in place
    // of the old one, and a link at the name is replaced, not written through;
    // never where a pipe or a device stands.
    const QString shown = Folder.Shown(Name).Words();
    // Tested before the document is built, so nothing is replaced when the name stands for
    // something else.
    if (KindAt(Folder, Name) == TPathKind::Other)
        throw EVadFileError(QStringLiteral("Cannot write file \"%1\". Not a regular file").arg(shown));
    QByteArray bytes;
    if (IsZip) {
        QString packed;
        SaveToString(packed, true);
        packed += QStringLiteral("\r\n");
        // The reverse of the Latin-1 step in LoadFromBytes: one unit becomes one byte.
        bytes = packed.toLatin1();
    } else {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        TVadXMLWriter w(FAutoIndent, &buf);
        // Writes into memory, so a tree that is too deep throws here, before the file is touched.
        w.WriteDocument(FRoot);
    }
    if (!VadWriteFile(Folder, Name, bytes))
        throw EVadFileError(FileErrorWords(TFileStep::Write, shown, SystemErrorWords(errno)));
}

QString TVadXMLDocument::XMLString() const
{
    QString s;
    SaveToString(s, false);
    return s;
}

// ---- option elements ----

TVadXMLItem *XMLOpClassAdd(TVadXMLItem *Parent, const QString &ClassName)
{
    TVadXMLItem *it = Parent->Add();
    it->SetName(ClassName);
    return it;
}

// Accepts a null parent, so lookups can be chained without a test in between.
TVadXMLItem *XMLOpClassFind(const TVadXMLItem *Parent, const QString &ClassName)
{
    const int i = Parent ? Parent->Find(ClassName) : -1;
    return i < 0 ? nullptr : Parent->GetItems(i);
}

void XMLOpClassDelete(TVadXMLItem *Parent, const QString &ClassName)
{
    // A null parent gives a null item here, so Parent is not used in that case. Only the first
    // match goes; further elements of the same name stay.
    if (TVadXMLItem *it = XMLOpClassFind(Parent, ClassName))
        Parent->DelItem(it);
}

namespace {
// Appends without looking for an existing option. The readers take the first match, so writing an
// option twice to one class element leaves the first value in force; write to a newly added
// element.
TVadXMLItem *xmlOpAdd(TVadXMLItem *ClassItem, const QString &Option)
{
    TVadXMLItem *it = ClassItem->Add();
    it->SetName(Option);
    return it;
}

const TVadXMLItem *xmlOpFind(const TVadXMLItem *ClassItem, const QString &Option)
{
    const int i = ClassItem ? ClassItem->Find(Option) : -1;
    return i < 0 ? nullptr : ClassItem->GetItems(i);
}

// The attribute name shared by the write and read helpers; changing it would make saved values
// unreadable.
inline QString xmlOpData()
{
    return QStringLiteral("Data");
}
} // namespace

void XMLOpWriteInt(TVadXMLItem *ClassItem, const QString &Option, int Value)
{
    xmlOpAdd(ClassItem, Option)->SetPropInteger(xmlOpData(), Value);
}

void XMLOpWriteFloat(TVadXMLItem *ClassItem, const QString &Option, double Value)
{
    xmlOpAdd(ClassItem, Option)->SetPropFloat(xmlOpData(), Value);
}

// Stored as 1 or 0, which GetPropBoolean turns back through its integer test.
void XMLOpWriteBool(TVadXMLItem *ClassItem, const QString &Option, bool Value)
{
    xmlOpAdd(ClassItem, Option)->SetPropBoolean(xmlOpData(), Value);
}

void XMLOpWriteStr(TVadXMLItem *ClassItem, const QString &Option, const QString &Value)
{
    xmlOpAdd(ClassItem, Option)->SetProp(xmlOpData(), Value);
}

// The result tells only whether the option child exists. A child without a Data attribute still
// returns true and overwrites Value with the converted empty value, so a default survives only
// when the child is missing.
bool XMLOpReadInt(const TVadXMLItem *ClassItem, const QString &Option, int &Value)
{
    const TVadXMLItem *it = xmlOpFind(ClassItem, Option);
    if (it)
        Value = it->GetPropInteger(xmlOpData());
    return it != nullptr;
}

bool XMLOpReadFloat(const TVadXMLItem *ClassItem, const QString &Option, double &Value)
{
    const TVadXMLItem *it = xmlOpFind(ClassItem, Option);
    if (it)
        Value = it->GetPropFloat(xmlOpData());
    return it != nullptr;
}

bool XMLOpReadBool(const TVadXMLItem *ClassItem, const QString &Option, bool &Value)
{
    const TVadXMLItem *it = xmlOpFind(ClassItem, Option);
    if (it)
        Value = it->GetPropBoolean(xmlOpData());
    return it != nullptr;
}

// Returns the value after XMLToStr, the counterpart of the StrToXML call made when SetProp stored
// it.
bool XMLOpReadStr(const TVadXMLItem *ClassItem, const QString &Option, QString &Value)
{
    const TVadXMLItem *it = xmlOpFind(ClassItem, Option);
    if (it)
        Value = it->GetProp(xmlOpData());
    return it != nullptr;
}

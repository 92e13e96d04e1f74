#pragma once
// The program's small XML engine: elements and raw attribute texts only.
// Every settings and data file is such a document, stored plain (UTF-16LE
// with byte-order mark) or packed into the compressed-text container.
#include "foundation/FileTrust.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TFolder;
class QIODevice;

class TVadXMLItem {
public:
    TVadXMLItem() = default;
    // Frees the subtree and takes the item out of its parent's list.
    ~TVadXMLItem();
    TVadXMLItem(const TVadXMLItem &) = delete;
    TVadXMLItem &operator=(const TVadXMLItem &) = delete;

    const QString &Name() const { return FName; }
    void SetName(const QString &Name) { FName = Name; }
    // Raw attribute text of the start tag (escaped values).
    const QString &Text() const { return FText; }
    void SetText(const QString &Text) { FText = Text; }
    TVadXMLItem *Parent() const { return FParent; }

    int GetCount() const { return int(FItems.size()); }
    // Throws EVadRangeError outside 0..GetCount()-1.
    TVadXMLItem *GetItems(int Index) const;
    TVadXMLItem *Add();
    // Appends Item (moving it from its old parent). Throws EVadError for a
    // null item or one that would become its own ancestor.
    void AddItem(TVadXMLItem *Item);
    void InsertItem(int Index, TVadXMLItem *Item);
    void Clear();
    // Frees Item when it has a parent; a free item is left alone.
    void DelItem(TVadXMLItem *Item);
    // Names compare ignoring ASCII case.
    int Find(const QString &Name) const;
    TVadXMLItem *FindItem(const QString &Name);
    int IndexOf(const TVadXMLItem *Item) const;
    TVadXMLItem *GetFirstChild() const;
    TVadXMLItem *GetNextSibling() const;
    bool HasChildren() const { return !FItems.isEmpty(); }
    TVadXMLItem *Root();
    // Ancestors minus one: a document's root is -1, its children 0.
    int Level() const;
    // Deep copy of Source's name, attribute text and subtree; the parent
    // stays. Throws EVadConvertError for a null source or one nested deeper
    // than the reader accepts (511 levels below it).
    void Assign(const TVadXMLItem *Source);

    bool FindProp(const QString &Name) const;
    bool PropExists(const QString &Name) const { return FindProp(Name); }
    QString GetProp(const QString &Name) const;
    QString GetProp_(const QString &Name) const;
    void SetProp(const QString &Name, const QString &Value);
    int GetPropInteger(const QString &Name) const;
    void SetPropInteger(const QString &Name, int Value);
    double GetPropFloat(const QString &Name) const;
    void SetPropFloat(const QString &Name, double Value);
    bool GetPropBoolean(const QString &Name) const;
    void SetPropBoolean(const QString &Name, bool Value);

private:
    QList<TVadXMLItem *> FItems; // owned
    QString FName;
    TVadXMLItem *FParent = nullptr;
    QString FText;
};

class TVadXMLDocument {
public:
    TVadXMLDocument();
    ~TVadXMLDocument();
    TVadXMLDocument(const TVadXMLDocument &) = delete;
    TVadXMLDocument &operator=(const TVadXMLDocument &) = delete;

    TVadXMLItem *Root() const { return FRoot; }
    const QString &DocName() const { return FDocName; }
    void SetDocName(const QString &Name) { FDocName = Name; }
    bool AutoIndent() const { return FAutoIndent; }
    void SetAutoIndent(bool On) { FAutoIndent = On; }

    void Clear();
    // All descendants of the root.
    int GetCount() const;

    // Loading throws EVadError("Invalid file format") on malformed input and
    // EVadFileError naming a file that cannot be opened.
    void LoadFromStream(QIODevice &Stream);
    void LoadFromStrings(const QStringList &Strings);
    void LoadFromString(const QString &S);
    // A whole file's bytes, read already: a compressed container or a plain
    // document.
    void LoadFromBytes(const QByteArray &Bytes);
    // The file named by the path (OpenFileNoFollow: never through a link at
    // its name, never waiting on a pipe), taken only as Trust says.
    void LoadFromFile(const QString &FileName, TTrust Trust);
    // LoadFromFile for the program's option, group and window files in the
    // documents folder, which other users may write: only the regular file
    // Name in Folder is read, never through a link, and only as Trust says
    // (EVadFileError saying why not), once, through the descriptor it was
    // opened as. A non-empty file in which no element was found is malformed
    // too.
    void LoadSettingsFile(const TFolder &Folder, const QString &Name, TTrust Trust);

    // Saving throws EVadFileError when a write fails; a file is replaced
    // only once it has been written completely.
    // Saves refuse (EVadFileError, nothing written) a tree nested deeper than the
    // reader accepts.
    void SaveToStream(QIODevice &Stream) const;
    void SaveToStrings(QStringList &Strings) const;
    void SaveToString(QString &S, bool IsZip) const;
    // Name in Folder written by the one writer (VadWriteFile).
    void SaveToFile(const TFolder &Folder, const QString &Name, bool IsZip = false) const;
    // The same for a file named by a path (FolderOfPath).
    void SaveToFile(const QString &FileName, bool IsZip = false) const;
    QString XMLString() const;

private:
    QString plainText() const;

    QString FDocName;
    bool FAutoIndent = true;
    TVadXMLItem *FRoot = nullptr; // owned
};

// Option elements: a settings class saves itself as a child named after the
// class with one child per option carrying the value in "Data".
// Always appends a new class element (callers delete the old one first).
TVadXMLItem *XMLOpClassAdd(TVadXMLItem *Parent, const QString &ClassName);
// The first class element, or null.
TVadXMLItem *XMLOpClassFind(const TVadXMLItem *Parent, const QString &ClassName);
// Removes the first class element, if any (find or create, then delete).
void XMLOpClassDelete(TVadXMLItem *Parent, const QString &ClassName);

void XMLOpWriteInt(TVadXMLItem *ClassItem, const QString &Option, int Value);
void XMLOpWriteFloat(TVadXMLItem *ClassItem, const QString &Option, double Value);
void XMLOpWriteBool(TVadXMLItem *ClassItem, const QString &Option, bool Value);
void XMLOpWriteStr(TVadXMLItem *ClassItem, const QString &Option, const QString &Value);
// A missing class element or option child keeps Value and returns false.
bool XMLOpReadInt(const TVadXMLItem *ClassItem, const QString &Option, int &Value);
bool XMLOpReadFloat(const TVadXMLItem *ClassItem, const QString &Option, double &Value);
bool XMLOpReadBool(const TVadXMLItem *ClassItem, const QString &Option, bool &Value);
bool XMLOpReadStr(const TVadXMLItem *ClassItem, const QString &Option, QString &Value);

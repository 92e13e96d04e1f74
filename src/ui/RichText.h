#pragma once
// Rich text that loads nothing by path: an <img> or a linked style sheet is
// the program's embedded resource (qrc:) or a plain name of the folder the
// widget was given, read through that folder as the program wrote it in this
// run (ReadWrittenFile: never a link or a pipe, never blocking, bounded).
// Anything else loads as nothing, and a picture refused shows as nothing.
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTextEdit>

class TFolder;

// The folder a widget's plain names are read from, asked at each load (a
// program folder held from the start: TempFolder).
using TRichTextFolder = const TFolder &(*)();
// What rich text in Folder (null: none) loads for Name, as loadResource
// answers: never a null variant, so that Qt tries no path of its own.
QVariant RichTextResource(int Type, const QUrl &Name, TRichTextFolder Folder);

// TEdit (QTextEdit, QTextBrowser) loading through RichTextResource.
template <class TEdit>
class TRichText : public TEdit {
public:
    explicit TRichText(QWidget *Parent = nullptr, TRichTextFolder Folder = nullptr) : TEdit(Parent), FFolder(Folder) {}
    QVariant loadResource(int Type, const QUrl &Name) override { return RichTextResource(Type, Name, FFolder); }

private:
    TRichTextFolder FFolder;
};
using TRichTextEdit = TRichText<QTextEdit>;
using TRichTextBrowser = TRichText<QTextBrowser>;

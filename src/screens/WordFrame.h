#pragma once
// The character page: one character of the word base as rows of options
// (radical, strokes, forms, naming use, element, zodiac sides, readings)
// and its Kangxi dictionary page. The owner saves the record after OK.
#include "engines/Word.h"
#include "ui/ToolFrame.h"

#include <QtCore/QVariant>

class QComboBox;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// One row of the character page's option list (the options screen has a
// TOpItem of its own; one name for two layouts would break the one-definition rule).
struct TWordOpItem {
    QString KeyID; // "-" for a section header
    QString Text;
    QStringList Items; // choice labels; empty for a text option
    QVariant Value;    // int choice index or text
    QTreeWidgetItem *ListViewItem = nullptr;
};

class TWordFrame : public TVadToolFrame {
public:
    TWordFrame();

    // Shows character U (a character number); the owner reads ModalResult and VadWord1.
    void ShowFrame(const QString &Caption1, quint32 U, const TNotify &DoClose1);
    void OkButtonAction() override;

    void CreateOp(const QString &Text);
    void OpToForm();
    void FormToOp();
    QVariant GetOpVar(const QString &Key) const;
    void SetOpVar(const QString &Key, const QVariant &Value);
    // The descriptor text of the rows.
    static QString OpText();
    // The dictionary page of a Kangxi text.
    static QString KXDocHtml(const QString &tKXDoc);

    TVadWord VadWord1;
    QList<TWordOpItem> OpList;
    int NowOpItem = -1;
    bool NowEdit = false;
    bool IsModify = false;

    QTabWidget *TabControl1 = nullptr;
    QWidget *OpTab = nullptr;
    QWidget *KXTab = nullptr;
    QTreeWidget *OpListView = nullptr;
    QComboBox *OpCB = nullptr;
    QTextBrowser *KXHtml = nullptr;

private:
    void RowClick(QTreeWidgetItem *Item);
    void OpCBChange(int Index);
    void ShowDetail(const TWordOpItem &Op);
};

#pragma once
// The name character finder (文字綜合搜尋): a stroke count, a character set,
// the elements wanted, the zodiac yin and yang sides and the radicals
// allowed (by hand or from a template) select characters of the word base;
// the result is a page grouped by element, shown in the report viewer. The
// choices live in the system options.
#include "screens/WordQuery.h"
#include "ui/ToolFrame.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class THtmlViewFrame;
class TMessageBoxFrame;

class TWordFindFrame : public TVadToolFrame {
public:
    TWordFindFrame();
    ~TWordFindFrame() override;

    // An empty caption keeps "文字綜合搜尋".
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void OpToForm();
    void FormToOp();
    // Selects the template whose mask equals the radical checks (自訂 when none).
    void AccRadicalCBIndex();
    void FindButtonClick();
    // The choices of the controls.
    TWordFindOp FormOp() const;
    // The page's name in the temporary folder.
    static QString PageName();

    QPushButton *FindButton = nullptr;
    QComboBox *StrokeCB = nullptr;
    QComboBox *UseCharCB = nullptr;
    QComboBox *RadicalCB = nullptr;
    QLabel *FiveLabel = nullptr;
    QListWidget *FiveListView = nullptr;
    QListWidget *IWordFiveListView = nullptr;
    QListWidget *YWordFiveListView = nullptr;
    QListWidget *RadicalListView = nullptr;
    QList<TWordRadicalTemplate> RadicalBir12List;
    QString PageHtml; // the last page written
    bool NowEdit = false;
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    THtmlViewFrame *HtmlViewFrame = nullptr;

private:
    void BackAction();
    void RadicalCBChange(int Index);
    void UseCharCBChange(int Index);
    void ShowMessage(const QString &Text);
    bool FListsFilled = false;
};

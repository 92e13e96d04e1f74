#pragma once
// The word module's screen: characters, pinyin or Zhuyin typed into a search
// box list the matching characters of the word base, grouped by Kangxi
// strokes; a tapped character opens its page and is saved back after OK.
// Searches that led to a tap are kept in the history file.
#include "screens/WordQuery.h"
#include "ui/ToolFrame.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TWordFrame;

class TWordListFrame : public TVadToolFrame {
public:
    TWordListFrame();
    ~TWordListFrame() override;

    // An empty caption keeps "文字資料".
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void Close() override;
    // Searches the current text and selects the character U; the number of characters listed.
    int WordToList(quint32 U);
    // The search history's name in the documents folder.
    static const QString HistoryName;
    // The history file in the documents folder, through the folder held.
    static QString HistoryFile();

    // Item roles of the result list.
    enum { RowRole = Qt::UserRole, HeaderRole, CharRole, PinyinRole, RadicalRole, CCRole, PhoneticRole };

    QWidget *SearchPanel = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QPushButton *MenuButton = nullptr;
    QListWidget *WordListView = nullptr;
    QLabel *GuideLabel = nullptr;
    QListWidget *HistoryListView = nullptr;
    QLabel *StrokeLabel = nullptr;
    QWidget *StrokeBar = nullptr;
    QStringList HistoryList;
    // What stood at the history's name at the last look; whether one left
    // unread was said.
    TNameRead HistoryRead = TNameRead::Missing;
    bool HistoryLeftSaid = false;
    QList<TWordListRow> WordRows; // the last search's rows
    bool NowEdit = false;
    TWordFrame *WordFrame = nullptr;
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    TMessageDlgFrame *MessageDlgFrame = nullptr;
    TMenuFrame *MenuFrame = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The history file into HistoryList where it is the user's own; with
    // Say, the first one left out is said. True when read.
    bool ReadHistory(bool Say);
    void ShowHistory();
    void HistoryClick(QListWidgetItem *Item);
    void WordClick(QListWidgetItem *Item);
    void WordFrameClose();
    void MenuButtonClick();
    void ShowMessage(const QString &Text);
    void Confirm(const QString &Text, const std::function<void()> &OnOk, float Height = 140);
};

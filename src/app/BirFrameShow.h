#pragma once
// How the records screen adds and edits a person with the record editor:
// input types 10 (new, by date), 11 (edit, by date), 12 (new, by custom
// pillars), 13 (edit, by custom pillars). OK stores the shared person
// record into the shown group; a switch of the input kind reopens a new
// record in the other kind.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class TBirFrame;
class TMessageBoxFrame;
class QTreeWidget;

class TBirFrameShow {
public:
    TBirFrameShow();
    ~TBirFrameShow();
    TBirFrameShow(const TBirFrameShow &) = delete;
    TBirFrameShow &operator=(const TBirFrameShow &) = delete;

    // For edits the records screen has loaded the chosen record into the
    // shared person record first.
    void BirFrameShow(int InputType);
    void BirFrameClose();
    // The add menu's first two rows ("輸入日期", "自訂四柱日期") open the editor
    // for a new person by date or by custom pillars; false for any other row,
    // which the records screen handles itself.
    bool AddMenuChoose(int MenuIndex);
    // Texts of those two rows, in menu order.
    static QStringList AddMenuRows();
    void BirFrameFree();

    TBirFrame *BirFrame = nullptr; // created on first use, kept
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    int NowInputType = 0;
    qint64 ModifyBirKey = 0;

    // The records screen's part: save the group tree when the editor opens
    // and give the editor its groups (the file may take no writes); after a
    // store, list the group again and choose the saved record; after any
    // other close, go back to the Next mode.
    std::function<void()> SaveGroupTree;
    std::function<void(QTreeWidget *Tree)> LoadGroupTree;
    std::function<void(qint64 Key)> OnSaved;
    std::function<void()> OnNext;
};

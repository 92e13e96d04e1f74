#pragma once
// The style download screen: lists the styles the maker's server offers,
// previews them, installs and applies one, and removes installed sheets.
#include "app/StylePackage.h"
#include "ui/ToolFrame.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>

class QLabel;
class QListWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QSplitter;
class TMessageBoxFrame;

class TStyleDownloadFrame : public TVadToolFrame {
public:
    TStyleDownloadFrame();
    ~TStyleDownloadFrame() override;

    // An empty Caption keeps the design caption. Fetches the list again.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void InitStyleDir();
    void OkButtonAction() override;
    void DelSBClick();
    void MessageBoxFrameShow(const QString &Caption, bool IsClose1);
    // List and preview side by side, the list half the width, when the layout
    // is wider than high; else the list on top, as high as its rows and at
    // most half the height.
    void MainLayoutResize();

    // The maker's host that answered, with its scheme, + the list's path; empty
    // when no host answered.
    static QUrl StyleListUrl();

    QUrl ListUrl;         // set by ShowFrame; tests point it at their server
    int TimeOut = 6000;   // ms without an answer to the list or a picture
    QList<TStyleItem> Items;
    QList<QPixmap> PreviewBMP;
    bool IsClose = false;
    bool Installed = false; // a style was installed and applied in this showing

    QWidget *MainLayout = nullptr;
    QSplitter *Splitter1 = nullptr;
    QListWidget *StyleListView = nullptr;
    QWidget *PreviewLayout = nullptr;
    QLabel *PreviewImage = nullptr;
    QPushButton *DelSB = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    TMessageBoxFrame *MessageBoxFrame = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void showPreview();
    void fillList(const QList<TStyleItem> &List);
    void packageArrived(QNetworkReply *Reply, const QString &File);
    bool applyStyle(const QString &File);
    QString itemDetail(const TStyleItem &Item) const;

    QNetworkAccessManager *net_ = nullptr;
    QPointer<QNetworkReply> listReply_;
    QPointer<QNetworkReply> packageReply_;
    int generation_ = 0; // previews of an older list are dropped
    bool nowEdit_ = false;
};

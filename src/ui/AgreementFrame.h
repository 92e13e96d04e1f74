#pragma once
// The terms-of-service and privacy question: either document can be read in the
// report viewer before agreeing (1) or disagreeing (2).
#include "ui/Frame.h"

class QByteArray;
class QPushButton;
class TFolder;
class THtmlViewFrame;

class TAgreementFrame : public TVadFrame {
public:
    TAgreementFrame();
    ~TAgreementFrame() override;

    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    // Downloads the document of the tapped link on a worker and shows it when it
    // arrives; a failed download, or no maker's host configured, shows nothing.
    // A tap while a document is on its way does nothing.
    void UserSBClick(QPushButton *Sender);
    bool Downloading() const { return FDownloading; }
    // The document's address on the maker's host ("use" or "pp"); empty when no
    // host is configured.
    static QString AgreementURL(const QString &Key, int LangID);

    void HtmlViewFrameShow(const QString &Caption, const QString &URL, const TFolder &Folder,
                           const QString &PageName, const QString &Content);
    void HtmlViewFrameClose();

    QWidget *TopToolBar = nullptr;
    QWidget *AgreeLabel = nullptr;
    QPushButton *UserSB = nullptr;
    QPushButton *PrivacySB = nullptr;
    THtmlViewFrame *HtmlViewFrame = nullptr;

private:
    void DocumentArrived(bool Ok, const QByteArray &Body);
    bool FDownloading = false;
};

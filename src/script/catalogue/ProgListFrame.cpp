/*
 * Lists script folders on the left and the scripts of the chosen folder on the right, and runs a
 * tapped script or a ticked batch. Init reads the folders into parallel lists whose index is the
 * row in the folder list. RunOne loads and starts a script; when it ends, FProg calls ProgEnd,
 * which collects the output and shows the report. ProgAllType links the two sides, telling ProgEnd
 * whether a single run, the middle of a batch or its last script has finished. In selection mode a
 * tap hands back the script's path instead.
 */
#include "script/catalogue/ProgListFrame.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncBas.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "script/catalogue/ProgDownloadFrame.h"
#include "script/catalogue/ProgFrame.h"
#include "script/canvas/ProgCanvas.h"
#include "script/catalogue/ProgPackage.h"
#include "script/dialogs/ProgHostVar.h"
#include "script/dialogs/ProgInput.h"
#include "script/dialogs/ProgStopper.h"
#include "script/runner/Prog.h"
#include "ui/Graphics.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/UiSettings.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <cerrno>

namespace {
constexpr int kNameRole = Qt::UserRole + 1;

QString separators(const QString &S)
{
    QString t = S;
    t.replace(u'\\', u'/');
    return t;
}
}

TProgList GetProgName(const QString &FileName)
{
    TProgList p;
    p.FileName = FileName;
    QString docName;
    try {
        // A packed script gives its name from the archive and leaves ProgVer unset; the text
        // parsing below is for plain files.
        if (IsPKZip(FileName, docName)) {
            p.ProgName = docName;
            return p;
        }
    } catch (const EVadError &) {
        return p; // unreadable: listed without a name
    }
    QFile f;
    if (!OpenFileNoFollow(FileName, TTrust::ProgramFile).OpenQFile(f))
        return p;
    // The start of the file is enough for a name. 255 bytes make 127 characters of UTF-16, and the
    // odd last byte is dropped.
    const QByteArray head = f.read(255);
    QString text(int(head.size() / 2), Qt::Uninitialized);
    // The low byte comes first: the bytes 0x41 0x00 give the letter A. Building each character
    // from bytes works the same on any processor.
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(quint16(quint8(head[2 * i]) | (quint8(head[2 * i + 1]) << 8)));
    // All three line endings become one, so that the split below always finds the second line at
    // index 1.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    if (lines.size() < 2)
        return p;
    const QString line = lines[1];
    qsizetype end = 0;
    // The tag name ends at a blank, a closing bracket or a slash; a slash in the first place does
    // not end it.
    while (end < line.size() && line[end] > u' ' && line[end] != u'>' && !(end > 0 && line[end] == u'/'))
        ++end;
    // The first character, the opening bracket, is cut off. For a tag Love with Ver="3", end is 5,
    // the name is "Love" and the version is "3".
    p.ProgName = line.left(end).mid(1);
    // Ver has to follow a blank or start the line, so an attribute such as ProgVer does not match.
    static const QRegularExpression ver(QStringLiteral("(?:^|\\s)Ver\\s*=\\s*\"([^\"]*)\""));
    const QRegularExpressionMatch m = ver.match(line);
    p.ProgVer = m.hasMatch() ? m.captured(1).trimmed() : QString();
    // A missing or blank version counts as "1", as does one that lies beyond the 127 characters
    // read.
    if (p.ProgVer.isEmpty())
        p.ProgVer = QStringLiteral("1");
    return p;
}

QStringList ProgDirList(const QStringList &PathAry, const QStringList &ExcludePathAry)
{
    QStringList names, paths;
    for (const QString &pattern : PathAry) {
        if (pattern.trimmed().isEmpty())
            continue;
        // Backslashes become slashes first, because outside Windows Qt would take them as part of
        // a file name. The last path element is then the wildcard and the rest is the folder
        // searched.
        const QString pat = separators(pattern);
        const QFileInfo fi(pat);
        QDir dir(fi.path());
        const QStringList found =
            dir.entryList({fi.fileName()}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QString &name : found) {
            // The first folder of a name wins: if two patterns both find "01.Love", the one from
            // the earlier pattern is kept, so the order of PathAry is a priority.
            if (names.contains(name))
                continue;
            names << name;
            paths << dir.filePath(name);
        }
    }
    QStringList out;
    for (int i = 0; i < names.size(); ++i) {
        bool excluded = false;
        for (const QString &ex : ExcludePathAry)
            if (names[i].compare(ex, Qt::CaseInsensitive) == 0)
                excluded = true;
        if (!excluded)
            out << paths[i];
    }
    return out;
}

QString ProgDirCaption(const QString &Name)
{
    // The part up to the first dot serves for sorting and is not shown: "01.Love" becomes "Love",
    // and "01.2.Love" becomes "2.Love". A name without a dot is translated whole.
    const qsizetype dot = Name.indexOf(u'.');
    return Translate(dot >= 0 ? Name.mid(dot + 1) : Name);
}

QList<TProgList> ProgFolderList(const QString &Dir)
{
    QList<TProgList> out;
    // Only the scripts that are files: a link or a pipe at a name is no script to offer.
    // Nor one another user wrote or may replace: only the program's own.
    QStringList names;
    const TFolder dir = TFolder::OpenFollowingLinks(Dir);
    for (const TFolderEntry &e : RegularFilesAt(dir))
        if (const QString n = QFile::decodeName(e.Name);
            n.endsWith(QLatin1String(".prg"), Qt::CaseInsensitive) && TFolderFile(dir, n, TTrust::ProgramFile).IsOpen())
            names << n;
    // Sorted here so that the rows do not depend on the order in which the folder is read. The
    // comparison respects case, so "B.prg" comes before "a.prg".
    names.sort();
    const QDir d(Dir);
    for (const QString &f : names)
        out << GetProgName(d.filePath(f));
    return out;
}

TProgListFrame::TProgListFrame(TProgHost *Host, TDidIriz *Root)
    : TVadToolFrame(TFrameShowType::Margin, 600, 800), FRoot(Root)
{
    setObjectName(QStringLiteral("ProgListFrame"));
    FrameShowData.SetMargin(0.05f);
    // A tap on a script already runs or selects it, so there is nothing left to confirm.
    OkButton->hide();
    CaptionLabel->setText(QStringLiteral("解析項目"));
    auto *row = new QWidget(ClientLayout);
    auto *rowBox = new QHBoxLayout(row);
    rowBox->setContentsMargins(0, 0, 0, 0);
    DirListView = new QListWidget(row);
    DirListView->setObjectName(QStringLiteral("DirListView"));
    ProgListView = new QListWidget(row);
    ProgListView->setObjectName(QStringLiteral("ProgListView"));
    rowBox->addWidget(DirListView, 2);
    rowBox->addWidget(ProgListView, 3);
    ClientBox->addWidget(row, 1);
    QWidget *bar = AddBottomBar("BottomToolBar");
    auto *barBox = new QHBoxLayout(bar);
    barBox->setContentsMargins(4, 0, 4, 0);
    ShowProgChk = new QCheckBox(QStringLiteral("顯示命理程式"), bar);
    ShowProgChk->setObjectName(QStringLiteral("ShowProgChk"));
    ShowProgLabelChk = new QCheckBox(QStringLiteral("顯示標題程式"), bar);
    ShowProgLabelChk->setObjectName(QStringLiteral("ShowProgLabelChk"));
    ShowProgLabelChk->hide();
    ProgEditSB = new QPushButton(QStringLiteral("撰寫"), bar);
    ProgEditSB->setObjectName(QStringLiteral("ProgEditSB"));
    ProgEditSB->setCheckable(true);
    ProgEditSB->hide();
    ProgDownloadButton = new QPushButton(QStringLiteral("套件下載"), bar);
    ProgDownloadButton->setObjectName(QStringLiteral("ProgDownloadButton"));
    AllButton = new QPushButton(Translate(QStringLiteral("MultiSel")), bar);
    AllButton->setObjectName(QStringLiteral("AllButton"));
    barBox->addWidget(ShowProgChk);
    barBox->addWidget(ShowProgLabelChk);
    barBox->addStretch(1);
    barBox->addWidget(ProgEditSB);
    barBox->addWidget(ProgDownloadButton);
    barBox->addWidget(AllButton);

    QObject::connect(DirListView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *It) { DirListViewItemClick(DirListView->row(It)); });
    QObject::connect(ProgListView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *It) { ProgListViewItemClickEx(ProgListView->row(It)); });
    QObject::connect(AllButton, &QPushButton::clicked, this, [this] { AllButtonClick(); });
    QObject::connect(ProgDownloadButton, &QPushButton::clicked, this, [this] { ProgDownloadButtonClick(); });

    if (VadLang)
        VadLang->Translate(this);
    QImage img;
    if (LoadResourceImage(img, QStringLiteral("Book")))
        BookBitmap = QPixmap::fromImage(img);
    if (LoadResourceImage(img, QStringLiteral("TG1")))
        TG1Bitmap = QPixmap::fromImage(img);
    if (UiSettings.IsStyleLight) {
        QPalette p = DirListView->palette();
        p.setColor(QPalette::Text, QColor::fromRgba(0xFF0000FF));
        DirListView->setPalette(p);
        p = ProgListView->palette();
        p.setColor(QPalette::Text, QColor::fromRgba(0xFFFFA500));
        ProgListView->setPalette(p);
    }

    // The canvas, the stopper and the input all take a reference to FProg, so it is made first.
    FProg = std::make_unique<TVadProg>(Host);
    FCanvas = std::make_unique<TProgCanvas>(*FProg, Root);
    FStopper = std::make_unique<TProgStopper>(*FProg);
    FProg->OnProgEnd = [this](TVadProg &) { ProgEnd(); };
    FInput = std::make_unique<TProgInput>(*FProg, Root);
    FInput->InputShowHideObj_ = DialogPanel;
}

TProgListFrame::~TProgListFrame()
{
    // The frames opened from here go first, since their closing callbacks use this frame and its
    // DialogPanel. FProg goes last, after the helpers that refer to it.
    delete HtmlViewFrame;
    delete MessageBoxFrame;
    delete ProgDownloadFrame;
    delete ProgFrame;
    FInput.reset();
    FStopper.reset();
    FCanvas.reset();
    FProg.reset();
}

int TProgListFrame::NowModule() const
{
    if (Module >= 0)
        return Module;
    TDidIriz *r = FRoot ? FRoot : DidIriz1;
    return r ? r->NowDidIriz : 0;
}

TSysOp &TProgListFrame::sysOp()
{
    // The settings come from the caller's object, else the root's, else one made here on first
    // need. That last one is kept, so what FormToOp writes is still there at the next call.
    if (Op)
        return *Op;
    TDidIriz *r = FRoot ? FRoot : DidIriz1;
    if (r && r->SysOp)
        return *r->SysOp;
    if (!FOwnOp)
        FOwnOp = std::make_unique<TSysOp>();
    return *FOwnOp;
}

void TProgListFrame::ShowFrame(const QString &Caption, const QStringList &PathAry, bool SelectionMode1,
                               const QString &LastProg1, const QStringList &ExcludePathAry, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    ShowCommon(Caption, DoClose1);
    AniIndicatorHide();
    // LastProg and SelectionMode are set before OpToForm and Init, which read them. The emptied
    // ProgPathFile keeps the choice of an earlier showing from being taken for a new one.
    LastProg = LastProg1;
    SelectionMode = SelectionMode1;
    ProgPathFile.clear();
    OpToForm();
    // Kept so that the folders can be read again with the same patterns after a download.
    ProgPathAry = PathAry;
    ProgExcludePathAry = ExcludePathAry;
    Init(PathAry, ExcludePathAry);
}

void TProgListFrame::OpToForm()
{
    AllButton->setVisible(!SelectionMode);
    ShowProgChk->setVisible(!SelectionMode);
    ShowProgChk->setChecked(sysOp().ShowProg);
    ShowProgLabelChk->setChecked(sysOp().ShowProgLabel);
}

void TProgListFrame::FormToOp()
{
    sysOp().ShowProg = ShowProgChk->isChecked();
    sysOp().ShowProgLabel = ShowProgLabelChk->isChecked();
}

void TProgListFrame::Close()
{
    // The check boxes are stored before the base class closes the frame.
    FormToOp();
    TVadToolFrame::Close();
}

void TProgListFrame::Init(const QStringList &PathAry, const QStringList &ExcludePathAry)
{
    DirListView->clear();
    ProgListView->clear();
    DirNames.clear();
    DirPaths.clear();
    ProgListAry.clear();
    SetMultiSel(false);
    for (const QString &path : ProgDirList(PathAry, ExcludePathAry)) {
        const QString name = QFileInfo(path).fileName();
        auto *it = new QListWidgetItem(BookBitmap.isNull() ? QIcon() : QIcon(BookBitmap), ProgDirCaption(name));
        it->setData(kNameRole, name);
        DirListView->addItem(it);
        DirNames << name;
        DirPaths << path;
        // The scripts of all folders are read here, so a tap on a folder only fills the list from
        // memory.
        ProgListAry << ProgFolderList(path);
    }
    if (DirNames.isEmpty())
        return;
    // Without a folder named LastProg the first one is chosen. After a download this brings the
    // user back to the folder shown before.
    int sel = 0;
    for (int i = 0; i < DirNames.size(); ++i)
        if (DirNames[i] == LastProg) {
            sel = i;
            break;
        }
    DirListView->setCurrentRow(sel);
    // setCurrentRow does not emit itemClicked, so the script list is filled by a direct call.
    DirListViewItemClick(sel);
}

int TProgListFrame::SelectedDir() const
{
    // This is -1 while the list is empty, so callers test it before using it as an index.
    return DirListView->currentRow();
}

void TProgListFrame::SetMultiSel(bool On)
{
    FMultiSel = On;
    for (int i = 0; i < ProgListView->count(); ++i) {
        QListWidgetItem *it = ProgListView->item(i);
        if (On) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        } else {
            // Qt draws a box as long as the item holds a check state, so the value is removed as
            // well as the flag.
            it->setData(Qt::CheckStateRole, QVariant());
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    // The same button first turns on the ticks and then runs them; its text says which comes next.
    AllButton->setText(Translate(On ? QStringLiteral("RunProg") : QStringLiteral("MultiSel")));
}

bool TProgListFrame::ProgChecked(int Index) const
{
    QListWidgetItem *it = ProgListView->item(Index);
    return FMultiSel && it && it->checkState() == Qt::Checked;
}

void TProgListFrame::SetProgChecked(int Index, bool On)
{
    if (QListWidgetItem *it = ProgListView->item(Index); it && FMultiSel)
        it->setCheckState(On ? Qt::Checked : Qt::Unchecked);
}

void TProgListFrame::DirListViewItemClick(int Index)
{
    if (Index < 0 || Index >= DirNames.size())
        return;
    // Multiple selection ends with a change of folder, as the ticks belong to the rows about to be
    // replaced.
    SetMultiSel(false);
    ProgListView->clear();
    for (const TProgList &p : ProgListAry[Index])
        ProgListView->addItem(new QListWidgetItem(TG1Bitmap.isNull() ? QIcon() : QIcon(TG1Bitmap), p.ProgName));
    LastProg = DirNames[Index];
}

void TProgListFrame::BeforeRuns()
{
    const int m = NowModule();
    if (m == 8)
        SetHouseVar(*FProg, FRoot);
    else if (m == 9)
        SetStar99Doc(*FProg, FRoot);
}

void TProgListFrame::RunOne(const TProgList &P, bool SetDocRefMsgVar)
{
    // Lets the window repaint between the scripts of a batch. Clicks are handled here too, which
    // is why a batch disables the panel first.
    QCoreApplication::processEvents();
    AniIndicatorShow();
    // ProgEnd uses this as the report's caption, so it is set before the run.
    FRunName = P.ProgName;
    FProg->LoadFromFile(P.FileName, false);
    FormToOp();
    // A single run prepares its variables after loading. A batch has done so once in
    // AllButtonClick and skips it here.
    if (ProgAllType == TProgAllType::None)
        BeforeRuns();
    FProg->ProgRun(SetDocRefMsgVar);
}

void TProgListFrame::ProgListViewItemClickEx(int Index)
{
    // Taps are ignored while a script runs or waits for input, since loading another one would
    // replace it in the shared FProg.
    if (!FProg->ProgStop || FInput->NowInput())
        return;
    const int dir = SelectedDir();
    if (ProgEditSB->isChecked()) {
        // The script tapped opens in the editor's tree.
        if (dir >= 0 && Index >= 0 && Index < ProgListAry[dir].size())
            FProg->LoadFromFile(ProgListAry[dir][Index].FileName, false);
        ProgEditSBClick();
        return;
    }
    if (dir < 0 || Index < 0 || Index >= ProgListAry[dir].size())
        return;
    const TProgList &p = ProgListAry[dir][Index];
    // A script with "Web" in its name is run even in selection mode; any other ends the frame with
    // its path as the result.
    if (SelectionMode && !p.ProgName.contains(QLatin1String("Web"))) {
        ProgPathFile = p.FileName;
        ModalResult = mrOk;
        Close();
        return;
    }
    // With ticks showing, a tap only changes the tick; running is left to AllButton.
    if (FMultiSel)
        return;
    ProgListView->setCurrentRow(Index);
    ProgAllType = TProgAllType::None;
    RunOne(p, true);
    // A script waiting for input has not ended, so the indicator is left to ProgEnd.
    if (!FProg->NowInput())
        AniIndicatorHide();
}

void TProgListFrame::AllButtonClick()
{
    if (!FProg->ProgStop || FInput->NowInput())
        return;
    if (!FMultiSel) {
        SetMultiSel(true);
        const int dir = SelectedDir();
        // Everything is ticked at first except scripts with the full-width letters ＡＩ in their
        // names, which the user has to tick on purpose.
        for (int i = 0; i < ProgListView->count(); ++i)
            SetProgChecked(i, !(dir >= 0 && ProgListAry[dir][i].ProgName.contains(QStringLiteral("ＡＩ"))));
        return;
    }
    const int dir = SelectedDir();
    // The last ticked row is found beforehand, since its run has to be marked as the final one
    // before it starts. With rows 1, 3 and 4 ticked, last is 4.
    int last = -1;
    for (int i = 0; i < ProgListView->count(); ++i)
        if (ProgChecked(i))
            last = i;
    if (last < 0 || dir < 0) {
        SetMultiSel(false);
        return;
    }
    ProgAllType = TProgAllType::ProgBegin;
    OutList.clear();
    BeforeRuns();
    DialogPanel->setEnabled(false);
    for (int i = 0; i <= last; ++i) {
        if (!ProgChecked(i))
            continue;
        ProgListView->setCurrentRow(i);
        // Set before the run, because ProgEnd reads it when the script finishes. Rows 1 and 3 only
        // add their output; row 4 adds its own and shows the joined report.
        if (i == last)
            ProgAllType = TProgAllType::ProgEnd;
        RunOne(ProgListAry[dir][i], i == last);
        // A script that asks for input stops the batch, and the rows after it are not run. Marking
        // it as the end makes ProgEnd show the output so far once the script is done.
        if (FInput->InputType != TInputType::None || FProg->NowInput()) {
            ProgAllType = TProgAllType::ProgEnd;
            break;
        }
    }
    DialogPanel->setEnabled(true);
    if (!FProg->NowInput())
        AniIndicatorHide();
    SetMultiSel(false);
}

void TProgListFrame::MessageBoxShow(const QString &Text, float Height)
{
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame();
    MessageBoxFrame->ShowFrame(Text, [this](TVadFrame *) { DialogPanel->show(); }, Height);
}

void TProgListFrame::ProgEnd()
{
    DialogPanel->show();
    AniIndicatorHide();
    TVadProg &p = *FProg;
    // An error comes first: it shows its message and no report. The panel is enabled because a
    // batch may have disabled it.
    if (p.ProgError.ID != 0) {
        DialogPanel->setEnabled(true);
        ProgAllType = TProgAllType::ProgStop;
        MessageBoxShow(p.ProgErrorMessage(), 170);
        return;
    }
    if (p.ProgCancel)
        return;
    // A batch adds to the list that AllButtonClick emptied, while a single run below replaces it
    // with its own output.
    if (ProgAllType != TProgAllType::None)
        OutList << p.DocResult;
    QString caption;
    if (ProgAllType == TProgAllType::None) {
        OutList = QStringList{p.DocResult};
        caption = FRunName;
    } else if (ProgAllType == TProgAllType::ProgEnd) {
        caption = DidIrizNameStr[NowModule()];
    } else {
        return; // the batch goes on
    }
    const QString name = QStringLiteral("Doc.htm");
    const QString text = OutList.join(QStringLiteral("\r\n"));
    // The three bytes in front are the UTF-8 byte order mark, which tells a browser the encoding.
    // The name is the same each time, so a new report replaces the last.
    if (!VadWriteFile(TempFolder(), name, QByteArray("\xEF\xBB\xBF") + text.toUtf8())) {
        MessageBoxShow(THtmlViewFrame::NotWrittenText(TempFolder().Shown(name), errno), 140);
        return;
    }
    // A ShowReport given by the owner takes the place of the built-in viewer; the panel then stays
    // visible.
    if (ShowReport) {
        ShowReport(caption, name, text);
        return;
    }
    if (!HtmlViewFrame)
        HtmlViewFrame = new THtmlViewFrame();
    DialogPanel->hide();
    HtmlViewFrame->ShowFrame(caption, [this](TVadFrame *) { DialogPanel->show(); }, QString(), TempFolder(), name, text,
                             sysOp().DocText == 1, sysOp().HtmlViewScale);
}

void TProgListFrame::ProgDownloadButtonClick()
{
    if (ProgCatalogueURL().isEmpty() || !IsOnline()) {
        MessageBoxShow(OfflineText(), 140);
        return;
    }
    if (!ProgDownloadFrame)
        ProgDownloadFrame = new TProgDownloadFrame(FRoot);
    // Set at every opening, as the frame is kept and reused while Module may have changed.
    ProgDownloadFrame->Module = Module;
    DialogPanel->hide();
    ProgDownloadFrame->ShowFrame(QString(), [this](TVadFrame *Sender) {
        DialogPanel->show();
        // The download frame ends with mrOk after starting downloads or deleting markers, so the
        // folders are read again.
        if (Sender->ModalResult == mrOk)
            Init(ProgPathAry, ProgExcludePathAry);
    });
}

void TProgListFrame::ProgEditSBClick()
{
    if (!ProgFrame)
        ProgFrame = new TProgFrame();
    ProgFrame->ShowFrame(QString(), sysOp().HtmlViewScale, {});
    // The items point into the document loaded in FProg, so ticks change that document in memory.
    // After another script is loaded the tree has to be filled again, as it is here.
    ProgToTreeView(FProg->ProgXML.Root(), ProgFrame->TreeView1);
}

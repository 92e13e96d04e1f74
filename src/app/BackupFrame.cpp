#include "app/BackupFrame.h"

#include "app/BirExport.h"
#include "core/DBCopyDir.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/Public.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/UserFolders.h"
#include "foundation/VadFormat.h"
#include "foundation/VadError.h"
#include "ui/BusyHold.h"
#include "ui/DialogHooks.h"
#include "ui/GraphicsHelper.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ProgressFrame.h"
#include "ui/StylesHelper.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPainterPath>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>

namespace {

// The storage buttons by type: object name and display-name key.
struct TStorageButton {
    const char *Name;
    const char *Key;
};
constexpr TStorageButton StorageButtons[6] = {
    {"StorageVYRSB", "StorageVAD"},         {"StorageSDCardSB", "StorageSDCard"},
    {"StorageDownloadSB", "StorageDownload"}, {"StorageGDriveSB", "StorageGDrive"},
    {"StorageOneDriveSB", "StorageOneDrive"}, {"StorageDropBoxSB", "StorageDropBox"}};

// The icons of the store and the two local storages, drawn here: a cloud, a
// folder and a download tray.
QIcon storageIcon(int Type)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (Type == 0) {
        QPainterPath cloud;
        cloud.addEllipse(QRectF(6, 20, 18, 18));
        cloud.addEllipse(QRectF(14, 10, 22, 22));
        cloud.addEllipse(QRectF(26, 18, 18, 20));
        cloud.addRect(QRectF(15, 28, 20, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4A, 0x90, 0xD9));
        p.drawPath(cloud.simplified());
    } else if (Type == 1) {
        QPainterPath folder;
        folder.moveTo(4, 12);
        folder.lineTo(18, 12);
        folder.lineTo(22, 16);
        folder.lineTo(44, 16);
        folder.lineTo(44, 40);
        folder.lineTo(4, 40);
        folder.closeSubpath();
        p.setPen(QPen(QColor(0x8B, 0x6A, 0x10), 2));
        p.setBrush(QColor(0xF2, 0xC1, 0x4E));
        p.drawPath(folder);
    } else {
        p.setPen(QPen(QColor(0x1E, 0x6F, 0xC8), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(24, 6, 24, 28);
        p.drawPolyline(QPolygonF({QPointF(14, 20), QPointF(24, 30), QPointF(34, 20)}));
        p.drawPolyline(QPolygonF({QPointF(6, 30), QPointF(6, 42), QPointF(42, 42), QPointF(42, 30)}));
    }
    return QIcon(pm);
}

QWidget *backupRow(QWidget *Parent, const char *Name, const QString &Label, QWidget *Content, QLabel **LabelOut = nullptr)
{
    auto *row = new QWidget(Parent);
    row->setObjectName(QLatin1String(Name));
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(8, 4, 8, 4);
    auto *label = new QLabel(Label, row);
    box->addWidget(label);
    Content->setParent(row);
    box->addWidget(Content, 1);
    if (LabelOut)
        *LabelOut = label;
    return row;
}

// The day number of Date on the platform's scale (days since 1899-12-30).
int backupDayNumber(const QDate &Date) { return int(QDate(1899, 12, 30).daysTo(Date)); }

} // namespace

TBackupFrame::TBackupFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 480)
{
    setObjectName(QStringLiteral("BackupFrame"));
    // A tap on the panel takes the keys from the name field (the on-screen
    // keyboard goes); Tab passes over it to the controls.
    DialogPanel->setFocusPolicy(Qt::ClickFocus);
    // A tap on a button leaves the keys where they were; Tab reaches each.
    OkButton->setFocusPolicy(Qt::TabFocus);
    CancelButton->setFocusPolicy(Qt::TabFocus);
    OkButton->installEventFilter(this);
    CancelButton->installEventFilter(this);

    BackupFileEdit = new QLineEdit();
    BackupFileEdit->setObjectName(QStringLiteral("BackupFileEdit"));
    BackupFileEdit->setPlaceholderText(QStringLiteral("備份檔案"));
    BackupFileEdit->installEventFilter(this);
    BackupLayout = backupRow(ClientLayout, "BackupLayout", QStringLiteral("檔名："), BackupFileEdit);
    ClientBox->addWidget(BackupLayout);

    auto *storages = new QScrollArea();
    storages->setObjectName(QStringLiteral("StorageScrollBox"));
    storages->setWidgetResizable(true);
    storages->setFrameShape(QFrame::NoFrame);
    storages->setFixedHeight(84);
    // A box round the buttons, no control: it takes no keys of its own.
    storages->setFocusPolicy(Qt::NoFocus);
    auto *strip = new QWidget(storages);
    auto *stripBox = new QHBoxLayout(strip);
    stripBox->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        auto *b = new QToolButton(strip);
        b->setObjectName(QLatin1String(StorageButtons[i].Name));
        b->setProperty("Tag", i);
        b->setProperty("TagString", Translate(QLatin1String(StorageButtons[i].Key)));
        b->setText(b->property("TagString").toString());
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // As wide as its name needs ("Google 雲端硬碟"), never narrower than the icon row.
        b->setFixedHeight(72);
        b->setMinimumWidth(96);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(this);
        b->setAutoRaise(true);
        // The online store and the drives need the network and come later.
        b->setVisible(i == 1 || i == 2);
        if (i <= 2)
            b->setIcon(storageIcon(i));
        b->setIconSize(QSize(36, 36));
        QObject::connect(b, &QToolButton::clicked, this, [this, i] { StorageSDCardSBClick(i); });
        StorageSB[size_t(i)] = b;
        stripBox->addWidget(b);
    }
    stripBox->addStretch(1);
    DriveButtonsInit();
    storages->setWidget(strip);
    StorageLayout = backupRow(ClientLayout, "StorageLayout", QStringLiteral("位置："), storages);
    ClientBox->addWidget(StorageLayout);

    PathLabel = new QLabel();
    PathLabel->setObjectName(QStringLiteral("PathLabel"));
    PathLabel->setWordWrap(true);
    PathLayout = backupRow(ClientLayout, "PathLayout", QStringLiteral("訊息："), PathLabel);
    ClientBox->addWidget(PathLayout);

    ProgressBar1 = new QProgressBar(ClientLayout);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    ClientBox->addWidget(ProgressBar1);

    Splitter1 = new QSplitter(Qt::Horizontal, ClientLayout);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    BackupItemLayout = new QWidget(Splitter1);
    BackupItemLayout->setObjectName(QStringLiteral("BackupItemLayout"));
    auto *itemBox = new QVBoxLayout(BackupItemLayout);
    itemBox->addWidget(new QLabel(QStringLiteral("資料項目"), BackupItemLayout));
    BackupListView = new QListWidget(BackupItemLayout);
    BackupListView->setObjectName(QStringLiteral("BackupListView"));
    itemBox->addWidget(BackupListView, 1);
    RestoreLayout = new QWidget(Splitter1);
    RestoreLayout->setObjectName(QStringLiteral("RestoreLayout"));
    auto *restoreBox = new QVBoxLayout(RestoreLayout);
    restoreBox->addWidget(new QLabel(QStringLiteral("備份檔案"), RestoreLayout));
    RestoreFileListView = new QListWidget(RestoreLayout);
    RestoreFileListView->setObjectName(QStringLiteral("RestoreFileListView"));
    RestoreFileListView->installEventFilter(this);
    restoreBox->addWidget(RestoreFileListView, 1);
    NoFileLabel = new QLabel(QStringLiteral("沒有備份檔案，請選其它位置！"), RestoreLayout);
    NoFileLabel->setObjectName(QStringLiteral("NoFileLabel"));
    NoFileLabel->setWordWrap(true);
    restoreBox->addWidget(NoFileLabel);
    LeftOutLabel = new QLabel(RestoreLayout);
    LeftOutLabel->setObjectName(QStringLiteral("LeftOutLabel"));
    LeftOutLabel->setWordWrap(true);
    LeftOutLabel->setVisible(false);
    restoreBox->addWidget(LeftOutLabel);
    RestoreDelSB = new QPushButton(QStringLiteral("刪除"), RestoreLayout);
    RestoreDelSB->setObjectName(QStringLiteral("RestoreDelSB"));
    RestoreDelSB->setFocusPolicy(Qt::TabFocus);
    RestoreDelSB->installEventFilter(this);
    restoreBox->addWidget(RestoreDelSB);
    QObject::connect(RestoreDelSB, &QPushButton::clicked, this, [this] { RestoreDelSBClick(); });
    QObject::connect(RestoreFileListView, &QListWidget::currentItemChanged, this, [this] { UpdateDeleteButton(); });
    ClientBox->addWidget(Splitter1, 1);

    // Tab goes down the screen, then to ✓ and ✗: the name, the places, the
    // items, the archives and 刪除.
    QWidget *last = BackupFileEdit;
    const auto next = [this, &last](QWidget *W) {
        setTabOrder(last, W);
        last = W;
    };
    for (QToolButton *b : StorageSB)
        next(b);
    for (QWidget *w : {static_cast<QWidget *>(BackupListView), static_cast<QWidget *>(RestoreFileListView),
                       static_cast<QWidget *>(RestoreDelSB), static_cast<QWidget *>(OkButton),
                       static_cast<QWidget *>(CancelButton)})
        next(w);

    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer->setSingleShot(true);
    CloseTimer->setInterval(1000);
    QObject::connect(CloseTimer, &QTimer::timeout, this, [this] {
        AniIndicatorHide();
        Close();
    });
    if (VadLang)
        VadLang->Translate(this);
    NoFileText = NoFileLabel->text();
}

TBackupFrame::~TBackupFrame()
{
    delete MessageBoxFrame;
    delete ProgressFrame;
}

namespace {
// The selected row's text in the style's colour for it where that reads on the
// selection, else black or white, whichever stands out more: a colour only just
// at the ratio falls below it at its glyphs' soft edges and under the focus
// frame's tint of the tapped row. A style sheet of the list's own, so that the
// style applied again keeps it.
void ReadableSelection(QListWidget *List)
{
    List->setStyleSheet(QString());
    List->ensurePolished();
    const QPalette &pal = List->palette();
    const QRgb text = pal.color(QPalette::HighlightedText).rgba();
    const QRgb back = pal.color(QPalette::Highlight).rgba();
    const QRgb readable = ContrastRatio(text, back) >= 4.5 ? text : ReadableOn(text, back, 21);
    if (readable != text)
        List->setStyleSheet(QStringLiteral("QListWidget { selection-color: %1; }")
                                .arg(QColor::fromRgba(readable).name(QColor::HexArgb)));
}
} // namespace

QDate TBackupFrame::NowDate() const { return Today.isValid() ? Today : QDate::currentDate(); }

QString TBackupFrame::NowPath() const
{
    // The held folders through their descriptors.
    if (NowStorageType == 1)
        return HeldPath(BackupFolder(), QString());
    if (NowStorageType == 2)
        return DownloadPath;
    return HeldPath(TempFolder(), QString());
}

QString BackupDocFolderRefused()
{
    const TFolder &docs = DocFolder();
    if (docs.IsOpen())
        return QString();
    return Translate(QStringLiteral("BackupNoDocFolder")) + u'\n' + docs.WhyNotOpen();
}

void TBackupFrame::ShowFrame(TBackupType BackupType1, const TNotify &DoClose1)
{
    AttachToHost();
    DriveReset();
    ModalResult = mrCancel;
    BackupType = BackupType1;
    Imported.reset();
    ImportNotice.clear();
    IsClose = false;
    CloseTimer->stop();
    static const char *const captions[4] = {"AllMenuBackup", "AllMenuRestore", "PartMenuBackup", "PartMenuRestore"};
    SetCaption(Translate(QLatin1String(captions[int(BackupType)])));
    InstallKeys(DoClose1);
    if (BackupType == TBackupType::Backup)
        BackupFileEdit->setText(DateFileName(NowDate()));
    else if (BackupType == TBackupType::Export)
        BackupFileEdit->setText(QStringLiteral("VadBirExport.bir"));
    const bool backupMode = BackupType == TBackupType::Backup || BackupType == TBackupType::Export;
    // Green for a backup, red for a restore, each darkened or lightened until it
    // reads on the style's list; the chosen archive likewise on the selection.
    BackupListView->ensurePolished();
    const QRgb itemColor = ReadableOn(backupMode ? 0xFF008000 : 0xFFFF0000,
                                      BackupListView->palette().color(QPalette::Base).rgba());
    ReadableSelection(RestoreFileListView);
    BackupListView->clear();
    for (int i = 0; i < 3; ++i) {
        QString text = Translate(QStringLiteral("BackupItem%1").arg(i));
        if (i == 2 && backupMode)
            text += Translate(QStringLiteral("BackupItem2hint"));
        auto *item = new QListWidgetItem(text, BackupListView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setForeground(QColor::fromRgba(itemColor));
    }
    OpToForm();
    if (FrameManager)
        FrameManager->InitNativeEdit(this);
    FinishShow();
    StorageSB[0]->setVisible(StoreInit());
    // The local folder first: it needs no network.
    StorageSDCardSBClick(1);
    // The keys start where the work does: on the name of the archive to
    // write, or on the list of those to read.
    TakeFocus(backupMode ? static_cast<QWidget *>(BackupFileEdit) : RestoreFileListView);
}

QString TBackupFrame::DoneText() const
{
    return Translate(BackupType == TBackupType::Export ? QStringLiteral("ExportOk") : QStringLiteral("BackupOk"));
}

QString TBackupFrame::UploadFile() const
{
    return UploadStaged ? UploadStaged->At(BackupFileName) : QString();
}

void TBackupFrame::Close()
{
    // A running store request or drive sign-in ends with the screen.
    StoreAbort();
    DriveReset();
    UploadStaged.reset();
    LocalArchives.Clear();
    OtherArchives.Clear();
    // The exchange database lives only until the screen has packed it.
    if (BackupType == TBackupType::Export && DidIriz1 && DidIriz1->VadDB)
        RemoveBirExportFile(*DidIriz1->VadDB->Doc);
    TVadToolFrame::Close();
    // The records screen has imported what was handed over and said so.
    FImportHold.reset();
}

void TBackupFrame::StorageSDCardSBClick(int Type)
{
    if (Type < 0 || Type >= 6 || StorageSB[size_t(Type)]->isHidden() || StoreRunning() || DriveRefused(Type))
        return;
    NowStorageType = Type;
    // The chosen place wears a red frame, from which the focus frame drawn
    // over it need not stand out (the dark style's light blue does not):
    // focused, it takes the focus colour whole, as the style's chosen buttons do.
    const QColor focus = QColor::fromRgba(StyleFocusColor());
    const QColor ink =
        ContrastRatio(0xFF000000, focus.rgba()) >= ContrastRatio(0xFFFFFFFF, focus.rgba()) ? Qt::black : Qt::white;
    const QString chosen = QStringLiteral("QToolButton{border:2px solid #FF0000;}"
                                          "QToolButton:focus{border-color:%1;background-color:%1;color:%2;}")
                               .arg(focus.name(QColor::HexArgb), ink.name(QColor::HexArgb));
    for (int i = 0; i < 6; ++i)
        StorageSB[size_t(i)]->setStyleSheet(
            i == Type ? chosen : QStringLiteral("QToolButton{border:1px solid rgba(218,165,32,51);}"));
    PathLabel->setText(NowPath().isEmpty() ? Translate(QStringLiteral("NoPath")) : ShownPath(NowPath()).Words());
    const bool full = BackupType == TBackupType::Backup || BackupType == TBackupType::Restore;
    const bool writes = BackupType == TBackupType::Backup || BackupType == TBackupType::Export;
    BackupItemLayout->setVisible(full);
    BackupLayout->setVisible(writes && !UseStore());
    RestoreLayout->setVisible(!writes);
    LeftOutLabel->setVisible(false);
    // A drive's or the store's empty list says the plain words.
    EmptyListWords.clear();
    NoFileLabel->setText(NoFileText);
    if (DriveStorage())
        return DriveSelectService();
    if (UseStore()) {
        PathLabel->setText(Translate(QStringLiteral("StorageVAD")));
        if (!writes)
            GetStorageFileVAD();
        return;
    }
    if (writes)
        return;
    ListLocalArchives();
}

void TBackupFrame::ListLocalArchives()
{
    // Only the regular files of the folder, which stays open: the chosen one
    // is read and deleted through it. A restore offers only the user's own
    // archives (another user's, in a shared folder, is copied first to be
    // restored); an import takes persons from anyone's exchange archive.
    const TTrust trust =
        NameTrust(BackupType == TBackupType::Import ? TProgramName::ExchangeArchive : TProgramName::Archive);
    LocalArchives.List(NowPath(), BackupType, trust);
    ListToRestoreFileListView(LocalArchives.Names());
    QStringList leftOut = LocalArchives.LeftOut();
    OtherArchives.Clear();
    // The backup folder's list offers the user's other backup folder's
    // archives too, and an import the other set of records itself.
    const TFolder &other = OtherBackupFolder();
    const bool otherArchives = NowStorageType == 1 && other.IsOpen() &&
                               OtherArchives.List(HeldPath(other, QString()), BackupType, trust) &&
                               !OtherArchives.Names().isEmpty();
    const bool otherRecords = NowStorageType == 1 && BackupType == TBackupType::Import && OtherRecordsStand();
    if (otherArchives || otherRecords) {
        // Each row then says where it lies.
        const auto add = [this](const QString &Name, const QString &Shown, TListedAt At) {
            auto *item = new QListWidgetItem(Shown, RestoreFileListView);
            item->setData(Qt::UserRole, Name);
            item->setData(Qt::UserRole + 1, int(At));
        };
        const QString here = ShownPath(NowPath()).Words(), there = ShownPath(HeldPath(other, QString())).Words();
        const QString inFolder = Translate(QStringLiteral("ArchiveInFolder"));
        for (int i = 0; i < RestoreFileListView->count(); ++i) {
            QListWidgetItem *item = RestoreFileListView->item(i);
            item->setData(Qt::UserRole, item->text());
            item->setText(VadFormat(inFolder, {item->text(), here}));
        }
        for (const QString &name : OtherArchives.Names())
            add(name, VadFormat(inFolder, {name, there}), TListedAt::OtherBackup);
        if (otherRecords)
            add(ProgramFileName(TProgramName::Records),
                VadFormat(Translate(QStringLiteral("OtherRecordsItem")), {OtherRecordsShown().Words()}),
                TListedAt::OtherRecords);
        leftOut << OtherArchives.LeftOut();
        if (!RestoreFileListView->currentItem())
            RestoreFileListView->setCurrentRow(0);
        NoFileLabel->setVisible(false);
    }
    LeftOutLabel->setText(leftOut.join(u'\n'));
    LeftOutLabel->setVisible(!leftOut.isEmpty());
    // An import that finds no exchange archive beside full backups says
    // which kind it lists, and where the others are restored.
    EmptyListWords.clear();
    if (BackupType == TBackupType::Import && RestoreFileListView->count() == 0) {
        const TTrust restorable = NameTrust(TProgramName::Archive);
        TArchiveFolder full;
        bool found = full.List(NowPath(), TBackupType::Restore, restorable) && !full.Names().isEmpty();
        if (!found && NowStorageType == 1 && other.IsOpen())
            found = full.List(HeldPath(other, QString()), TBackupType::Restore, restorable) && !full.Names().isEmpty();
        if (found)
            EmptyListWords = VadFormat(Translate(QStringLiteral("ImportListsExchangeOnly")),
                                       {Translate(QStringLiteral("MenuRestore"))});
    }
    NoFileLabel->setText(EmptyListWords.isEmpty() ? NoFileText : EmptyListWords);
    UpdateDeleteButton();
}

bool TBackupFrame::MayDelete(const QListWidgetItem *Item) const
{
    if (!Item || !UseSDCard())
        return true; // nothing chosen is said; a drive or the store answers for itself
    const QVariant name = Item->data(Qt::UserRole);
    const TListedAt at = name.isValid() ? TListedAt(Item->data(Qt::UserRole + 1).toInt()) : TListedAt::Local;
    if (at == TListedAt::OtherRecords)
        return false;
    const TArchiveFolder &from = at == TListedAt::OtherBackup ? OtherArchives : LocalArchives;
    return from.MayRemove(name.isValid() ? name.toString() : Item->text());
}

void TBackupFrame::UpdateDeleteButton() { RestoreDelSB->setEnabled(MayDelete(RestoreFileListView->currentItem())); }

QString TBackupFrame::chosenName(const QListWidgetItem *Item)
{
    const QVariant name = Item->data(Qt::UserRole);
    ChosenAt = name.isValid() ? TListedAt(Item->data(Qt::UserRole + 1).toInt()) : TListedAt::Local;
    return name.isValid() ? name.toString() : Item->text();
}

void TBackupFrame::ListToRestoreFileListView(const QStringList &List)
{
    RestoreFileListView->clear();
    RestoreFileListView->addItems(List);
    if (!List.isEmpty())
        RestoreFileListView->setCurrentRow(int(List.size()) - 1);
    NoFileLabel->setVisible(List.isEmpty());
}

void TBackupFrame::OpToForm()
{
    if (!DidIriz1 || !DidIriz1->SysOp)
        return;
    for (int i = 0; i < 3; ++i)
        BackupListView->item(i)->setCheckState(DidIriz1->SysOp->BackupItem[size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

void TBackupFrame::FormToOp()
{
    if (!DidIriz1 || !DidIriz1->SysOp)
        return;
    for (int i = 0; i < 3; ++i)
        DidIriz1->SysOp->BackupItem[size_t(i)] = BackupListView->item(i)->checkState() == Qt::Checked;
}

void TBackupFrame::MessageBoxFrameShow(const QString &Caption, bool IsClose1, float Height)
{
    IsClose = IsClose1;
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame();
    MessageBoxFrame->ShowFrame(Caption, [this](TVadFrame *) {
        MessageBoxFrame->DetachLater();
        if (IsClose) {
            IsClose = false;
            // One tick later, after the message box has let go of the keys.
            QTimer::singleShot(0, this, [this] { Close(); });
        }
    }, Height);
}

void TBackupFrame::StopOperation()
{
    AniIndicatorHide();
    ModalResult = mrCancel;
}

void TBackupFrame::OkButtonAction()
{
    if (ModalResult == mrOk || StoreRunning())
        return; // an operation runs
    if (!DidIriz1 || !DidIriz1->SysOp || !DidIriz1->VadDB)
        return;
    // A documents folder passed over at the start is neither read nor written.
    if (const QString refused = BackupDocFolderRefused(); !refused.isEmpty()) {
        MessageBoxFrameShow(refused, true, 180);
        return;
    }
    FormToOp();
    if (BackupType == TBackupType::Backup || BackupType == TBackupType::Export) {
        BackupFileName = BackupArchiveName(BackupFileEdit->text(), BackupType, NowDate());
        // Refused before anything is written, naming what is wrong with it.
        if (const QString refused = ArchiveNameRefused(BackupFileName); !refused.isEmpty()) {
            MessageBoxFrameShow(refused, false, 180);
            return;
        }
        ModalResult = mrOk;
        if (UseStore()) {
            // Nothing goes to the store before the user agrees.
            if (!StoreAgree())
                return;
            if (BackupType == TBackupType::Backup) {
                VadBirBackupCount();
                return;
            }
        }
        BeginBackup_();
        return;
    }
    QListWidgetItem *sel = RestoreFileListView->currentItem();
    if (!sel) {
        MessageBoxFrameShow(EmptyListWords.isEmpty() ? Translate(QStringLiteral("NoBackupFile")) : EmptyListWords, true,
                            EmptyListWords.isEmpty() ? 140 : 180);
        return;
    }
    if (UseStore() && !StoreRestoreCountOk())
        return;
    ModalResult = mrOk;
    Restore_();
}

void TBackupFrame::BeginBackup_()
{
    if (!DidIriz1->SysOp->BackupItem[0] &&
        !PlatformConfirm(this, Translate(QStringLiteral("BackupNoBir")))) {
        ModalResult = mrCancel;
        return;
    }
    BeginBackup();
}

void TBackupFrame::BeginBackup()
{
    if (NowPath().isEmpty() || !QFileInfo(NowPath()).isDir()) {
        ModalResult = mrCancel;
        MessageBoxFrameShow(Translate(QStringLiteral("NoSDCard")), true);
        return;
    }
    if (UseSDCard() && QFileInfo::exists(NowPath() + BackupFileName) &&
        !PlatformConfirm(this, Translate(QStringLiteral("BackupExistsDlg")) + u'\n' + BackupFileName)) {
        ModalResult = mrCancel;
        return;
    }
    AniIndicatorShow();
    Backup();
}

void TBackupFrame::Backup()
{
    TVadDB &db = *DidIriz1->VadDB;
    TSysOp &op = *DidIriz1->SysOp;
    // The option files are written at close; the archive takes the options in
    // force. Where they cannot be written it takes them as they stand (each
    // save replaces a file whole) and says so.
    bool optionsUnsaved = false;
    if (BackupType == TBackupType::Backup && op.BackupItem[1]) {
        try {
            DidIriz1->OpSave();
        } catch (const EVadError &) {
            optionsUnsaved = true;
        }
    }
    QString note;
    if (optionsUnsaved)
        note = Translate(BackupFileList(*db.Doc, {false, true, false}, BackupType).isEmpty()
                             ? QStringLiteral("BackupOptionsNone")
                             : QStringLiteral("BackupOptionsUnsaved"));
    const auto refuse = [this](const QString &Error) {
        AniIndicatorHide();
        ModalResult = mrCancel;
        MessageBoxFrameShow(Translate(QStringLiteral("BackupError")) + u'\n' + Error, false, 180);
    };
    // Opened while the records are open: the records shown, never a file put
    // at their name; each file is then read through what was opened here.
    TBackupSources sources;
    QStringList left;
    QString error, openError;
    const bool recordsOpen = db.VadBirDB && db.VadBirDB->Connected();
    if (!OpenBackupSources(*db.Doc, op.BackupItem, BackupType, db.BirFile(), recordsOpen, sources, left, error))
        return refuse(error);
    for (const QString &l : left)
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + l;
    // An archive for a drive or the store is written into a folder of this
    // backup's own and uploaded from there, where nobody else puts a name.
    QString zip = NowPath() + BackupFileName;
    UploadStaged.reset();
    if (DriveStorage() || UseStore()) {
        UploadStaged = std::make_unique<THeldFolder>(TempFolder(), QLatin1String(BackupUploadPrefix));
        if (!UploadStaged->IsOpen()) {
            const QString why = WriteErrorText(UploadStaged->Error());
            UploadStaged.reset();
            return refuse(why.isEmpty() ? Translate(QStringLiteral("BackupWriteFailed")) : why);
        }
        zip = UploadFile();
    }
    db.CloseDB();
    bool written = false;
    {
        // Settled copies of databases left to roll back, gone once archived.
        std::unique_ptr<TDBCopyDir> work;
        if (SettleBackupSources(sources, work, error))
            written = WriteBackupArchive(zip, sources, error);
        sources.clear();
    }
    try {
        // What stood in the records' way meanwhile (a link planted at a name) is said.
        openError = TDidIriz::NotesText(TDidIriz::OpenDBNotes(db.OpenDB(), *db.Doc, false));
    } catch (const std::exception &e) {
        openError = QString::fromUtf8(e.what());
    }
    AniIndicatorHide();
    if (!written) {
        UploadStaged.reset();
        ModalResult = mrCancel;
        MessageBoxFrameShow(Translate(QStringLiteral("BackupError")) + u'\n' + error +
                                (openError.isEmpty() ? QString() : u'\n' + openError),
                            false, 180);
        return;
    }
    if (!openError.isEmpty())
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + openError;
    if (DriveStorage())
        return DriveUpload(note);
    if (UseStore()) {
        VadBirBackup(note);
        return;
    }
    // Only a complete archive counts as a backup.
    op.LastBackupDate = backupDayNumber(NowDate());
    if (op.BackupItem[0])
        op.LastBirModify = false;
    QString text = DoneText() + u'\n' +
                   VadFormat(Translate(QStringLiteral("ArchiveMadeAt")), {BackupFileName, ShownPath(NowPath()).Words()});
    // The archive is complete, but the user must know what is not in it and
    // that the records did not open again.
    if (!note.isEmpty())
        text += u'\n' + note;
    MessageBoxFrameShow(text, true, 180);
}

void TBackupFrame::Restore_()
{
    if (UseStore())
        BackupFileName = BackupType == TBackupType::Import ? QStringLiteral("VadBirExport.bir")
                                                           : QStringLiteral("VadBackup.zip");
    else
        BackupFileName = chosenName(RestoreFileListView->currentItem());
    const QString ask = Translate(BackupType == TBackupType::Import ? QStringLiteral("BirImportDlg")
                                                                     : QStringLiteral("RestoreDlg"));
    const QString shown = UseSDCard() ? RestoreFileListView->currentItem()->text() : BackupFileName;
    FAsking = true;
    const bool yes = PlatformConfirm(this, ask + u'\n' + shown);
    FAsking = false;
    if (!yes) {
        ModalResult = mrCancel;
        return;
    }
    AniIndicatorShow();
    if (DriveStorage())
        return DriveDownload(BackupFileName);
    if (UseStore()) {
        VadBirRestore(BackupFileName);
        return;
    }
    QString why;
    if (ChosenAt == TListedAt::OtherRecords) {
        // The user's own file only, read through the folder held since the start.
        const TFolder &docs = OtherDocFolder();
        const TFolderFile records(docs, BackupFileName, TTrust::OwnFile);
        StartRestore(docs.Fd(), BackupFileName, records, records.WhyLeft(docs.Shown(BackupFileName).Words()), &docs);
        return;
    }
    const TArchiveFolder &from = ChosenAt == TListedAt::OtherBackup ? OtherArchives : LocalArchives;
    const TFolderFile archive = from.Open(BackupFileName, why);
    StartRestore(from.Fd(), BackupFileName, archive, why);
}

void TBackupFrame::StartRestore(int DirFd, const QString &Name, const TFolderFile &Archive, const QString &Why,
                                const TFolder *Records)
{
    const bool import = BackupType == TBackupType::Import;
    if (!Archive.IsOpen()) {
        StopOperation();
        // Gone since it was listed or downloaded, or something else took its name.
        if (Why.isEmpty())
            MessageBoxFrameShow(Translate(QStringLiteral("NoBackupFile")), true);
        else
            MessageBoxFrameShow(Translate(import ? QStringLiteral("ImportError") : QStringLiteral("RestoreError")) + u'\n' + Why,
                                false, 180);
        return;
    }
    TSysOp &op = *DidIriz1->SysOp;
    QString error;
    if (import) {
        // With the records item off nothing is taken and nothing imported.
        if (!op.BackupItem[0]) {
            ModalResult = mrCancel;
            CloseTimer->start();
            return;
        }
        // From here until the records screen has said what it imported, the
        // user's input is held, and the words say what runs.
        FImportHold = std::make_unique<TBusyHold>(this);
        if (!ProgressFrame)
            ProgressFrame = new TProgressFrame();
        ProgressFrame->ShowWork(Translate(QStringLiteral("ImportChecking")), 0, 0);
        FImportHold->Turn();
        const TFolder &doc = *DidIriz1->VadDB->Doc;
        Imported = Records ? StageRecordsForImport(*Records, Name, Archive, doc, error, &ImportNotice)
                           : ExtractExportArchive(Archive, doc, error, &ImportNotice);
        ProgressFrame->Close();
        if (!Imported) {
            FImportHold.reset();
            StopOperation();
            MessageBoxFrameShow(Translate(QStringLiteral("ImportError")) + u'\n' + error, false, 180);
            return;
        }
        op.LastBirModify = true;
        // Closed once the caller of this is done (a drive's or the store's
        // download ends first), the hold in force: the records screen then
        // imports under it, its progress in the place of this one.
        QTimer::singleShot(0, this, [this] {
            AniIndicatorHide();
            Close();
        });
        return;
    }
    const TBackupItems items = op.BackupItem;
    QStringList restored;
    QString keptNotice;
    if (!RestoreBackupArchive(*DidIriz1->VadDB, DirFd, Name, Archive, items, restored, error, &keptNotice)) {
        StopOperation();
        MessageBoxFrameShow(Translate(QStringLiteral("RestoreError")) + u'\n' + error, false, 180);
        return;
    }
    QString optionError;
    try {
        DidIriz1->OpLoad(false);
    } catch (const std::exception &e) {
        optionError = QString::fromUtf8(e.what());
    }
    AniIndicatorHide();
    if (items[0])
        op.LastBirModify = false;
    op.LastBackupDate = backupDayNumber(NowDate());
    QString text = Translate(QStringLiteral("RestoreOk"));
    if (!keptNotice.isEmpty())
        text += u'\n' + keptNotice;
    if (!optionError.isEmpty())
        text += u'\n' + optionError;
    MessageBoxFrameShow(text, true);
}

void TBackupFrame::RestoreDelSBClick()
{
    if (ModalResult == mrOk || StoreRunning())
        return;
    QListWidgetItem *sel = RestoreFileListView->currentItem();
    if (!sel) {
        MessageBoxFrameShow(Translate(QStringLiteral("NoSelFile")), false);
        return;
    }
    // The button is off for what the user may not delete; a key never gets past it either.
    if (!MayDelete(sel))
        return;
    BackupFileName = UseSDCard() ? chosenName(sel) : sel->text();
    if (!PlatformConfirm(this, Translate(QStringLiteral("DeleteDlg")) + u'\n' + sel->text()))
        return;
    Delete();
    ModalResult = mrCancel;
}

void TBackupFrame::Delete()
{
    if (DriveStorage())
        return DriveDelete();
    if (UseStore()) {
        VadBirDelete();
        return;
    }
    // Only the file the list offered, through the folder listed, and only while
    // it is still that file.
    // The other set of records is never removed from here.
    TArchiveFolder &from = ChosenAt == TListedAt::OtherBackup ? OtherArchives : LocalArchives;
    if (ChosenAt == TListedAt::OtherRecords || IsUnsafeEntryName(BackupFileName) || BackupFileName.contains(u'/'))
        return DeleteRefused(EPERM);
    if (!from.Remove(BackupFileName))
        return DeleteRefused(errno);
    delete RestoreFileListView->currentItem();
    NoFileLabel->setVisible(RestoreFileListView->count() == 0);
    MessageBoxFrameShow(Translate(QStringLiteral("DeleteOk")) + BackupFileName, false);
}

void TBackupFrame::DeleteRefused(int Error)
{
    const TFolder &folder = ChosenAt == TListedAt::OtherBackup ? OtherBackupFolder() : BackupFolder();
    const QString where = NowStorageType == 1 ? ShownPath(HeldPath(folder, QString())).Words() : ShownPath(NowPath()).Words();
    // The name as the user knows it: with its folder.
    const QString shown = NowStorageType == 1 ? ShownPath(HeldPath(folder, BackupFileName)).Words()
                                              : ShownPath(NowPath() + BackupFileName).Words();
    const QString todo = Error == ENOENT                     ? Translate(QStringLiteral("DeleteTodoGone"))
                         : Error == EACCES || Error == EPERM ? VadFormat(Translate(QStringLiteral("DeleteTodoRights")), {where})
                                                             : Translate(QStringLiteral("DeleteTodoDisk"));
    QString text = Translate(QStringLiteral("DeleteError")) + u'\n';
    if (Error == EEXIST) // another file took the name since the list was made
        text += VadFormat(Translate(QStringLiteral("DeleteNotListed")), {shown});
    else
        text += VadFormat(Translate(QStringLiteral("DeleteFailed")), {shown, SystemErrorWords(Error)}) + u'\n' + todo;
    // What stands in the folder now is what the list shows.
    if (Error == ENOENT || Error == EEXIST)
        ListLocalArchives();
    MessageBoxFrameShow(text, false, 180);
}

void TBackupFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    if (FAsking) {
        Key = 0;
        return;
    }
    // Enter or Space let go where it was pressed: on the name field or the
    // archive list Enter presses ✓; on a button either presses it.
    QWidget *on = PressedOn;
    const bool choose = Key != 0 && Key == PressedKey && on && on == QApplication::focusWidget() && on->isVisible() &&
                        on->isEnabled();
    if (Key == PressedKey) {
        PressedKey = 0;
        PressedOn = nullptr;
    }
    if (choose) {
        Key = 0;
        if (auto *b = qobject_cast<QAbstractButton *>(on))
            b->click();
        else
            OkButtonAction();
        return;
    }
    CancelVariantKey(Key);
}

bool TBackupFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The press on a control of its own; the host's window, which this frame
    // watches too, sees the same press again where the control left it.
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(Watched))) {
        const auto *k = static_cast<QKeyEvent *>(Event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool button = qobject_cast<QAbstractButton *>(Watched) != nullptr;
        if (!k->isAutoRepeat() && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && (enter || (button && k->key() == Qt::Key_Space))) {
            PressedKey = k->key();
            PressedOn = static_cast<QWidget *>(Watched);
            // The button acts at the release, once.
            if (button) {
                Event->accept();
                return true;
            }
        }
    }
    // A tap on the name field brings up the on-screen keyboard.
    if (Watched == BackupFileEdit && Event->type() == QEvent::MouseButtonRelease &&
        (!VKHandler || !VKHandler->IsKeyboardShow))
        ShowVirtualKeyboard(BackupFileEdit);
    return TVadToolFrame::eventFilter(Watched, Event);
}

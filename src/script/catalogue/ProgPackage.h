#pragma once
// Script packages: the catalogue the maker's server offers, the checks a
// downloaded archive must pass and its unpacking. A package is code, so an
// archive is installed only when every entry is a plain file or folder with a
// relative path inside the target folder, within the caps, and (when the
// catalogue gives one) with a matching SHA-256; it is unpacked into a staging
// folder first and moved into place only when the whole archive unpacked.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

class TFolder;

class TVadXMLItem;

struct TProgPackage {
    QString Name;
    QString Ver;
    QString File;   // marker file, relative to the language folder
    QString URL;    // the ZIP archive
    QString Sha256; // hexadecimal; empty when the catalogue gives none
    bool IsVadWord = false; // the word database, unpacked into the documents folder
};

struct TProgSection {
    QString Name;
    QList<TProgPackage> Progs;
};

// The catalogue's address: the configured scheme, the remembered maker's host
// (else the first) and the catalogue path. Empty while no real host is
// configured (none, or only names under ".example").
QString ProgCatalogueURL();

// The sections of the catalogue that apply to module SoftIDa ("a51"), each
// with its packages; sections without a package are left out. A package whose
// marker is not a relative path inside the language folder, or whose address
// is not on the maker's scheme (https), is refused and counted in Refused.
QList<TProgSection> ReadProgCatalogue(const TVadXMLItem *Root, const QString &SoftIDa, int *Refused = nullptr);

// A relative path of plain parts: no root, drive, backslash, colon, "." or
// ".." part, no control character. A trailing "/" (a folder) is allowed.
bool ProgRelPathOk(const QString &Rel);
// Root + Rel when Rel passes ProgRelPathOk and stays inside Root; else empty.
QString ProgSafeJoin(const QString &Root, const QString &Rel);
// The marker file of a package in the script folder of language LangCode;
// empty when the marker is refused.
QString ProgMarkerPath(const QString &LangCode, const QString &File);
// The current language's folder code (tw, cn, jp, en_).
QString ProgLangCode();

// Whether the bytes start like a ZIP archive.
bool IsZipData(const QByteArray &Data);
// True when Sha256 is empty, else when it equals the data's digest (case ignored).
bool ProgSha256Ok(const QByteArray &Data, const QString &Sha256);

// The name of an install's staging folder, before its six random characters.
inline constexpr char ProgStagePrefix[] = "ProgStage_";

struct TProgUnzipLimits {
    int MaxEntries = 20000;
    qint64 MaxBytes = qint64(1) << 30; // unpacked, all entries together
};
extern TProgUnzipLimits ProgUnzipLimits;
// The step that moves one unpacked file into place (From in the folder open
// at FromFd to To in the one open at ToFd); replaceable for tests.
extern std::function<bool(int FromFd, const QByteArray &From, int ToFd, const QByteArray &To)> ProgUnzipMove;

// Unpacks the archive Zip, as it is held in memory, into DestDir (created
// when missing), replacing files there. Accept, when set, must approve each entry's relative path. Every
// entry is checked before anything is written. The entries are unpacked into
// a private staging folder (THeldFolder "ProgStage_" in the temporary folder,
// or in DestDir where that lies on another disk), reached only through its
// descriptor; CheckStaged, when set, must approve them there (Stage: a path
// through the descriptor) before any goes into place. They move in by
// descriptor, never copied and never through a link: a folder on the way
// that is a link refuses the archive, a link at a file's name is replaced as
// itself. On any refusal or failure DestDir is left as it was (files replaced
// come back; Error names any that could not) and Error says why.
bool ProgUnzip(const QByteArray &Zip, const QString &DestDir, QString &Error,
               const std::function<bool(const QString &Rel)> &Accept = {},
               const TProgUnzipLimits &Limits = ProgUnzipLimits,
               const std::function<bool(const QString &Stage, QString &Error)> &CheckStaged = {});
// The same into Folder, held by the caller (the documents folder).
bool ProgUnzip(const QByteArray &Zip, const TFolder &Folder, QString &Error,
               const std::function<bool(const QString &Rel)> &Accept = {},
               const TProgUnzipLimits &Limits = ProgUnzipLimits,
               const std::function<bool(const QString &Stage, QString &Error)> &CheckStaged = {});

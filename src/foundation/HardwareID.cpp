/*
 * Derives a text that identifies the machine from system description files. The selected values
 * are strung together; if there are none, the identifier of the root's file system is used, and
 * after that a random value kept in the documents folder. The result is hashed with MD5 and framed
 * by a letter and a tablet mark. GetHardwareID works this out once and keeps it under a mutex
 * until ClearHardwareID empties it. Since the digest depends on every value and its position, a
 * change to the tables or their order gives existing machines a new identity.
 */
#include "foundation/HardwareID.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/ConstsFolders.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStorageInfo>

// These name tables run parallel to the source tables below: position p is the property name, the
// place it is read from, and bit p of the class's selection mask.
const char *const MotherBoardInfoArr[4] = {"SerialNumber", "Manufacturer", "Product", "Model"};
const char *const OsInfoArr[6] = {"BuildNumber", "BuildType", "Manufacturer", "Name", "SerialNumber", "Version"};
const char *const BiosInfoArr[7] = {"BIOSVersion", "BuildNumber", "Description", "Manufacturer",
                                    "Name", "SerialNumber", "Version"};
const char *const ProcessorInfoArr[5] = {"Description", "Manufacturer", "Name", "ProcessorId", "UniqueId"};

// Empty means not yet worked out; GetHardwareID and ClearHardwareID touch it only while holding
// idMutex.
QString GlobelHardwareID;

namespace {
enum ClassNo { cBoard, cOS, cBIOS, cProcessor };

// Where each property is found on Linux; empty: the machine has no such value.
// Only descriptions that stay put across updates are used, so the identity stays the same.
const char *const kBoardFiles[4] = {"sys/class/dmi/id/board_serial", "sys/class/dmi/id/board_vendor",
                                    "sys/class/dmi/id/board_name", "sys/class/dmi/id/board_version"};
const char *const kOSFiles[6] = {"", "", "", "", "etc/machine-id", ""};
const char *const kBIOSFiles[7] = {"sys/class/dmi/id/bios_version", "", "", "sys/class/dmi/id/bios_vendor",
                                   "", "sys/class/dmi/id/product_serial", ""};
const char *const kCpuKeys[5] = {"", "vendor_id", "model name", "", ""};

const QString kFallbackFile = QStringLiteral("HardwareID.dat");

// A missing, unreadable or blank file gives a null value, which later adds nothing to the
// identity. Trimming removes the line end that such files usually carry.
QVariant readValue(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QVariant();
    const QString s = QString::fromUtf8(f.read(4096)).trimmed();
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant cpuValue(const QString &root, const char *key)
{
    if (!*key)
        return QVariant();
    QFile f(root + QStringLiteral("proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return QVariant();
    const QString want = QString::fromLatin1(key);
    // The first processor only; one value per machine.
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine());
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // The key is trimmed before the comparison because cpuinfo pads it with tabs ahead of the
        // colon. Lines without a colon are passed over.
        if (colon > 0 && line.left(colon).trimmed() == want) {
            const QString v = line.mid(colon + 1).trimmed();
            return v.isEmpty() ? QVariant() : QVariant(v);
        }
    }
    return QVariant();
}

// A local static is built on first use, so the lock is ready even for a caller that runs during
// program start.
QMutex &idMutex()
{
    static QMutex m;
    return m;
}

// Null counts as no tablet. The answer becomes the last character of the identity.
bool (*gIsTablet)() = nullptr;

// A random value made once per documents folder, readable by the user only.
// Only the user's own file is taken (never through a link, never waited on as
// a pipe): another user's value would file the user's backups under a key
// that user knows. Anything else at the name is replaced by a new value.
QString fallbackValue()
{
    // Holds the value of this run when it could not be stored, so that repeated calls still agree.
    static QString inProcess;
    if (DocFolder().IsOpen()) {
        QByteArray stored;
        if (ReadFolderFile(DocFolder(), kFallbackFile, 64, stored, TTrust::OwnFile) == TNameRead::Read) {
            // A file with nothing but white space counts as missing and is replaced by a new
            // value.
            const QString v = QString::fromLatin1(stored).trimmed();
            if (!v.isEmpty())
                return v;
        }
    }
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes exactly; as hexadecimal they make 32 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    const QString v = QString::fromLatin1(bytes.toHex().toUpper());
    if (DocFolder().IsOpen()) {
        // The new value is returned from here only once it is written, so the next run can read
        // the same one back.
        if (VadWriteFile(DocFolder(), kFallbackFile, v.toLatin1()))
            return v;
    }
    // Nowhere to keep it: the same value for the rest of this run at least.
    if (inProcess.isEmpty())
        inProcess = v;
    return inProcess;
}
}

// root_ ends in a slash in every case, since the table paths are relative and simply appended.
// Another Root lets the same lookups run on a different directory tree.
THardwareId::THardwareId(bool Generate, const QString &Root)
    : root_(Root.endsWith(QLatin1Char('/')) ? Root : Root + QLatin1Char('/'))
{
    // Each mask has one bit per property: (1 << 4) - 1 is 15 and selects all four. The processor
    // mask is 0, so processor values are left out unless it is changed before generating.
    FMotherBoardInfo = (1u << 4) - 1;
    FOSInfo = (1u << 6) - 1;
    FBIOSInfo = (1u << 7) - 1;
    FProcessorInfo = 0;
    if (Generate)
        GenerateHardwareId();
}

// Prop must lie within the table of its class; it is not checked here. An unknown class or a
// property without a source gives a null value.
QVariant THardwareId::PropertyValue(int ClassNo, int Prop) const
{
    const char *file = "";
    switch (ClassNo) {
    case cBoard: file = kBoardFiles[Prop]; break;
    case cOS: file = kOSFiles[Prop]; break;
    case cBIOS: file = kBIOSFiles[Prop]; break;
    case cProcessor: return cpuValue(root_, kCpuKeys[Prop]);
    default: return QVariant();
    }
    return *file ? readValue(root_ + QString::fromLatin1(file)) : QVariant();
}

// Appends to FBuffer without clearing it, so one call per object is the rule; a second would
// repeat the values. Class order, then bit order, fixes the text.
void THardwareId::GenerateHardwareId()
{
    const struct { int cls; unsigned sel; int count; } classes[] = {
        {cBoard, FMotherBoardInfo, 4}, {cOS, FOSInfo, 6}, {cBIOS, FBIOSInfo, 7}, {cProcessor, FProcessorInfo, 5}};
    for (const auto &c : classes)
        for (int p = 0; p < c.count; ++p)
            if (c.sel & (1u << p))
                FBuffer += VarStrNull(PropertyValue(c.cls, p));
}

QString THardwareId::GetHardwareIdHex() const
{
    const QByteArray mem(reinterpret_cast<const char *>(FBuffer.utf16()), FBuffer.size());
    return QString::fromLatin1(mem.toHex().toUpper());
}

// Lists are written in brackets with bars between the items, nested lists likewise: 1, "abc" and
// the list 2, 3 give [1|abc|[2|3]].
QString VarArrayToStr(const QVariantList &vArray)
{
    QStringList parts;
    for (const QVariant &v : vArray) {
        switch (v.typeId()) {
        case QMetaType::QVariantList: parts << VarArrayToStr(v.toList()); break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt: parts << QString::number(v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: parts << QString::number(v.toDouble(), 'g', 15); break;
        case QMetaType::UChar: parts << QString(QChar(v.value<uchar>())); break;
        case QMetaType::Bool:
        case QMetaType::QString:
        case QMetaType::QDate:
        case QMetaType::QDateTime: parts << v.toString(); break;
        // The empty part keeps its place between the bars, so later items do not shift.
        default: parts << QString(); break; // null, 64-bit and objects give nothing
        }
    }
    return QLatin1Char('[') + parts.join(QLatin1Char('|')) + QLatin1Char(']');
}

QString VarStrNull(const QVariant &V)
{
    if (V.isNull() || !V.isValid())
        return QString();
    if (V.typeId() == QMetaType::QVariantList || V.typeId() == QMetaType::QStringList)
        return VarArrayToStr(V.toList());
    return V.toString();
}

// Looks for the link in by-uuid that leads to the device holding Root and takes the first eight
// hexadecimal digits of its name: "1a2b3c4d-5e6f" gives "1A2B3C4D". A file system without a real
// device, such as one in memory, gives an empty text.
QString GetCSerialNumber(const QString &Root)
{
    const QString root = Root.endsWith(QLatin1Char('/')) ? Root : Root + QLatin1Char('/');
    const QString device = QFileInfo(QString::fromUtf8(QStorageInfo(root).device())).canonicalFilePath();
    if (device.isEmpty())
        return QString();
    const QDir byUuid(root + QStringLiteral("dev/disk/by-uuid"));
    // System is needed because the links lead to device files, which a listing of plain files
    // leaves out.
    for (const QFileInfo &fi : byUuid.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (fi.canonicalFilePath() == device) {
            QString hex = fi.fileName();
            hex.remove(QLatin1Char('-'));
            return hex.left(8).toUpper();
        }
    }
    return QString();
}

// Each source is tried only when the one before gave nothing. The result is 34 characters: W, 32
// digits of the digest, then 2 for a tablet or 0.
QString GetHardwareID_(const QString &Root)
{
    THardwareId id(false, Root);
    id.GenerateHardwareId();
    QString raw = id.FBuffer;
    if (raw.isEmpty())
        raw = GetCSerialNumber(Root);
    // Never the digest of nothing, which would be the same on every such machine.
    if (raw.isEmpty())
        raw = fallbackValue();
    const QByteArray md5 = QCryptographicHash::hash(raw.toUtf8(), QCryptographicHash::Md5);
    const bool tablet = gIsTablet && gIsTablet();
    return QStringLiteral("W") + QString::fromLatin1(md5.toHex()).toUpper() +
           (tablet ? QStringLiteral("2") : QStringLiteral("0"));
}

QString GetHardwareID()
{
    // Held through the whole calculation, so threads that ask at the same time get one value. The
    // mutex is not recursive: the tablet test runs under it and must not call GetHardwareID
    // itself.
    QMutexLocker lock(&idMutex());
    if (GlobelHardwareID.isEmpty())
        GlobelHardwareID = GetHardwareID_();
    return GlobelHardwareID;
}

void ClearHardwareID()
{
    QMutexLocker lock(&idMutex());
    GlobelHardwareID.clear();
}

// To be set before the first GetHardwareID; an identity already kept does not change until
// ClearHardwareID is called.
void SetHardwareIdTabletTest(bool (*IsTablet)())
{
    gIsTablet = IsTablet;
}

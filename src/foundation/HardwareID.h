#pragma once
// Device identity: "W" + MD5 (32 upper-case hex digits) of the machine's
// descriptions + a tablet digit. On Linux the descriptions come from
// /etc/machine-id and /sys/class/dmi/id; a machine without readable sources
// gets a random value made once and kept in the documents folder.
// The identity is a label for the online backup store, never a credential.
#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QVariant>

enum TOSInfo { Os_BuildNumber, Os_BuildType, Os_Manufacturer, Os_Name, Os_SerialNumber, Os_Version };
enum TBIOSInfo { Bs_BIOSVersion, Bs_BuildNumber, Bs_Description, Bs_Manufacturer, Bs_Name, Bs_SerialNumber, Bs_Version };
enum TProcessorInfo { Pr_Description, Pr_Manufacturer, Pr_Name, Pr_ProcessorId, Pr_UniqueId };
enum TMotherBoardInfo { Mb_SerialNumber, Mb_Manufacturer, Mb_Product, Mb_Model };

// Property names in enumeration order.
extern const char *const MotherBoardInfoArr[4];
extern const char *const OsInfoArr[6];
extern const char *const BiosInfoArr[7];
extern const char *const ProcessorInfoArr[5];

class THardwareId {
public:
    // Root: the folder the identity files are read under ("/" on a real machine).
    explicit THardwareId(bool Generate, const QString &Root = QStringLiteral("/"));

    // Selections; each is a bit set over its enumeration.
    unsigned FOSInfo = 0;
    unsigned FBIOSInfo = 0;
    unsigned FProcessorInfo = 0;
    unsigned FMotherBoardInfo = 0;
    QString FBuffer;

    // Appends the selected values of every selected class to FBuffer.
    void GenerateHardwareId();
    // The buffer's first Length(FBuffer) bytes in memory as hex text.
    QString GetHardwareIdHex() const;
    // The value of one property, null when the machine does not tell it.
    QVariant PropertyValue(int ClassNo, int Prop) const;

private:
    QString root_;
};

// Text of a value: empty for null, "[a|b]" for a list, else the value's text.
QString VarStrNull(const QVariant &V);
QString VarArrayToStr(const QVariantList &vArray);

// The cached identifier, computed on the first call.
extern QString GlobelHardwareID;
QString GetHardwareID();
// Computes the identifier from the files under Root; the fallback value is kept in the documents folder.
QString GetHardwareID_(const QString &Root = QStringLiteral("/"));
// First 8 hex digits (upper case) of the root file system's UUID; empty when unknown.
QString GetCSerialNumber(const QString &Root = QStringLiteral("/"));
// Forgets the cached identifier (program end, tests).
void ClearHardwareID();

// The tablet test lives with the system services above this library; they register it here.
void SetHardwareIdTabletTest(bool (*IsTablet)());

#pragma once
// The plan drawing a house or Qi Men record keeps in its blob column: a page
// (size, colour, background picture) with the chart picture placed on it and
// further items, each with position, size, turn and opacity. Stored in a
// versioned binary form of our own; anything else reads as no drawing.
#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>
#include <vector>

class TSQLDB;

// How a picture fills its item's rectangle.
enum class THouseDrawWrap : quint8 { Fit, Stretch, TileStretch, Original };

// What an item is; the chart picture is an Image.
enum class THouseDrawKind : quint8 { Image, Rectangle, Ellipse, Text };

struct THouseDrawItem {
    THouseDrawKind Kind = THouseDrawKind::Image;
    QString Name;
    QPointF Position;          // top-left corner on the page, page pixels
    QSizeF Size{0, 0};         // page pixels
    double RotationAngle = 0;  // degrees, clockwise, about the item's centre
    double Opacity = 1;        // 0..1
    QImage Picture;            // Image items
    THouseDrawWrap WrapMode = THouseDrawWrap::Fit;
    quint32 FillColor = 0;     // ARGB; Rectangle, Ellipse and Text
    QString Text;              // Text items

    // Pictures compare by size and pixels, whatever their pixel format.
    bool operator==(const THouseDrawItem &Other) const;
    bool operator!=(const THouseDrawItem &Other) const { return !(*this == Other); }
};

inline constexpr quint32 HouseDrawPageColor = 0xFFFFFFE0;
inline constexpr double HouseDrawPlainSize = 1000;

class THouseDraw {
public:
    THouseDraw();

    QSizeF PageSize{HouseDrawPlainSize, HouseDrawPlainSize};
    quint32 PageColor = HouseDrawPageColor; // shown when there is no background
    QImage Background;
    THouseDrawItem Chart;                   // named "HouseImage"
    std::vector<THouseDrawItem> Items;      // further items on the page, bottom first

    bool operator==(const THouseDraw &Other) const;
    bool operator!=(const THouseDraw &Other) const { return !(*this == Other); }
};

// Limits of the pictures in a drawing, checked before they are decoded: a
// side, the pixels of one picture (the largest background the page takes;
// 128 MB in 32 bits, as much as Qt decodes at once) and the pixels of all
// pictures together.
inline constexpr int HouseDrawMaxPictureSide = 20000;
inline constexpr qint64 HouseDrawMaxPicturePixels = 32LL * 1024 * 1024;
inline constexpr qint64 HouseDrawMaxTotalPixels = 64LL * 1024 * 1024;

// The form version this program writes and the newest it reads.
inline constexpr quint16 HouseDrawVersion = 1;

// The stored form: magic, version, then the page and its items; pictures as PNG.
QByteArray HouseDrawToBytes(const THouseDraw &Draw);
// The drawing of Bytes; null for an empty blob, another format, a newer
// version, a cut or damaged stream, or sizes beyond the reader's limits.
std::unique_ptr<THouseDraw> HouseDrawFromBytes(const QByteArray &Bytes);

// The drawing in blob column FieldName1 of row Key1 of TableName1; null when
// the names are not a record table and one of its blob columns, the row is
// missing, the blob is empty or not a drawing. Never raises.
std::unique_ptr<THouseDraw> DBToHouseDraw(TSQLDB *SQLDB, qint64 Key1, const QString &TableName1,
                                          const QString &FieldName1);
// Stores Draw there. Raises EVadDBError when the names are not a record
// table and one of its blob columns, the row does not exist or the database
// fails.
void HouseDrawToDB(TSQLDB *SQLDB, qint64 Key1, const QString &TableName1, const QString &FieldName1,
                   const THouseDraw &Draw);

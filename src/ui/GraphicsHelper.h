#pragma once
// Operations the program adds to bitmaps: pictures stored as text, thumbnails,
// safe resizing, downloads, colour shifts and tints, one-colour tests.
// A bitmap is a QImage in premultiplied ARGB.
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <functional>

// The picture as Base64 of its PNG form; empty for a picture without width or height.
QString BitmapToString(const QImage &Bitmap);
// Decodes Base64 text into Bitmap; text that is no picture, or a picture past
// the bounds of ReadPicture, leaves an empty bitmap, an empty text leaves
// Bitmap unchanged.
void BitmapFromString(QImage &Bitmap, const QString &Str);
// Writes the picture as FileName through the program's one writer (a new file
// renamed onto the name, a link there replaced, never written through), in
// Format or else the one the name's extension names. False when the picture
// is empty, cannot be encoded so, or the write fails (errno set). The file
// written is noted as the program's at that name for this run (NoteWrittenFile).
bool SaveBitmapFile(const QImage &Bitmap, const QString &FileName, const char *Format = nullptr);
// The same as Name in the held Folder.
bool SaveBitmapFile(const QImage &Bitmap, const class TFolder &Folder, const QString &Name,
                    const char *Format = nullptr);

// Sizes Bitmap to the rounded values (cleared to transparent); when the memory
// cannot be had or a side exceeds what the painter can draw on (32767), both sides shrink by 0.9, 0.8, ... in turn until it can or the
// factor reaches 0. Returns the size last tried.
QSizeF TrySetSize(QImage &Bitmap, float AWidth, float AHeight);

// Fetches URLStr in the background and, on the main thread, loads the bytes
// into *Bitmap and calls FinishProc, or FailProc when they are no picture
// or one past the bounds of ReadPicture.
// A failed request calls neither. Nothing happens for an empty URL. The
// bitmap must outlive the request; Context (when given) cancels the callbacks
// when it is destroyed.
void LoadFromUrl(QImage *Bitmap, const QString &URLStr, std::function<void()> FinishProc,
                 std::function<void()> FailProc, class QObject *Context = nullptr);

// The most pixels a picture that comes from a database, an archive or a file
// may have to be decoded (a 20-megapixel camera photo passes).
inline constexpr qint64 PictureMaxPixels = 20'000'000;
// The most bytes such a picture's file may have to be read at all.
inline constexpr qint64 PictureMaxBytes = 64 << 20;

// The size of the picture in Data as its header gives it, without decoding;
// invalid when Data is no picture.
QSize PictureSize(const QByteArray &Data);
// Decodes the picture in Data, upright (an orientation tag applied), when its
// header gives a size of at most MaxPixels and Data is at most PictureMaxBytes
// long; null when Data is no picture or the picture is past the bounds.
// With a valid Shown size a larger picture is decoded only as large as needed
// to cover Shown (aspect kept), so a thumbnail never holds the full picture.
QImage ReadPicture(const QByteArray &Data, QSize Shown = QSize(), qint64 MaxPixels = PictureMaxPixels);
// Whether the picture in Data carries an orientation tag that turns or
// mirrors it: its bytes are then not the upright picture.
bool PictureIsTurned(const QByteArray &Data);
// Size scaled down, aspect kept, to at most MaxPixels; unchanged when within.
QSize FitPictureSize(QSize Size, qint64 MaxPixels = PictureMaxPixels);
// The most memory one decode may take: what the chosen picture of
// ReadPictureFitted needs when its decoder cannot scale (a PNG is held whole).
inline constexpr int PictureDecodeMaxMB = 1024;
// Fixes the picture readers' process-wide allocation limit at
// PictureDecodeMaxMB, once, at the start before any worker decodes: Qt's
// limit is one unguarded number that every decoder of every thread reads.
void FixPictureDecodeLimit();
// Decodes the picture Device holds upright (the camera's orientation tag
// applied) at FitPictureSize of its size (a JPEG is decoded at that size,
// never whole; a PNG whole, within the decode limit above, then scaled); null
// when it is no picture. Nothing is read but what the decoder needs,
// whatever the device's length.
QImage ReadPictureFitted(class QIODevice *Device, qint64 MaxPixels = PictureMaxPixels);

// A round or rounded AWidth x AHeight thumbnail of the source's centre square.
// Radius >= 0: rounded corners of Radius x the smaller side (0 gives a square);
// Radius < 0: an ellipse. OutEllipseScale grows the picture under the clip,
// InEllipseScale cuts the result to an ellipse inset by InEllipseScale x
// AWidth / 2 on each side (the records list's round photos).
QImage CreateCircle(const QImage &Source, int AWidth, int AHeight, float Radius,
                    float OutEllipseScale, float InEllipseScale);

// Colour shifts: offsets -128..127 per channel pair.
bool IsColorLight(quint32 Color1);
// Contrast ratio of two colours as WCAG 2 measures it (1 to 21).
double ContrastRatio(quint32 a, quint32 b);
// Text, or when it stands out from Back by less than Min, Text moved towards
// black or white (whichever goes further) until it does; alpha kept.
quint32 ReadableOn(quint32 Text, quint32 Back, double Min = 4.5);
quint32 ColorBalance(quint32 c, float CyanRed, float MagentaGreen, float YellowBlue);
void ColorBalanceBitmap(QImage &Bitmap1, float CyanRed, float MagentaGreen, float YellowBlue);
void ModulateBitmap(QImage &Bitmap, quint32 Color1);
void TintBitmap(QImage &Bitmap, quint32 Color1, int UseType);
// True when every pixel of the main diagonal equals Color1 (with IsBlank the
// colour of the top-left pixel); an empty bitmap counts as one colour.
bool IsOneColor(const QImage &Bitmap1, bool IsBlank, quint32 Color1);

#pragma once
// A label whose text wraps at word boundaries and, where a run is longer than
// a line (a path, an address), anywhere: it never grows wider than it is laid
// out and never cuts a line. Plain text only; text() stays as given.
#include <QtWidgets/QLabel>

class QTextLayout;

class TWrapLabel : public QLabel {
public:
    explicit TWrapLabel(QWidget *Parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the text takes with no line wrapped: its longest line.
    int NaturalWidth() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Lays the text out in Layout at Width; the height of all lines.
    qreal layoutText(QTextLayout &Layout, qreal Width) const;
};

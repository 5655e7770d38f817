#pragma once

#include <QByteArray>
#include <QSize>

class QImage;

// A black-and-white picture for a thermal printer: rows of bytes, the leftmost dot in the highest
// bit, a set bit burns a black dot.
class RasterImage {
public:
    RasterImage() = default;

    // `picture` stretched to `size` dots, laid on white paper (transparent parts stay white),
    // dithered with Floyd–Steinberg error diffusion, and standing `left` dots right of the edge.
    // A null picture or an empty size gives a null image.
    static RasterImage fromPicture(const QImage& picture, QSize size, int left);

    bool isNull() const { return height_ == 0; }
    int widthBytes() const { return widthBytes_; }
    int height() const { return height_; }
    bool dot(int x, int y) const;

    // The picture as "GS v 0" commands of at most `bandRows` rows each, so no command outgrows a
    // small printer's receive buffer.
    QByteArray rasterCommands(int bandRows) const;

private:
    int widthBytes_ = 0;
    int height_ = 0;
    QByteArray bits_;
};

#include "receipt/RasterImage.h"

#include <QImage>
#include <algorithm>
#include <vector>

namespace {

// The picture's grey levels at its final size, 0 black to 255 white, composed over white paper.
std::vector<int> greyLevels(const QImage& picture, QSize size) {
    // Scaling first keeps a huge picture from being copied whole into another format.
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<int> grey(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = row[x];
            // Premultiplied colour over white: what the alpha leaves uncovered is paper.
            grey[static_cast<size_t>(y) * static_cast<size_t>(size.width()) + static_cast<size_t>(x)] =
                qGray(p) + 255 - qAlpha(p);
        }
    }
    return grey;
}

}  // namespace

RasterImage RasterImage::fromPicture(const QImage& picture, QSize size, int left) {
    RasterImage image;
    if (picture.isNull() || size.isEmpty()) return image;
    left = qMax(left, 0);
    const int width = size.width();
    image.widthBytes_ = (left + width + 7) / 8;
    image.height_ = size.height();
    image.bits_ = QByteArray(image.widthBytes_ * image.height_, '\0');

    const std::vector<int> grey = greyLevels(picture, size);
    // Errors carried to this row and the next, in sixteenths, with a guard column at each end.
    std::vector<int> here(static_cast<size_t>(width) + 2, 0);
    std::vector<int> below(static_cast<size_t>(width) + 2, 0);
    for (int y = 0; y < image.height_; ++y) {
        std::fill(below.begin(), below.end(), 0);
        char* row = image.bits_.data() + static_cast<qsizetype>(y) * image.widthBytes_;
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(x) + 1;
            const int level =
                grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] +
                here[at] / 16;
            const bool black = level < 128;
            const int error = level - (black ? 0 : 255);
            here[at + 1] += error * 7;
            below[at - 1] += error * 3;
            below[at] += error * 5;
            below[at + 1] += error;
            if (black) {
                const int dotX = left + x;
                row[dotX / 8] = static_cast<char>(row[dotX / 8] | (0x80 >> (dotX % 8)));
            }
        }
        here.swap(below);
    }
    return image;
}

bool RasterImage::dot(int x, int y) const {
    if (x < 0 || y < 0 || x >= widthBytes_ * 8 || y >= height_) return false;
    return (static_cast<unsigned char>(bits_[static_cast<qsizetype>(y) * widthBytes_ + x / 8]) &
            (0x80 >> (x % 8))) != 0;
}

QByteArray RasterImage::rasterCommands(int bandRows) const {
    QByteArray out;
    if (isNull()) return out;
    bandRows = qMax(bandRows, 1);
    out.reserve(bits_.size() + 8 * (height_ / bandRows + 1));
    for (int top = 0; top < height_; top += bandRows) {
        const int rows = qMin(bandRows, height_ - top);
        // GS v 0, normal density: width in bytes, then height in rows, each low byte first.
        const char header[] = {0x1D,
                               'v',
                               '0',
                               0,
                               static_cast<char>(widthBytes_ & 0xFF),
                               static_cast<char>(widthBytes_ >> 8),
                               static_cast<char>(rows & 0xFF),
                               static_cast<char>(rows >> 8)};
        out.append(header, sizeof header);
        out.append(bits_.constData() + static_cast<qsizetype>(top) * widthBytes_,
                   static_cast<qsizetype>(rows) * widthBytes_);
    }
    return out;
}

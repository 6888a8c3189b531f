#include "platform/image_library.h"


#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/os_files.h"
#include "platform/qt/jpeg_size.h"

namespace {

// One loaded image: its file and stored size, and at most one decoded copy at the size
// last drawn. Pixels are read only when first drawn, so thousands of covers cost little.
struct StoredImage {
    std::string path;
    std::mutex mutex;  // guards the fields below
    QSize storedSize;
    bool sizeTaken = false;  // storedSize was given, not read from the file yet
    QImage decoded;
    QSize failedSize;  // a decode at this size failed; don't read the file again for it
};

std::mutex TableMutex;
std::unordered_map<ImageHandle, std::shared_ptr<StoredImage>> Table;
ImageHandle NextHandle = 1;
std::atomic<long long> DecodedBytes{0};

thread_local int LastLoadError = 0;

// Error codes of a failed load.
constexpr int NoPath = 1;
constexpr int CannotRead = 2;

ImageHandle AddImage(std::shared_ptr<StoredImage> image) {
    std::lock_guard lock(TableMutex);
    while (NextHandle == 0 || Table.count(NextHandle) != 0) ++NextHandle;
    const ImageHandle handle = NextHandle++;
    Table.emplace(handle, std::move(image));
    return handle;
}

std::shared_ptr<StoredImage> FindImage(ImageHandle handle) {
    if (handle == 0) return nullptr;
    std::lock_guard lock(TableMutex);
    const auto found = Table.find(handle);
    return found == Table.end() ? nullptr : found->second;
}

// Opens the file by the bytes of its name: a name that is not UTF-8 has no QString.
std::unique_ptr<QFile> OpenImageFile(const char* path) {
    const int fd = os_files::OpenDescriptorForReading(path);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        os_files::CloseDescriptor(fd);
        return nullptr;
    }
    return file;
}

void SetDecoded(StoredImage& image, QImage decoded) {
    DecodedBytes -= image.decoded.sizeInBytes();
    image.decoded = std::move(decoded);
    DecodedBytes += image.decoded.sizeInBytes();
}

// The image decoded at size (the stored size or smaller); null when the file can't be read.
// Call with image.mutex held.
const QImage& DecodedAt(StoredImage& image, const QSize& size) {
    static const QImage none;
    if (!image.decoded.isNull() && image.decoded.size() == size) return image.decoded;
    if (image.failedSize == size) return none;

    const std::unique_ptr<QFile> file = OpenImageFile(image.path.c_str());
    if (!file) {
        image.failedSize = size;
        return none;
    }
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    if (image.sizeTaken) {
        // The size given may be an old one: the file's own counts from the next draw on.
        image.sizeTaken = false;
        const QSize fileSize = reader.size();
        if (fileSize.isValid() && !fileSize.isEmpty()) image.storedSize = fileSize;
    }
    // JPEG scales while decoding, so a small copy never holds the full image.
    if (size != image.storedSize) reader.setScaledSize(size);
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        image.failedSize = size;
        return none;
    }
    if (decoded.size() != size) {
        decoded = decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    SetDecoded(image, std::move(decoded));
    return image.decoded;
}

// The image's size as stored in the file, read from its header alone; invalid when the file
// holds no image that can be read.
QSize StoredSizeOf(const char* path) {
    std::FILE* file = os_files::OpenStreamForReading(path);
    if (file == nullptr) return {};
    const JpegSize jpeg = ReadJpegSize(file);
    std::fclose(file);
    if (jpeg.kind == JpegSize::Kind::Read) return {jpeg.width, jpeg.height};
    if (jpeg.kind == JpegSize::Kind::Broken) return {};
    // Any other format: the image reader finds out which; size() does not decode pixels.
    const std::unique_ptr<QFile> other = OpenImageFile(path);
    QImageReader reader(other.get());
    reader.setDecideFormatFromContent(true);
    return other && reader.canRead() ? reader.size() : QSize();
}

// Size to decode at so that source rectangle srcWidth x srcHeight lands on width x height
// device pixels without enlarging anything: reduced images are decoded reduced, enlarged ones
// at stored size.
QSize DecodeSizeFor(const QSize& stored, double width, double height, int srcWidth, int srcHeight) {
    const double fx = std::min(1.0, width / srcWidth);
    const double fy = std::min(1.0, height / srcHeight);
    const int w = std::max(1, static_cast<int>(std::lround(stored.width() * fx)));
    const int h = std::max(1, static_cast<int>(std::lround(stored.height() * fy)));
    return {w, h};
}

// The size StretchDrawImage decodes at for this painter. On a high-density screen a pixel of
// the window is several pixels of the device: decode for those, so that the cover stays sharp.
QSize StretchDecodeSize(const QPainter& painter, const QSize& stored, int width, int height,
                        int srcWidth, int srcHeight) {
    const QTransform toDevice = painter.combinedTransform();
    const double scaleX = std::hypot(toDevice.m11(), toDevice.m12());
    const double scaleY = std::hypot(toDevice.m21(), toDevice.m22());
    return DecodeSizeFor(stored, width * scaleX, height * scaleY, srcWidth, srcHeight);
}

}  // namespace

ImageHandle LoadImageFile(const char* path) {
    LastLoadError = 0;
    if (path == nullptr || *path == '\0') {
        LastLoadError = NoPath;
        return 0;
    }
    const QSize size = StoredSizeOf(path);
    if (!size.isValid() || size.isEmpty()) {
        LastLoadError = CannotRead;
        return 0;
    }
    auto image = std::make_shared<StoredImage>();
    image->path = path;
    image->storedSize = size;
    return AddImage(std::move(image));
}

bool ImageFileIsWhole(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    std::FILE* file = os_files::OpenStreamForReading(path);
    if (file == nullptr) return false;
    const JpegWhole jpeg = CheckWholeJpeg(file);
    std::fclose(file);
    if (jpeg != JpegWhole::NotJpeg) return jpeg == JpegWhole::Whole;
    // Other formats: the image reader gives no image for a file it cannot read to the end.
    const std::unique_ptr<QFile> other = OpenImageFile(path);
    if (!other) return false;
    QImageReader reader(other.get());
    reader.setDecideFormatFromContent(true);
    return !reader.read().isNull();
}

ImageHandle LoadImageFileOfSize(const char* path, int width, int height) {
    LastLoadError = 0;
    if (path == nullptr || *path == '\0' || width <= 0 || height <= 0) {
        LastLoadError = path == nullptr || *path == '\0' ? NoPath : CannotRead;
        return 0;
    }
    auto image = std::make_shared<StoredImage>();
    image->path = path;
    image->storedSize = QSize(width, height);
    image->sizeTaken = true;
    return AddImage(std::move(image));
}

int GetImageError() { return LastLoadError; }

ImageInfo GetImageInfo(ImageHandle handle) {
    const auto image = FindImage(handle);
    if (!image) return {};
    std::lock_guard lock(image->mutex);
    return {image->storedSize.width(), image->storedSize.height()};
}

void DrawImage(QPainter& painter, int x, int y, int width, int height, ImageHandle handle, int srcX,
               int srcY) {
    const auto image = FindImage(handle);
    if (!image || width <= 0 || height <= 0) return;
    std::lock_guard lock(image->mutex);
    const QImage& pixels = DecodedAt(*image, image->storedSize);
    if (pixels.isNull()) return;
    painter.drawImage(QPoint(x, y), pixels, QRect(srcX, srcY, width, height));
}

namespace {

// StretchDrawImage's work; with mayDecode false it draws only from pixels decoded already and
// returns false when it would have had to read the file.
bool StretchDraw(QPainter& painter, int x, int y, int width, int height, ImageHandle handle,
                 int srcX, int srcY, int srcWidth, int srcHeight, bool mayDecode) {
    const auto image = FindImage(handle);
    if (!image || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return true;
    std::lock_guard lock(image->mutex);
    const QSize stored = image->storedSize;
    const QSize size = StretchDecodeSize(painter, stored, width, height, srcWidth, srcHeight);
    const bool decoded = !image->decoded.isNull() && image->decoded.size() == size;
    if (!mayDecode && !decoded && image->failedSize != size) return false;
    const QImage& pixels = DecodedAt(*image, size);
    if (pixels.isNull()) return true;

    // The source rectangle in the decoded copy's pixels.
    const double sx = static_cast<double>(pixels.width()) / stored.width();
    const double sy = static_cast<double>(pixels.height()) / stored.height();
    const QRectF source(srcX * sx, srcY * sy, srcWidth * sx, srcHeight * sy);

    // Plain pixel picking, as a colour-on-colour stretch does.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(x, y, width, height), pixels, source);
    painter.restore();
    return true;
}

}  // namespace

void StretchDrawImage(QPainter& painter, int x, int y, int width, int height, ImageHandle handle,
                      int srcX, int srcY, int srcWidth, int srcHeight) {
    StretchDraw(painter, x, y, width, height, handle, srcX, srcY, srcWidth, srcHeight, true);
}

bool StretchDrawIfDecoded(QPainter& painter, int x, int y, int width, int height,
                          ImageHandle handle, int srcX, int srcY, int srcWidth, int srcHeight) {
    return StretchDraw(painter, x, y, width, height, handle, srcX, srcY, srcWidth, srcHeight,
                       false);
}

void FreeImage(ImageHandle handle) {
    if (handle == 0) return;
    std::shared_ptr<StoredImage> image;
    {
        std::lock_guard lock(TableMutex);
        const auto found = Table.find(handle);
        if (found == Table.end()) return;
        image = std::move(found->second);
        Table.erase(found);
    }
    std::lock_guard lock(image->mutex);
    SetDecoded(*image, QImage());
}

int LiveImageCount() {
    std::lock_guard lock(TableMutex);
    return static_cast<int>(Table.size());
}

long long DecodedImageBytes() { return DecodedBytes.load(); }

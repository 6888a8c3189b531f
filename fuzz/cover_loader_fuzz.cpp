// The cover loader over any cover file: the check of a downloaded cover, loading, then drawing
// as the list and the dialog do.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fetch/cover_cache.h"
#include "fuzz/fuzz_files.h"
#include "library/text.h"
#include "platform/image_library.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzProgramFolder folder;
    const std::u16string id = u"B000FUZZ02";
    WriteBytes(PathFromText(CoverFilePath(id)), data, size);
    // The check a downloaded cover passes before it is kept.
    ImageFileIsWhole(WideToAnsi(CoverFilePath(id)).c_str());

    const ImageHandle cover = LoadCover(id, u"", u"");
    if (cover != 0) {
        const ImageInfo info = GetImageInfo(cover);
        FUZZ_CHECK(info.width > 0 && info.height > 0);
        QImage canvas(96, 128, QImage::Format_RGB32);
        QPainter painter(&canvas);
        StretchDrawImage(painter, 0, 0, 64, 90, cover, 0, 0, info.width, info.height);
        DrawImage(painter, 70, 0, 16, 16, cover, 0, 0);
    }
    ReleaseCoverCache();
    FUZZ_CHECK(LiveImageCount() == 0);
    return 0;
}

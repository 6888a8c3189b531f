/*
 * Checks that LoadCover settles its answer once per ID and run: from the cover folder if the file
 * is there, else by download, with zero kept as an answer too. The fixtures point the program
 * folder at a temporary one and drop the cache before and after the test body, because both are
 * state shared by the whole process. The download fixture adds a local HTTPS server whose request
 * count shows whether the network was used. ReleaseCoverCache doubles as the start of a new run,
 * after which a failed download is tried again.
 */
#include "fetch/cover_cache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "fetch/https_client.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/local_store.h"

namespace {

std::u16string Text(const QString& text) { return text.toStdU16String(); }

// A program folder of its own with an empty cover folder, and an empty cover cache.
class CoverCacheTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        // LoadCover does not create this folder, and without it nothing is downloaded.
        ASSERT_TRUE(QDir(root_.path()).mkdir("thumb"));
        OverrideProgramFolder(Text(root_.path()));
        // Drops answers kept from an earlier test in the same process; an ID used there would
        // otherwise keep its old handle or zero.
        ReleaseCoverCache();
    }
    void TearDown() override {
        // Runs before root_ is destroyed, so the cached images are released while their folder
        // still exists.
        ReleaseCoverCache();
        OverrideProgramFolder(u"");
    }

    QString Thumb(const QString& name = {}) const { return root_.filePath("thumb/" + name); }
    QStringList ThumbFiles() const {
        // Hidden files are listed too, so a partial download left under a dot name would be
        // noticed.
        return QDir(Thumb()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void PlaceCover(const QString& name, const std::string& bytes) const {
        QFile file(Thumb(name));
        // A failed ASSERT marks the test as failed but returns only from this helper; the test
        // body goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QTemporaryDir root_;
};

TEST_F(CoverCacheTest, CoverFilePathIsInTheCoverFolder) {
    EXPECT_EQ(QString::fromStdU16String(CoverFilePath(u"B0COVER001")),
              QDir::cleanPath(Thumb("B0COVER001.jpg")));
    // An ID that would lead out of the folder gives an empty path.
    EXPECT_TRUE(CoverFilePath(u"../x").empty());
}

TEST_F(CoverCacheTest, StoredCoverIsDecodedOncePerId) {
    PlaceCover("B0COVER001.jpg", JpegBytes(120, 180));
    // The count covers the whole process, so later values are compared with this one and not with
    // fixed numbers.
    const int liveBefore = LiveImageCount();

    const ImageHandle first = LoadCover(u"B0COVER001", u"", u"");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetImageInfo(first).width, 120);
    EXPECT_EQ(GetImageInfo(first).height, 180);
    // A second record with the same ID, even one that brings a download source.
    EXPECT_EQ(LoadCover(u"B0COVER001", u"https://localhost:1/x.jpg", u"localhost:1"), first);
    EXPECT_EQ(LiveImageCount(), liveBefore + 1);

    ReleaseCoverCache();
    EXPECT_EQ(LiveImageCount(), liveBefore);
}

TEST_F(CoverCacheTest, UndecodableCoverGivesZero) {
    PlaceCover("B0BROKEN01.jpg", "<html>not a picture</html>");
    EXPECT_EQ(LoadCover(u"B0BROKEN01", u"", u""), 0u);
}

// In a program folder whose name is not UTF-8 the cover file is found and decoded.
TEST(CoverCacheFolders, CoverInAFolderNamedNotInUtf8IsDecoded) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // FF cannot occur in UTF-8, and E3 81 starts a three-byte sequence that is never completed.
    // The path is built with std::filesystem because a QString could not be relied on to carry
    // these bytes unchanged.
    const std::filesystem::path folder =
        std::filesystem::path(root.path().toStdString()) / "prog-\xFF\xE3\x81";
    std::filesystem::create_directories(folder / "thumb");
    const std::string cover = JpegBytes(30, 40);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the load.
    std::ofstream(folder / "thumb" / "B0COVER009.jpg", std::ios::binary) << cover;
    OverrideProgramFolder(TextFromPath(folder));
    ReleaseCoverCache();

    const ImageHandle handle = LoadCover(u"B0COVER009", u"", u"");
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(GetImageInfo(handle).width, 30);
    // The width can come from the header alone. Drawing needs the pixels, so a centre that is no
    // longer white shows that the picture itself was decoded.
    QImage drawn(30, 40, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    DrawImage(painter, 0, 0, 30, 40, handle, 0, 0);
    painter.end();
    EXPECT_NE(drawn.pixelColor(15, 20), QColor(Qt::white));

    ReleaseCoverCache();
    OverrideProgramFolder(u"");
}

// The tests below talk to a local stand-in for the image host.
class CoverDownloadTest : public CoverCacheTest {
protected:
    void SetUp() override {
        // The base class is set up first here and torn down last. The client needs the server's
        // own certificate authority to accept its HTTPS connections.
        CoverCacheTest::SetUp();
        SetTrustedCertificateFile(store_.CaFile());
    }
    void TearDown() override {
        SetTrustedCertificateFile("");
        CoverCacheTest::TearDown();
    }

    std::u16string Url(const std::string& path) const {
        // Widens the path byte by byte, which is right for ASCII only.
        return u"https://" + store_.Host() + std::u16string(path.begin(), path.end());
    }

    LocalStore store_;
};

TEST_F(CoverDownloadTest, DownloadsAMissingCoverOnce) {
    const std::string jpeg = JpegBytes(60, 90);
    store_.ServeBody("/images/I/51a.jpg", jpeg, 200, "image/jpeg");

    const ImageHandle cover = LoadCover(u"B0COVER002", Url("/images/I/51a.jpg"), store_.Host());

    ASSERT_NE(cover, 0u);
    EXPECT_EQ(GetImageInfo(cover).width, 60);
    // Comparing the exact list also rules out a temporary file left beside the cover.
    EXPECT_EQ(ThumbFiles(), QStringList{"B0COVER002.jpg"});
    QFile file(Thumb("B0COVER002.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), jpeg) << "stored exactly as delivered";
    EXPECT_EQ(LoadCover(u"B0COVER002", Url("/images/I/51a.jpg"), store_.Host()), cover);
    EXPECT_EQ(store_.RequestCount(), 1);
}

TEST_F(CoverDownloadTest, FirstAnswerWithoutSourceStandsForTheRun) {
    store_.ServeBody("/images/I/51b.jpg", JpegBytes(60, 90), 200, "image/jpeg");

    // With neither file nor source the answer is zero, and it is kept: the next call brings a
    // working source but gets the same zero without a request.
    EXPECT_EQ(LoadCover(u"B0COVER003", u"", u""), 0u);
    EXPECT_TRUE(ThumbFiles().isEmpty()) << "no source, no file";
    EXPECT_EQ(LoadCover(u"B0COVER003", Url("/images/I/51b.jpg"), store_.Host()), 0u);

    EXPECT_EQ(store_.RequestCount(), 0);
    EXPECT_TRUE(ThumbFiles().isEmpty());
}

// The JPEG cut halfway through its picture data: its header reads, its lower part is missing.
std::string CutInsidePictureData(const std::string& jpeg) {
    // FF DA is the JPEG marker that starts the picture data. If it stood at byte 600 of 10,600,
    // the cut would keep 600 + 5,000 = 5,600 bytes, so the header stays whole.
    const std::size_t scan = jpeg.find("\xFF\xDA");
    return jpeg.substr(0, scan + (jpeg.size() - scan) / 2);
}

struct FailedDownload {
    const char* name;
    int status;
    std::string body;
};

// Without this, googletest would print the raw bytes of the struct as the parameter.
void PrintTo(const FailedDownload& c, std::ostream* out) { *out << c.name; }

class FailedDownloadTest : public CoverDownloadTest,
                           public testing::WithParamInterface<FailedDownload> {};

TEST_P(FailedDownloadTest, LeavesNoCoverFileAndALaterRunTriesAgain) {
    const FailedDownload& c = GetParam();
    store_.ServeBody("/images/I/51c.jpg", c.body, c.status);

    EXPECT_EQ(LoadCover(u"B0COVER004", Url("/images/I/51c.jpg"), store_.Host()), 0u);
    // A single request: a failure is not retried within the call.
    EXPECT_EQ(store_.RequestCount(), 1);
    EXPECT_TRUE(ThumbFiles().isEmpty()) << ThumbFiles().join(",").toStdString();

    // Within the run the answer stands.
    store_.ServeBody("/images/I/51c.jpg", JpegBytes(30, 40), 200, "image/jpeg");
    EXPECT_EQ(LoadCover(u"B0COVER004", Url("/images/I/51c.jpg"), store_.Host()), 0u);
    EXPECT_EQ(store_.RequestCount(), 1);

    // The next run fetches it again.
    ReleaseCoverCache();
    EXPECT_NE(LoadCover(u"B0COVER004", Url("/images/I/51c.jpg"), store_.Host()), 0u);
    EXPECT_EQ(store_.RequestCount(), 2);
    EXPECT_EQ(ThumbFiles(), QStringList{"B0COVER004.jpg"});
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedDownloadTest,
                         testing::Values(FailedDownload{"ServerError", 503, "busy"},
                                         FailedDownload{"EmptyBody", 200, ""},
                                         FailedDownload{"NotFoundPage", 404, "<html>404</html>"},
                                         // Announced at its cut length: only decoding it tells.
                                         FailedDownload{"CutJpeg", 200,
                                                        CutInsidePictureData(JpegBytes(300, 450))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoverDownloadTest, RefusedIdsTouchNoFileAndNoNetwork) {
    // A cover where a careless path join of "../outside" would find one.
    QFile outside(root_.filePath("outside.jpg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(QByteArray::fromStdString(JpegBytes(10, 10)));
    outside.close();
    store_.ServeBody("/images/I/51d.jpg", JpegBytes(10, 10), 200, "image/jpeg");
    // Taken once the outside file exists, so the comparison at the end catches only what the loads
    // add or remove.
    const QStringList rootBefore = QDir(root_.path()).entryList(QDir::AllEntries | QDir::Hidden);

    for (const std::u16string id : {u"../outside", u"", u"..", u"a/b", u"a\\b", u"x\ny"}) {
        // The source would deliver a valid cover, so only the refused ID can explain the zero. The
        // second call covers the path without a source.
        EXPECT_EQ(LoadCover(id, Url("/images/I/51d.jpg"), store_.Host()), 0u);
        EXPECT_EQ(LoadCover(id, u"", u""), 0u);
    }

    EXPECT_EQ(store_.RequestCount(), 0);
    EXPECT_TRUE(ThumbFiles().isEmpty());
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::AllEntries | QDir::Hidden), rootBefore);
}

TEST_F(CoverDownloadTest, MissingCoverFolderDownloadsNothing) {
    ASSERT_TRUE(QDir(Thumb()).removeRecursively());
    store_.ServeBody("/images/I/51e.jpg", JpegBytes(10, 10), 200, "image/jpeg");

    // The served cover is valid, so the zero comes from the missing folder, which must not be made
    // anew either.
    EXPECT_EQ(LoadCover(u"B0COVER005", Url("/images/I/51e.jpg"), store_.Host()), 0u);
    EXPECT_EQ(store_.RequestCount(), 0);
    EXPECT_FALSE(QDir(Thumb()).exists());
}

}  // namespace

#include "fetch/https_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/tcp_socket.h"
#include "tests/support/local_store.h"
#include "tests/support/unique_temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Received(unsigned size) {
    return std::string(reinterpret_cast<const char*>(ResponseBuffer), size);
}

// Bytes without zeros or line ends, so that only the test's own header has a blank line.
std::string Filler(std::size_t size) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

class HttpsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeUniqueTempFolder("https-client-");
        SetTrustedCertificateFile(store_.CaFile());
    }
    void TearDown() override {
        SetTrustedCertificateFile("");
        SetHttpsTimeoutsForTesting(0, 0, 0);
        fs::remove_all(folder_);
    }

    std::u16string Url(const std::string& path) const {
        return u"https://" + store_.Host() + U16(path);
    }
    unsigned Get(const std::string& path) { return HttpsGet(store_.Host(), Url(path)); }
    // Fetches path into a file of the test folder that held "old" before; returns its text and
    // keeps the status FetchToFile returned in fetchedStatus_.
    std::string FetchIntoFile(const std::string& path) {
        const fs::path file = folder_ / "page.html";
        std::ofstream(file) << "old";
        fetchedStatus_ = FetchToFile(U16(file.string()), store_.Host(), Url(path));
        return ReadFile(file);
    }

    LocalStore store_;
    fs::path folder_;
    int fetchedStatus_ = -1;
};

TEST_F(HttpsClientTest, PageIsFetchedWholeAndStoredAsItsBody) {
    const std::string page = "<html><body>ルパン三世 1</body></html>\n";
    store_.ServeBody("/dp/B000000001", page);

    const unsigned size = Get("/dp/B000000001");
    EXPECT_EQ(Received(size), page);
    EXPECT_EQ(ResponseBuffer[size], 0);
    EXPECT_EQ(LastResponseStatus(), 200);

    const std::string stored = FetchIntoFile("/dp/B000000001");
    EXPECT_EQ(stored, page);
    EXPECT_EQ(stored.size(), size);
}

TEST_F(HttpsClientTest, RequestIsOneGetLineAndHostHeader) {
    Get("/dp/B000000002");

    const std::string host = "localhost:" + std::to_string(store_.Port());
    ASSERT_EQ(store_.RequestCount(), 1);
    EXPECT_EQ(store_.Requests()[0],
              "GET https://" + host + "/dp/B000000002 HTTP/1.0\r\nHost: " + host + "\r\n\r\n");
}

// The cap counts every received byte, header included, and keeps only reads that fit whole:
// what passes it is cut on purpose, whatever length the header announces.
TEST_F(HttpsClientTest, ReceivedDataIsCappedAtWholeReads) {
    const auto headerFor = [](bool announced, std::size_t bodySize) {
        return announced
                   ? "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n"
                   : std::string("HTTP/1.0 200 OK\r\n\r\n");
    };
    struct Case {
        const char* name;
        std::size_t responseSize;
        std::size_t recordSize;
        bool announced;
        std::size_t expectedReceived;
    } cases[] = {
        {"exactly the capacity", ResponseCapacity, 16384, false, ResponseCapacity},
        {"exactly the capacity, length announced", ResponseCapacity, 16384, true, ResponseCapacity},
        {"longer, reads end at the capacity", ResponseCapacity + 1000, 16384, false,
         ResponseCapacity},
        {"longer, length announced", ResponseCapacity + 1000, 16384, true, ResponseCapacity},
        // Records of 1000 bytes are read as 256, 256, 256, 232: after 1048 records
        // (1,048,000 bytes) two more reads fit and the third would pass the capacity.
        {"2 MiB, a read straddles the capacity", 2 * ResponseCapacity, 1000, false, 1048512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes of seven digits either way: the header's size does not depend on which.
        const std::string header = headerFor(c.announced, c.responseSize - headerFor(c.announced, c.responseSize).size());
        const std::string response = header + Filler(c.responseSize - header.size());
        store_.ServeRaw("/big", response);
        store_.SetRecordSize(c.recordSize);

        const unsigned size = Get("/big");
        ASSERT_EQ(size, c.expectedReceived - header.size());
        EXPECT_TRUE(Received(size) == response.substr(header.size(), size));
        EXPECT_EQ(ResponseBuffer[size], 0);
        EXPECT_EQ(FetchIntoFile("/big").size(), size);
    }
}

namespace {

struct EndCase {
    const char* name;
    LocalStore::Misbehaviour misbehaviour;
    bool announced;
    bool whole;
};

}  // namespace

class AnswerEndTest : public HttpsClientTest {
protected:
    void Check(std::initializer_list<EndCase> cases) {
        const std::string page = "<html>" + Filler(20000) + "</html>";
        const std::string withLength =
            "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page;
        const std::string withoutLength = "HTTP/1.0 200 OK\r\n\r\n" + page;
        for (const EndCase& c : cases) {
            SCOPED_TRACE(c.name);
            store_.ServeRaw("/dp/B00000000C", c.announced ? withLength : withoutLength);
            store_.SetMisbehaviour(c.misbehaviour);
            const unsigned size = Get("/dp/B00000000C");
            EXPECT_EQ(size, c.whole ? page.size() : 0u);
            EXPECT_TRUE(Received(size) == (c.whole ? page : ""));
            EXPECT_TRUE(FetchIntoFile("/dp/B00000000C") == (c.whole ? page : ""));
        }
    }
};

// An answer is whole when its body reaches the length announced, or, without one, when the
// server ended the connection in order: with the TLS closing message or a plain TCP end
// between records. An end inside a TLS record cuts it short.
TEST_F(AnswerEndTest, AnswerEndedByTheConnectionIsWholeOnlyWhenItEndsInOrder) {
    using Misbehaviour = LocalStore::Misbehaviour;
    Check({
        {"closing message, no length", Misbehaviour::None, false, true},
        {"TCP end without closing message, no length", Misbehaviour::EndWithoutCloseNotify, false,
         true},
        {"end inside a TLS record, no length", Misbehaviour::EndInsideRecord, false, false},
    });
}

// A reset cuts the answer short, unless the body had reached the length announced.
TEST_F(AnswerEndTest, AnswerCutByAResetFailsUnlessItsLengthCame) {
    using Misbehaviour = LocalStore::Misbehaviour;
    Check({
        {"reset after the answer, no length", Misbehaviour::ResetAfterAnswer, false, false},
        {"reset after the announced length", Misbehaviour::ResetAfterAnswer, true, true},
        {"reset mid-answer, no length", Misbehaviour::ResetMidAnswer, false, false},
        {"reset mid-answer, length announced", Misbehaviour::ResetMidAnswer, true, false},
    });
}

TEST_F(HttpsClientTest, HeaderIsStrippedOnlyAtABlankLineBeforeTheFirstZeroByte) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string response;
        std::string expected;
    } cases[] = {
        {"no status line and no blank line", "<html>no header\r\nat all</html>",
         "<html>no header\r\nat all</html>"},
        {"blank line at the very start", "\r\n\r\nbody", "\r\n\r\nbody"},
        {"zero byte inside the header", "HTTP/1.0 200 OK\r\nX: a\0b\r\n\r\nbody"s,
         "HTTP/1.0 200 OK\r\nX: a\0b\r\n\r\nbody"s},
        {"only the first blank line counts", "HTTP/1.0 200 OK\r\n\r\nA\r\n\r\nB", "A\r\n\r\nB"},
        {"empty body", "HTTP/1.0 200 OK\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.ServeRaw("/raw", c.response);
        const unsigned size = Get("/raw");
        EXPECT_EQ(Received(size), c.expected);
    }
}

TEST_F(HttpsClientTest, BinaryBodyWithZeroBytesArrivesIntact) {
    std::string jpeg = "\xFF\xD8\xFF\xE0";
    jpeg += std::string("\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 16);
    for (int i = 0; i < 3000; ++i) jpeg += static_cast<char>(i * 7 % 256);
    jpeg += "\xFF\xD9";
    store_.ServeBody("/images/I/cover.jpg", jpeg, 200, "image/jpeg");

    const unsigned size = Get("/images/I/cover.jpg");
    EXPECT_TRUE(Received(size) == jpeg);
    EXPECT_TRUE(FetchIntoFile("/images/I/cover.jpg") == jpeg);
}

// Error pages come back as bodies; only a server error keeps FetchToFile's file empty.
// FetchToFile tells the status, so that its caller can tell a page from an error page.
TEST_F(HttpsClientTest, StatusDecidesOnlyWhetherTheFileIsWritten) {
    struct Case {
        int status;
        bool written;
    } cases[] = {{200, true}, {404, true}, {410, true}, {500, false}, {503, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string body = "<html>status " + std::to_string(c.status) + "</html>";
        store_.ServeBody("/dp/B000000003", body, c.status);

        const unsigned size = Get("/dp/B000000003");
        EXPECT_EQ(Received(size), body);
        EXPECT_EQ(LastResponseStatus(), c.status);
        EXPECT_EQ(FetchIntoFile("/dp/B000000003"), c.written ? body : "");
        EXPECT_EQ(fetchedStatus_, c.status);
    }
}

// FetchToFile tells the status of the answer it got, also of one without a body; a file that
// cannot be opened fetches nothing and tells no status, not even the one of the answer before.
TEST_F(HttpsClientTest, FetchToFileTellsTheStatusOfItsOwnAnswer) {
    store_.ServeBody("/dp/B000000007", "", 410);
    EXPECT_EQ(FetchIntoFile("/dp/B000000007"), "");
    EXPECT_EQ(fetchedStatus_, 410);
    FetchIntoFile("/dp/UNKNOWN000");
    ASSERT_EQ(fetchedStatus_, 404);
    const fs::path nowhere = folder_ / "no-such-folder" / "page.html";
    EXPECT_EQ(FetchToFile(U16(nowhere.string()), store_.Host(), Url("/dp/UNKNOWN000")), 0);
}

TEST_F(HttpsClientTest, UnknownPathAnswersTheNotFoundPageAsABody) {
    const unsigned size = Get("/dp/UNKNOWN000");
    EXPECT_NE(Received(size).find("Not Found"), std::string::npos);
    EXPECT_EQ(LastResponseStatus(), 404);
}

TEST_F(HttpsClientTest, AnswerWithoutDataFailsAndEmptiesTheFile) {
    store_.ServeBody("/dp/B000000004", "<html>page</html>");
    for (auto misbehaviour :
         {LocalStore::Misbehaviour::SendNothing, LocalStore::Misbehaviour::CloseAfterHandshake}) {
        SCOPED_TRACE(static_cast<int>(misbehaviour));
        store_.SetMisbehaviour(misbehaviour);
        EXPECT_EQ(Get("/dp/B000000004"), 0u);
        EXPECT_EQ(LastResponseStatus(), 0);
        EXPECT_EQ(FetchIntoFile("/dp/B000000004"), "");
        EXPECT_EQ(fetchedStatus_, 0);
    }
}

// A server that sends nothing for the time limit fails the call, even with part of the
// answer in hand.
TEST_F(HttpsClientTest, StalledServerFailsWithinTheTimeLimit) {
    store_.ServeBody("/dp/B000000005", "<html>" + Filler(100000) + "</html>");
    SetHttpsTimeoutsForTesting(1000, 1000, 0);
    for (auto misbehaviour :
         {LocalStore::Misbehaviour::Stall, LocalStore::Misbehaviour::StallMidAnswer}) {
        SCOPED_TRACE(static_cast<int>(misbehaviour));
        store_.SetMisbehaviour(misbehaviour);

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FetchIntoFile("/dp/B000000005").size(), 0u);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(900));
        EXPECT_LT(elapsed, std::chrono::seconds(5));
    }
    EXPECT_EQ(store_.RequestCount(), 2);
}

// A slow server that keeps sending is waited for past the time allowed without a byte; only
// the limit on the whole call ends an answer that never ends.
TEST_F(HttpsClientTest, SlowButSteadyServerIsWaitedFor) {
    const std::string page = "<html>" + Filler(6000) + "</html>";
    store_.ServeBody("/dp/B00000000S", page);
    store_.SetRecordSize(100);  // about 60 records,
    store_.SetRecordDelay(std::chrono::milliseconds(50));  // so at least 3 s in all

    SetHttpsTimeoutsForTesting(0, 2000, 0);
    const unsigned size = Get("/dp/B00000000S");
    EXPECT_EQ(Received(size), page);

    SetHttpsTimeoutsForTesting(0, 2000, 1000);
    EXPECT_EQ(FetchIntoFile("/dp/B00000000S"), "");
}

// A connection that ends before the length its header announced brought a cut body: the call
// fails and the file stays empty. A body of the announced length, or longer, is whole.
TEST_F(HttpsClientTest, AnswerCutBeforeItsAnnouncedLengthFails) {
    const std::string cover = Filler(10000);
    const std::string header = "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n";
    struct Case {
        const char* name;
        std::string response;
        bool whole;
    } cases[] = {
        {"cut at 60 %", header + "Content-Length: 10000\r\n\r\n" + cover.substr(0, 6000), false},
        {"one byte short", header + "Content-Length: 10000\r\n\r\n" + cover.substr(0, 9999),
         false},
        {"field name in other case", header + "content-LENGTH:  10001\r\n\r\n" + cover, false},
        {"announced length", header + "Content-Length: 10000\r\n\r\n" + cover, true},
        {"longer than announced", header + "Content-Length: 9000\r\n\r\n" + cover, true},
        {"no length announced", header + "\r\n" + cover, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.ServeRaw("/cover.jpg", c.response);
        const unsigned size = Get("/cover.jpg");
        EXPECT_EQ(Received(size), c.whole ? cover : "");
        EXPECT_EQ(FetchIntoFile("/cover.jpg"), c.whole ? cover : "");
    }
}

TEST_F(HttpsClientTest, MissingFolderMeansNoFileAndNoConnection) {
    const fs::path file = folder_ / "missing" / "page.html";
    FetchToFile(U16(file.string()), store_.Host(), Url("/dp/B000000006"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store_.ConnectionCount(), 0);
}

TEST_F(HttpsClientTest, ControlCharactersInHostOrUrlAreRefusedWithoutConnecting) {
    const std::u16string host = store_.Host();
    const std::u16string url = Url("/dp/B000000007");
    struct Case {
        const char* name;
        std::u16string host, url;
    } cases[] = {
        {"CR LF in the url", host, url + u"\r\nX-Injected: 1"},
        {"LF in the url", host, url + u"\nGET /other"},
        {"space in the url", host, url + u" HTTP/1.1"},
        {"tab in the url", host, url + u"\t"},
        {"DEL in the url", host, url + u"\x7F"},
        {"C1 next line in the url", host, url + u"\x85" + u"X-Injected:1"},
        {"CR LF in the host", host + u"\r\nX-Injected: 1", url},
        {"space in the host", host + u" ", url},
        {"zero in the host", host + std::u16string(1, u'\0') + u"x", url},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HttpsGet(c.host, c.url), 0u);
    }
    EXPECT_EQ(store_.ConnectionCount(), 0);
}

TEST(HttpsClientCertificates, UnverifiedServersAreRefusedBeforeTheRequest) {
    struct Case {
        const char* name;
        LocalStore::Certificate certificate;
        bool trustPrivateAuthority;
    } cases[] = {
        {"certificate for another host", LocalStore::Certificate::OtherHost, true},
        {"self-signed certificate", LocalStore::Certificate::Untrusted, true},
        {"authority not trusted", LocalStore::Certificate::Valid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalStore store(c.certificate);
        store.ServeBody("/dp/B000000008", "<html>page</html>");
        SetTrustedCertificateFile(c.trustPrivateAuthority ? store.CaFile() : "");

        EXPECT_EQ(HttpsGet(store.Host(), u"https://" + store.Host() + u"/dp/B000000008"), 0u);
        EXPECT_EQ(store.ConnectionCount(), 1);
        EXPECT_EQ(store.RequestCount(), 0);
    }
    SetTrustedCertificateFile("");
}

// The demo serves a folder with this store: no request may read a file outside it.
TEST_F(HttpsClientTest, ServedFolderKeepsRequestsInside) {
    fs::create_directories(folder_ / "root" / "dp");
    std::ofstream(folder_ / "root" / "dp" / "B000000009") << "<html>inside</html>";
    std::ofstream(folder_ / "secret.txt") << "outside";
    store_.ServeFolder((folder_ / "root").string());

    EXPECT_EQ(Received(Get("/dp/B000000009")), "<html>inside</html>");
    const std::string outside[] = {"/../secret.txt", "/dp/../../secret.txt",
                                   "/" + (folder_ / "secret.txt").string()};
    for (const std::string& path : outside) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Received(Get(path)).find("outside"), std::string::npos);
        EXPECT_EQ(LastResponseStatus(), 404);
    }
}

// Other tests rely on the store going away at once, whatever a client is doing.
TEST(LocalStoreStop, StopsWhileAClientHoldsAConnectionSilently) {
    auto store = std::make_unique<LocalStore>();
    TcpSocket client;
    ASSERT_TRUE(client.Connect("localhost", store->Port(), 2000));
    while (store->ConnectionCount() == 0) std::this_thread::yield();

    const auto start = std::chrono::steady_clock::now();
    store.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

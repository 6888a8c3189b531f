// The update's status text: its wording, and the window keeping it current on a manual clock.
#include "session/update_status.h"

#include <gtest/gtest.h>

#include <QAction>

#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "tests/support/local_proxy.h"
#include "tests/support/local_store.h"
#include "tests/support/scoped_environment.h"
#include "ui/elided_label.h"
#include "window_fixture.h"

namespace {

TEST(UpdateStatusTextTest, Forms) {
    struct Case {
        UpdateProgress progress;
        const char16_t* text;
    };
    const Case cases[] = {
        {{1234, 2000, true, 42000},
         u"取得済み 1,234 / 2,000 ・ 次の取得まで 0:42 ・ 残り 約12時間46分"},
        {{2000, 2000, false, -1}, u"すべて取得済み (2,000)"},
        {{1234, 2000, false, -1}, u"停止中 (1,234 / 2,000)"},
        // Seconds round up, so the count never shows 0:00 before the step.
        {{0, 3, true, 100}, u"取得済み 0 / 3 ・ 次の取得まで 0:01 ・ 残り 約3分"},
        {{1, 2, true, 60000}, u"取得済み 1 / 2 ・ 次の取得まで 1:00 ・ 残り 約1分"},
        {{1, 2, true, 61500}, u"取得済み 1 / 2 ・ 次の取得まで 1:00 ・ 残り 約1分"},
        // Paused by a command: the next step comes a full minute after it.
        {{1, 61, true, -1}, u"取得済み 1 / 61 ・ 次の取得まで 1:00 ・ 残り 約1時間"},
        {{0, 1234567, true, 5000},
         u"取得済み 0 / 1,234,567 ・ 次の取得まで 0:05 ・ 残り 約20,576時間7分"},
        // Books whose data files wait to be loaded need no fetch of their own.
        {{0, 20000, true, 100, 20000}, u"取得済み 0 / 20,000 ・ 次の取得まで 0:01 ・ 残り 約1分"},
        {{1, 5, true, 60000, 2}, u"取得済み 1 / 5 ・ 次の取得まで 1:00 ・ 残り 約2分"},
        // Every book has its data: the step that stops the update has not come yet.
        {{5, 5, true, 30000}, u"すべて取得済み (5)"},
        {{0, 0, true, 100}, u""},
        {{0, 0, false, -1}, u""},
        // The latest fetch failed: why nothing comes leads the text.
        {{0, 3, true, 60000, 0, true},
         u"ストアから取得できません。 ・ 取得済み 0 / 3 ・ 次の取得まで 1:00 ・ 残り 約3分"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromStdU16String(UpdateStatusText(c.progress)),
                  QString::fromUtf16(c.text));
}

// Trouble with the proxy leads the text, so that a narrow window keeps it in sight.
TEST(UpdateStatusTextTest, ProxyTroubleLeads) {
    struct Case {
        ProxyTroubleKind kind;
        const char16_t* text;
    };
    const Case cases[] = {
        {ProxyTroubleKind::Unreachable, u"プロキシ（proxy.example:3128）に接続できません。"},
        {ProxyTroubleKind::PasswordAsked, u"プロキシ（proxy.example:3128）が認証を求めています。"},
        {ProxyTroubleKind::Refused, u"プロキシ（proxy.example:3128）が接続を断りました。"},
        {ProxyTroubleKind::ClosedMidTunnel, u"プロキシ（proxy.example:3128）が接続を切りました。"},
        {ProxyTroubleKind::SettingHasCredentials,
         u"プロキシ（proxy.example:3128）の指定にユーザー名やパスワードは使えません。"},
        {ProxyTroubleKind::SettingNotHttp,
         u"プロキシ（proxy.example:3128）の指定に http 以外の方式は使えません。"},
        {ProxyTroubleKind::SettingHasPath,
         u"プロキシ（proxy.example:3128）の指定にパスは使えません。"},
    };
    for (const Case& c : cases) {
        UpdateProgress progress{1234, 2000, true, 42000, 0};
        const ProxyTrouble trouble{c.kind, "proxy.example:3128"};
        EXPECT_EQ(QString::fromStdU16String(UpdateStatusText(progress, trouble)),
                  QString::fromUtf16(c.text) +
                      QString::fromUtf16(
                          u" ・ 取得済み 1,234 / 2,000 ・ 次の取得まで 0:42 ・ 残り 約12時間46分"));
        progress.running = false;
        EXPECT_EQ(QString::fromStdU16String(UpdateStatusText(progress, trouble)),
                  QString::fromUtf16(c.text) + QString::fromUtf16(u" ・ 停止中 (1,234 / 2,000)"));
    }
    // A setting with no host to name.
    EXPECT_EQ(QString::fromStdU16String(UpdateStatusText(
                  {0, 2, false, -1, 0}, ProxyTrouble{ProxyTroubleKind::SettingUnreadable, ""})),
              QString::fromUtf16(u"プロキシの指定を読めません。 ・ 停止中 (0 / 2)"));
}

// Three books never fetched, which a local store serves.
class UpdateStatusWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StoreHost = store_.Host();
        ImageHost = store_.Host();
        SetTrustedCertificateFile(store_.CaFile());
        for (const char16_t* id : {u"B000000001", u"B000000002", u"B000000003"}) AddBookFolder(id);
        for (const char* path : {"/dp/B000000001", "/dp/B000000002", "/dp/B000000003"})
            store_.ServeBody(path, "<html><head><title>New | Author | Book</title></head></html>");
    }
    void TearDown() override {
        WindowTest::TearDown();
        SetTrustedCertificateFile("");
    }

    QString Status() { return window_->UpdateStatusLabel().text(); }

    LocalStore store_;
};

TEST_F(UpdateStatusWindowTest, FollowsTheUpdateEverySecond) {
    Open();
    ASSERT_EQ(window_->State().BookList.size(), 3u);
    EXPECT_EQ(Status(), QString::fromUtf16(u"取得済み 0 / 3 ・ 次の取得まで 0:01 ・ 残り 約3分"));

    timers_.Advance(100);  // the first step fetches one book
    EXPECT_EQ(Status(), QString::fromUtf16(u"取得済み 1 / 3 ・ 次の取得まで 1:00 ・ 残り 約2分"));
    timers_.Advance(18900);  // the tick at 19 s: 41.1 s to go
    EXPECT_EQ(Status(), QString::fromUtf16(u"取得済み 1 / 3 ・ 次の取得まで 0:42 ・ 残り 約2分"));

    window_->Menu().stopUpdate->trigger();
    EXPECT_EQ(Status(), QString::fromUtf16(u"停止中 (1 / 3)"));
    timers_.Advance(120000);
    EXPECT_EQ(Status(), QString::fromUtf16(u"停止中 (1 / 3)"));

    // Started again, the update runs until every book has its data and stops itself.
    window_->Menu().startUpdate->trigger();
    for (int minute = 0; minute < 5 && window_->State().UpdateTimerId != 0; ++minute)
        timers_.Advance(60000);
    EXPECT_EQ(window_->State().UpdateTimerId, 0);
    EXPECT_EQ(Status(), QString::fromUtf16(u"すべて取得済み (3)"));
    EXPECT_EQ(store_.RequestCount(), 3);
}

// Offline (no network, the store down), the first step's fetch fails: the splash goes all the
// same, and the status says why nothing came until a fetch gets through.
TEST_F(UpdateStatusWindowTest, AStoreThatCannotBeReachedIsToldAndTheSplashGoes) {
    store_.SetMisbehaviour(LocalStore::Misbehaviour::SendNothing);
    Open();
    timers_.Advance(100);
    ASSERT_EQ(window_->State().BookList.front().fetchfailures, 1);
    EXPECT_EQ(splash_.hides, 1);
    EXPECT_EQ(Status(), QString::fromUtf16(u"ストアから取得できません。 ・ 取得済み 0 / 3 ・ "
                                           u"次の取得まで 1:00 ・ 残り 約3分"));

    store_.SetMisbehaviour(LocalStore::Misbehaviour::None);
    timers_.Advance(60000);
    EXPECT_EQ(Status(), QString::fromUtf16(u"取得済み 1 / 3 ・ 次の取得まで 1:00 ・ 残り 約2分"));
    EXPECT_EQ(splash_.hides, 1);
}

// Before the first step has loaded anything, books fetched in an earlier run count for no
// minute of the time left: only the three books never fetched do.
TEST_F(UpdateStatusWindowTest, StoredBooksNotLoadedYetTakeNoTime) {
    for (const char16_t* id : {u"B000000011", u"B000000012", u"B000000013", u"B000000014"}) {
        AddBookFolder(id);
        StoreBook(Book(id, u"前の本"));
    }
    Open();
    ASSERT_EQ(window_->State().BookList.size(), 7u);
    EXPECT_EQ(Status(), QString::fromUtf16(u"取得済み 0 / 7 ・ 次の取得まで 0:01 ・ 残り 約3分"));
}

// Behind a proxy that wants a password, the status says so once, for as long as it lasts.
TEST_F(UpdateStatusWindowTest, ProxyTroubleIsToldUntilAFetchGetsThrough) {
    LocalProxy proxy;
    proxy.SetBehaviour(LocalProxy::Behaviour::AskPassword);
    // Cleared before https_proxy is set: Windows does not tell the cases apart.
    ScopedEnvironment upperRoute("HTTPS_PROXY", std::nullopt);
    ScopedEnvironment route("https_proxy", proxy.Address());
    ScopedEnvironment noProxy("no_proxy", std::nullopt);
    ScopedEnvironment upperNoProxy("NO_PROXY", std::nullopt);
    const QString trouble = QString::fromUtf16(u"プロキシ（127.0.0.1:") +
                            QString::number(proxy.Port()) +
                            QString::fromUtf16(u"）が認証を求めています。 ・ ");
    Open();

    timers_.Advance(100);  // the first step's fetch fails at the proxy
    EXPECT_EQ(Status(),
              trouble + QString::fromUtf16(u"取得済み 0 / 3 ・ 次の取得まで 1:00 ・ 残り 約3分"));
    timers_.Advance(60000);  // and the next one
    EXPECT_EQ(Status(),
              trouble + QString::fromUtf16(u"取得済み 0 / 3 ・ 次の取得まで 1:00 ・ 残り 約3分"));
    EXPECT_EQ(store_.RequestCount(), 0);

    proxy.SetBehaviour(LocalProxy::Behaviour::Relay);
    timers_.Advance(60000);
    EXPECT_EQ(Status(), QString::fromUtf16(u"取得済み 1 / 3 ・ 次の取得まで 1:00 ・ 残り 約2分"));
    EXPECT_EQ(store_.RequestCount(), 1);
}

}  // namespace

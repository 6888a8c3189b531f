#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "ui/anime_list_ctrl.h"
#include "ui/list_metrics.h"
#include "ui/ui_font.h"
#include "window_fixture.h"

namespace {

// The window as the program shows it, in the program's font.
class UiFontTest : public WindowTest {
protected:
    void SetUp() override {
        previous_ = QApplication::font();
        UseJapaneseUiFont();
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        QApplication::setFont(previous_);
    }

    QFont previous_;
};

// Every download date shows whole in its column: the list cuts a text that passes the column
// less its insets.
TEST_F(UiFontTest, WholeDownloadDatesFitTheirColumn) {
    Open();
    const QFont font = window_->List().font();
    EXPECT_EQ(font.pointSize(), 9);
    if (QFontDatabase::families().contains(QStringLiteral("IPAGothic"))) {
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAGothic"));
    }
    const int room = kColumnWidths[4] - 2 * kTextInset;
    for (const char16_t* date : {u"2026/12/16 11:57:03", u"2020/10/28 23:58:59"}) {
        const QString text = QString::fromUtf16(date);
        EXPECT_EQ(QFontMetrics(font).elidedText(text, Qt::ElideRight, room), text);
    }
}

}  // namespace

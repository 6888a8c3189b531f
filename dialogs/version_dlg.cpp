/*
 * Builds a fixed information box in its constructor: an icon beside three lines of text, with an
 * OK button below. It takes no input and keeps no state, and the child widgets and layouts belong
 * to the dialog.
 */
#include "dialogs/version_dlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kIconSize = 32;

}  // namespace

CVersionDlg::CVersionDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("versionDialog"));
    setWindowTitle(T(u"とめしぇるのバージョン情報"));

    auto* texts = new QVBoxLayout;
    for (const char16_t* line :
         {u"「とめしぇる」は、Kindle書籍コンテンツを整理・整頓する本棚アプリです。",
          u"Windows用Amazon Kindleアプリのリスト表示があまりに使いづらいので作りました。",
          u"バージョンは0.7です。2020/7/17に作られました。"}) {
        auto* label = new QLabel(T(line), this);
        // Shows the text as it stands; by default a QLabel guesses whether it is rich text.
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("versionIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/icon.png")).pixmap(kIconSize, kIconSize));
    // The label is stretched to the height of the text lines; this keeps the icon level with the
    // first.
    icon->setAlignment(Qt::AlignTop);

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addLayout(texts, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

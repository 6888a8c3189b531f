// The main window's search: the field right of ▼, its keys, and the filter it sets on the
// list. The filter belongs to the list's rows, so it holds across tab switches, refills and
// sorts, and rows that the update adds show when they match.
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "ui/anime_list_ctrl.h"
#include "ui/book_list_model.h"
#include "ui/elided_label.h"
#include "ui/search_field.h"
#include "ui/search_text.h"
#include "ui/tomeshel_dlg.h"

namespace {

// The top row, in pixels of the window's inside: the ▲ ▼ buttons' height and line.
constexpr int kRowTop = 10;
constexpr int kRowHeight = 21;
constexpr int kFieldWidth = 200;
constexpr int kGap = 8;

}  // namespace

void CtomeshelDlg::BuildSearchRow() {
    searchField_ = new SearchField(client_);
    searchField_->setObjectName(QStringLiteral("searchField"));
    updateStatus_ = new ElidedLabel(client_);
    updateStatus_->setObjectName(QStringLiteral("updateStatus"));
    // Read by its text, which is the news; what kind of news it is, by its description.
    updateStatus_->setAccessibleDescription(QString::fromUtf16(u"取得の状況"));

    connect(searchField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnSearchTextChanged(text); });
    connect(searchField_, &SearchField::Finished, this, [this] { list_->setFocus(); });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        searchField_->setFocus(Qt::ShortcutFocusReason);
        searchField_->selectAll();
    });
}

// The field keeps its width at the right end of the row, level with the tab control's
// right edge; the status text takes what is left between it and ▼.
void CtomeshelDlg::PlaceSearchRow(int right) {
    const int statusLeft = downButton_->geometry().right() + 1 + kGap;
    const int fieldLeft = std::max(statusLeft, right + 1 - kFieldWidth);
    searchField_->setGeometry(fieldLeft, kRowTop, std::max(0, right + 1 - fieldLeft), kRowHeight);
    updateStatus_->setGeometry(statusLeft, kRowTop, std::max(0, fieldLeft - kGap - statusLeft),
                               kRowHeight);
}

void CtomeshelDlg::OnSearchTextChanged(const QString& text) {
    const QString needle = FoldForSearch(text).trimmed();
    list_->Rows().SetFilter(needle);
    if (!series_.On()) return;
    // A series shows when its title or a volume matches, open to the volumes that match.
    series_.SetSearching(!needle.isEmpty());
    RelayoutSeries();
}

/*
 * Reorders a list of names by exchanging neighbours. The first show event fills the list widget
 * from m_names; from then on each move changes both together, so that row n of the list stays
 * entry n of the vector. The moves act on m_names at once and cancelling does not put the old
 * order back, so the caller has to look at the dialog's result before using it.
 */
#include "dialogs/swap_bs_dlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kListWidth = 146;  // the names' column is 142 pixels, plus the frame
constexpr int kListHeight = 180;
const QColor kListBackground(133, 130, 127);

QPushButton* Button(const char16_t* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(T(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without this, an arrow button would become the default button on getting the focus, and
    // Enter would press it instead of OK.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CSwapBsDlg::CSwapBsDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("swapShelvesDialog"));
    setWindowTitle(T(u"本棚の並び替え"));

    m_list->setObjectName(QStringLiteral("shelfOrderList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFixedSize(kListWidth, kListHeight);

    QPushButton* up = Button(u"▲", "upButton", this);
    QPushButton* down = Button(u"▼", "downButton", this);
    QPushButton* ok = Button(u"OK", "okButton", this);
    ok->setDefault(true);
    QPushButton* cancel = Button(u"キャンセル", "cancelButton", this);
    // Read by what they do, not by the glyphs' names.
    m_list->setAccessibleName(T(u"本棚の並び"));
    up->setAccessibleName(T(u"上へ移す"));
    up->setAccessibleDescription(T(u"選んだ本棚を一つ上へ移します"));
    down->setAccessibleName(T(u"下へ移す"));
    down->setAccessibleDescription(T(u"選んだ本棚を一つ下へ移します"));
    connect(up, &QPushButton::clicked, this, &CSwapBsDlg::OnMoveUp);
    connect(down, &QPushButton::clicked, this, &CSwapBsDlg::OnMoveDown);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_list);
    body->addLayout(moves);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSwapBsDlg::showEvent(QShowEvent* event) {
    // Names are appended, so a second fill on a later show would list each one twice.
    if (!initialised_) OnInitDialog();
    QDialog::showEvent(event);
}

void CSwapBsDlg::OnInitDialog() {
    initialised_ = true;
    for (const std::u16string& name : m_names)
        m_list->addItem(QString::fromStdU16String(name));
    QPalette colours = m_list->palette();
    colours.setColor(QPalette::Base, kListBackground);
    m_list->setPalette(colours);
    // Starts with nothing selected, so the arrow buttons move nothing until the user picks a row.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
}

// Checks no range itself: upper and upper + 1 must both exist in the vector and in the list, which
// OnMoveUp and OnMoveDown make sure of before calling.
void CSwapBsDlg::Exchange(int upper) {
    std::swap(m_names[upper], m_names[upper + 1]);
    QListWidgetItem* a = m_list->item(upper);
    QListWidgetItem* b = m_list->item(upper + 1);
    const QString text = a->text();
    a->setText(b->text());
    b->setText(text);
}

void CSwapBsDlg::OnMoveUp() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.front());
    // Row 0 and no selection (-1) both fail here. Row 2 is exchanged with row 1 and the selection
    // follows it there, so repeated clicks carry the same name on.
    if (row > 0) {
        Exchange(row - 1);
        m_list->setCurrentRow(row - 1, QItemSelectionModel::ClearAndSelect);
    }
    m_list->setFocus();
}

void CSwapBsDlg::OnMoveDown() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.front());
    // The cast comes before the subtraction, so an empty vector gives -1 instead of wrapping
    // round. With three names, row 1 may move and row 2 may not.
    if (row >= 0 && row < static_cast<int>(m_names.size()) - 1 && row < m_list->count() - 1) {
        Exchange(row);
        m_list->setCurrentRow(row + 1, QItemSelectionModel::ClearAndSelect);
    }
    m_list->setFocus();
}

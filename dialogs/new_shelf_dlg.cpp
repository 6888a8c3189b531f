/*
 * Runs a one-line name prompt whose text and title come from members the caller sets beforehand.
 * The first show event copies them into the controls, and done(), which both accepting and
 * rejecting go through, copies the text back on acceptance only. A cancelled dialog therefore
 * leaves m_name as it was.
 */
#include "dialogs/new_shelf_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kEditWidth = 260;

}  // namespace

CNewShelfDlg::CNewShelfDlg(QWidget* parent) : QDialog(parent), nameEdit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("newShelfDialog"));
    setWindowTitle(T(u"新しい本棚を作成する"));

    auto* label = new QLabel(T(u"本棚の名前(&N):"), this);
    label->setBuddy(nameEdit_);
    nameEdit_->setObjectName(QStringLiteral("nameEdit"));
    nameEdit_->setMinimumWidth(kEditWidth);

    auto* create = new QPushButton(T(u"作成"), this);
    create->setObjectName(QStringLiteral("createButton"));
    create->setDefault(true);
    connect(create, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(T(u"キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Keeps "作成" the button for Enter: an auto-default button would take over that role on getting
    // the focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(create);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(nameEdit_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CNewShelfDlg::showEvent(QShowEvent* event) {
    // Show events can come again, for instance after the window was hidden; filling the edit box
    // then would wipe what the user typed.
    if (!initialised_) OnInitDialog();
    QDialog::showEvent(event);
}

void CNewShelfDlg::OnInitDialog() {
    initialised_ = true;
    nameEdit_->setText(QString::fromStdU16String(m_name));
    nameEdit_->selectAll();
    nameEdit_->setFocus();
    if (!m_caption.empty()) setWindowTitle(QString::fromStdU16String(m_caption));
}

void CNewShelfDlg::done(int result) {
    // The name is handed on exactly as typed; the shelf commands make it the name it will
    // be stored under.
    if (result == QDialog::Accepted) m_name = nameEdit_->text().toStdU16String();
    QDialog::done(result);
}

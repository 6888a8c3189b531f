/*
 * Shows a modal dialog for editing one folder path, typed or picked through the shell's folder
 * browser. exec copies m_path into the edit and done copies the edit back whatever the result, so
 * the caller must look at the result before using m_path. Enter and Esc are swallowed both in the
 * child controls and in the dialog, which leaves the buttons and the close box to end it.
 */
#include "dialogs/config_dlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/paths.h"
#include "platform/shell_actions.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The type test comes first because only these key events may be cast to QKeyEvent.
// ShortcutOverride is included since Qt sends it ahead of the key press.
bool IsEnterOrEsc(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
        event->type() != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

constexpr int kPathEditWidth = 320;

}  // namespace

CConfigDlg::CConfigDlg(ShellActions& shell, QWidget* parent)
    : QDialog(parent), shell_(shell), pathEdit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("configDialog"));
    setWindowTitle(T(u"環境設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* label = new QLabel(T(u"コンテンツの場所(&P):"), this);
    label->setBuddy(pathEdit_);
    pathEdit_->setObjectName(QStringLiteral("pathEdit"));
    pathEdit_->setMinimumWidth(kPathEditWidth);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setAccessibleName(T(u"フォルダを選ぶ"));
    browse->setToolTip(browse->accessibleName());
    auto* ok = new QPushButton(T(u"&OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // Enter never reaches QDialog's own handling, so this does not let the key press OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(T(u"キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(pathEdit_, 1);
    folderRow->addWidget(browse);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(folderRow);
    layout->addSpacing(8);
    layout->addLayout(buttonRow);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter and Esc are taken away before any control sees them.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Refills the edit at each opening, dropping text left from the last one unless it is in m_path.
int CConfigDlg::exec() {
    pathEdit_->setText(QString::fromStdU16String(m_path));
    return QDialog::exec();
}

void CConfigDlg::done(int result) {
    // Both buttons and the close box take the text over; only OK makes it the setting.
    m_path = pathEdit_->text().toStdU16String();
    // Comes after the copy because it hides the dialog and emits its signals, whose receivers may
    // read m_path.
    QDialog::done(result);
}

// Browsing starts from ContentFolder, not from the text being edited. An empty answer leaves that
// text as it was.
void CConfigDlg::OnBrowse() {
    const std::u16string folder =
        shell_.BrowseForFolder(ContentFolder, u"対象フォルダを指定してください.");
    if (!folder.empty()) pathEdit_->setText(QString::fromStdU16String(folder));
}

// Covers keys that arrive at the dialog itself, where the children's filter does not apply;
// QDialog would close on Esc and click the default button on Enter.
void CConfigDlg::keyPressEvent(QKeyEvent* event) {
    if (IsEnterOrEsc(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returning true keeps the event from the control. Only children present when the constructor ends
// are filtered, so a control added later needs the filter installed too.
bool CConfigDlg::eventFilter(QObject* watched, QEvent* event) {
    if (IsEnterOrEsc(event)) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

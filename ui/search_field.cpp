#include "ui/search_field.h"

#include <QAction>
#include <QKeyEvent>

namespace {

bool IsFieldKey(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

}  // namespace

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(QString::fromUtf16(u"検索 (Ctrl+F)"));
    setClearButtonEnabled(true);
    // The placeholder is not read out: the field and its clear button are named.
    setAccessibleName(QString::fromUtf16(u"検索"));
    setAccessibleDescription(
        QString::fromUtf16(u"タイトル、著者、コメントに含まれる言葉で本を絞り込みます (Ctrl+F)"));
    if (QAction* clear = findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        const QString name = QString::fromUtf16(u"検索を消す");
        clear->setText(name);
        clear->setToolTip(name);
        for (QObject* shown : clear->associatedObjects())
            if (auto* button = qobject_cast<QWidget*>(shown); button && button != this)
                button->setAccessibleName(name);
    }
}

bool SearchField::event(QEvent* event) {
    // A window shortcut on Enter or Esc must not take these keys from the field.
    if (event->type() == QEvent::ShortcutOverride && IsFieldKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void SearchField::keyPressEvent(QKeyEvent* event) {
    if (!IsFieldKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) clear();
    event->accept();
    Q_EMIT Finished();
}

#include "ui/search_field.h"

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

/*
 * Turns a prompt request into a modal Qt message box and the user's click back into a
 * PromptAnswer. Show maps the icon and button set to Qt's values, blocks until the box closes,
 * then translates the result; anything other than the four known buttons falls back to an answer
 * chosen from the button set.
 */
#include "platform/qt/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace {

QMessageBox::Icon BoxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::None:
            return QMessageBox::NoIcon;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Question:
            return QMessageBox::Question;
        // Leaves the switch for the return below it, so a value outside the enumerators also gets
        // an icon.
        case PromptIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons BoxButtons(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case PromptButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case PromptButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// A box closed without a button press gives the answer that changes nothing.
PromptAnswer ClosedAnswer(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        // A Yes/No box offers no Cancel, so No is the answer that declines; a YesNoCancel box
        // gives Cancel instead.
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        case PromptButtons::OkCancel:
        case PromptButtons::YesNoCancel:
            break;
    }
    return PromptAnswer::Cancel;
}

}  // namespace

PromptAnswer MessageBoxPrompter::Show(const std::u16string& text, PromptIcon icon,
                                      PromptButtons buttons) {
    // A question asked from inside a dialog belongs to that dialog, so it shows over it.
    QWidget* owner = QApplication::activeModalWidget();
    // With no modal dialog open, parent_ owns the box; if that is null too, the box has no parent.
    QMessageBox box(BoxIcon(icon), QStringLiteral("とめしぇる"), QString::fromStdU16String(text),
                    BoxButtons(buttons), owner ? owner : parent_);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return PromptAnswer::Ok;
        case QMessageBox::Cancel:
            return PromptAnswer::Cancel;
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::No:
            return PromptAnswer::No;
        default:
            return ClosedAnswer(buttons);
    }
}

#pragma once

#include <QLineEdit>

// The search field of the top row. It keeps the keys a text field needs; Enter and Esc are
// its own and never reach the window (whose Esc and Enter must not end it): Enter hands the
// search over to the list, Esc empties the field and does the same.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

Q_SIGNALS:
    // The user is done typing and wants the list.
    void Finished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

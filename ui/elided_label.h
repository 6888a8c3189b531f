#pragma once

#include <QLabel>

// A one-line label that ends its text with "…" when the window gives it too little room,
// instead of cutting a character in half.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

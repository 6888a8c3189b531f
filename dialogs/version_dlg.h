#pragma once

#include <QDialog>

// The version box: what the program is, why it was made, its version, and an OK button.
class CVersionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVersionDlg(QWidget* parent = nullptr);
};

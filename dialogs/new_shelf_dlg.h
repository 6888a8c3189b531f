#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

// Asks for a shelf's name: for a new shelf, and with its own caption for a rename.
// The caller sets m_name and m_caption before the dialog runs and reads m_name after "作成".
class CNewShelfDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNewShelfDlg(QWidget* parent = nullptr);

    std::u16string m_name;
    std::u16string m_caption;  // empty keeps "新しい本棚を作成する"

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    QLineEdit* nameEdit_;
    bool initialised_ = false;
};

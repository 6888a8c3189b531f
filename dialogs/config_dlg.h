#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class ShellActions;

// The settings dialog "環境設定": the content folder, typed or picked with "...". Enter and
// Esc do nothing here; the dialog ends only through "&OK", "キャンセル" or the close box.
// The folder is taken as typed, without any check.
class CConfigDlg : public QDialog {
    Q_OBJECT
public:
    explicit CConfigDlg(ShellActions& shell, QWidget* parent = nullptr);

    // Puts m_path into the edit box (true) before the dialog runs.
    int exec() override;

    // Picks a folder in the desktop's chooser, opened on the current content folder, and
    // puts it into the edit box.
    void OnBrowse();

    std::u16string m_path;  // the folder, taken from the edit box when the dialog ends

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    ShellActions& shell_;
    QLineEdit* pathEdit_;
};

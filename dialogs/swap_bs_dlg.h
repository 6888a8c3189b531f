#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

// Puts the shelves into a new order: lists their names and moves the selected one up or
// down. The caller fills m_names and, after OK, reads the new order from it.
class CSwapBsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSwapBsDlg(QWidget* parent = nullptr);

    std::vector<std::u16string> m_names;

    QListWidget& List() { return *m_list; }
    void OnMoveUp();
    void OnMoveDown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void Exchange(int upper);

    QListWidget* m_list;
    bool initialised_ = false;
};

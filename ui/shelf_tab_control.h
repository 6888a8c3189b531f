#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QTabBar;

// The tab control: a framed panel with its tabs along the bottom edge. The cover list lies
// over the panel; tab 0 is the All tab, tab i the i-th shelf.
class ShelfTabControl : public QWidget {
    Q_OBJECT
public:
    explicit ShelfTabControl(QWidget* parent = nullptr);

    QTabBar& Tabs() { return *tabs_; }
    const QTabBar& Tabs() const { return *tabs_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The panel is a control of its own: a double-click on it is not one on the window.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PlaceTabs();

    QTabBar* tabs_;
};

// The text a tab shows for a shelf name: each "&" doubled, so that the name shows as it is
// and never becomes an Alt shortcut that takes a menu's.
QString TabTextFor(const std::u16string& name);

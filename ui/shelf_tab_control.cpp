#include "ui/shelf_tab_control.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {
// Room kept under the tabs, inside the panel's frame.
constexpr int kTabBottomMargin = 2;
constexpr int kTabLeftMargin = 2;
}  // namespace

ShelfTabControl::ShelfTabControl(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)) {
    tabs_->setObjectName(QStringLiteral("shelfTabBar"));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setElideMode(Qt::ElideNone);
    // Tabs change by click and by Left and Right only: a wheel turned over them would
    // switch shelves on its way to the list.
    tabs_->installEventFilter(this);
}

bool ShelfTabControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabs_ && event->type() == QEvent::Wheel) return true;
    return QWidget::eventFilter(watched, event);
}

bool ShelfTabControl::event(QEvent* event) {
    // The tab bar asks for a new size when tabs come or go (the first tab gives it a height).
    if (event->type() == QEvent::LayoutRequest) PlaceTabs();
    return QWidget::event(event);
}

void ShelfTabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceTabs();
}

void ShelfTabControl::PlaceTabs() {
    const int height = tabs_->sizeHint().height();
    tabs_->setGeometry(kTabLeftMargin, this->height() - height - kTabBottomMargin,
                       width() - 2 * kTabLeftMargin, height);
}

void ShelfTabControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = QTabBar::RoundedSouth;
    frame.rect = rect().adjusted(0, 0, 0, -(tabs_->sizeHint().height() + kTabBottomMargin) + 2);
    frame.tabBarSize = tabs_->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void ShelfTabControl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

QString TabTextFor(const std::u16string& name) {
    return QString::fromStdU16String(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

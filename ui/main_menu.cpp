/*
 * Builds the menus in the order they are shown and returns pointers to the bar and its actions; no
 * signal is connected here. Menus and actions get object names, so they can be found without
 * relying on their Japanese text. Qt's parent chain owns them all, from parent through the bar and
 * the menus down to the actions, so the returned struct owns nothing and its pointers die with the
 * widgets.
 */
#include "ui/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The menu owns the new action. An & in text marks the mnemonic letter, and name must be Latin-1.
QAction* AddItem(QMenu* menu, const char16_t* text, const char* name) {
    QAction* action = menu->addAction(T(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

MainMenu BuildMainMenu(QWidget* parent) {
    MainMenu menu;
    menu.bar = new QMenuBar(parent);
    menu.bar->setObjectName(QStringLiteral("mainMenuBar"));
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    menu.bar->setNativeMenuBar(false);

    QMenu* basic = menu.bar->addMenu(T(u"基本操作(&B)"));
    basic->setObjectName(QStringLiteral("basicMenu"));
    QMenu* update = basic->addMenu(T(u"データのアップデート(&U)"));
    update->setObjectName(QStringLiteral("updateMenu"));
    menu.startUpdate = AddItem(update, u"開始(&U)", "startUpdateAction");
    menu.stopUpdate = AddItem(update, u"中断(&S)", "stopUpdateAction");
    update->addSeparator();
    menu.restart = AddItem(update, u"最初からやり直す(&A)", "restartAction");
    basic->addSeparator();
    menu.exportList = AddItem(basic, u"本の一覧をCSVファイルに書き出す(&E)...", "exportListAction");
    basic->addSeparator();
    menu.exit = AddItem(basic, u"終了(&X)", "exitAction");

    QMenu* shelves = menu.bar->addMenu(T(u"本棚(&S)"));
    shelves->setObjectName(QStringLiteral("shelfMenu"));
    menu.newShelf = AddItem(shelves, u"新しく作る(&N)...", "newShelfAction");
    shelves->addSeparator();
    menu.orderShelves = AddItem(shelves, u"本棚を並び替える(&Z)...", "orderShelvesAction");
    shelves->addSeparator();
    menu.renameShelf = AddItem(shelves, u"この本棚の名前を変える(&R)...", "renameShelfAction");
    menu.deleteShelf = AddItem(shelves, u"この本棚を消す(&D)...", "deleteShelfAction");

    QMenu* view = menu.bar->addMenu(T(u"表示(&W)"));
    view->setObjectName(QStringLiteral("viewMenu"));
    menu.seriesView = AddItem(view, u"シリーズごとにまとめる(&G)", "seriesViewAction");
    menu.seriesView->setCheckable(true);
    menu.seriesView->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // Ctrl+G works wherever the focus is in the window, the search field included.
    menu.seriesView->setShortcutContext(Qt::WindowShortcut);
    // Ties the shortcut to the window itself as well as to the menu, which still owns the action;
    // parent must not be null here.
    parent->addAction(menu.seriesView);

    QMenu* settings = menu.bar->addMenu(T(u"設定(&C)"));
    settings->setObjectName(QStringLiteral("settingsMenu"));
    menu.settings = AddItem(settings, u"環境設定(&C)...", "settingsAction");

    // Sits on the bar itself with no menu below it, so one click triggers it.
    menu.version = menu.bar->addAction(T(u"バージョン情報(&V)..."));
    menu.version->setObjectName(QStringLiteral("versionAction"));
    return menu;
}

/*
 * Makes the lasting command actions and, for each call of BuildContextMenu, a new menu whose
 * entries trigger them. Shelf entries go through no command: they report their position to
 * moveToShelf. The menu is built from a snapshot of the window's state and does not follow later
 * changes.
 */
#include "ui/context_menu.h"

#include <QAction>
#include <QMenu>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

QAction* Command(QObject* owner, const char16_t* text, const char* name) {
    // The owner is the action's parent and deletes it, so the commands last as long as the owner.
    auto* action = new QAction(T(text), owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A menu entry that runs a command; greying the entry leaves the command usable elsewhere.
QAction* EntryFor(QMenu* menu, QAction* command, bool enabled) {
    QAction* entry = menu->addAction(command->text());
    entry->setObjectName(command->objectName() + QStringLiteral("Entry"));
    entry->setEnabled(enabled);
    // command is the connection's context object, so the link ends with it should it be deleted
    // before the menu.
    QObject::connect(entry, &QAction::triggered, command, [command] { command->trigger(); });
    return entry;
}

}  // namespace

BookCommands MakeBookCommands(QObject* owner) {
    BookCommands commands;
    commands.open = Command(owner, u"開く(&O)", "openBookCommand");
    commands.remove = Command(owner, u"（外す）", "removeFromShelfCommand");
    commands.refetch = Command(owner, u"再取得(&R)", "refetchCommand");
    commands.editData = Command(owner, u"手入力で修正する(&H)", "editDataCommand");
    return commands;
}

std::unique_ptr<QMenu> BuildContextMenu(const BookCommands& commands, const ContextMenuState& state,
                                        const std::function<void(int shelf)>& moveToShelf) {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("bookContextMenu"));
    const bool one = state.selectedRows == 1 && !state.seriesChosen;

    EntryFor(menu.get(), commands.open, one);
    menu->addSeparator();

    QMenu* shelves = menu->addMenu(T(u"本棚へ移動する"));
    shelves->setObjectName(QStringLiteral("moveToShelfMenu"));
    EntryFor(shelves, commands.remove, state.selectedTab != 0);
    // Tab 0 is the one without a shelf, so shelves count from 1: with selectedTab 2, the second
    // name in shelfNames is greyed.
    int position = 1;
    for (const std::u16string& name : state.shelfNames) {
        // A name is shown as it stands: "&" is no shortcut marker here.
        QString text = QString::fromStdU16String(name);
        // "R&D" becomes "R&&D", which Qt draws as "R&D".
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = shelves->addAction(text);
        entry->setObjectName(QStringLiteral("shelfEntry%1").arg(position));
        entry->setData(position);
        entry->setEnabled(position != state.selectedTab);
        // Both are captured by copy: position changes as the loop goes on, and the caller's
        // function object may be gone when the entry is chosen.
        QObject::connect(entry, &QAction::triggered, shelves,
                         [moveToShelf, position] { moveToShelf(position); });
        ++position;
    }
    menu->addSeparator();

    QMenu* data = menu->addMenu(T(u"データを修正する(&R)"));
    data->setObjectName(QStringLiteral("bookDataMenu"));
    EntryFor(data, commands.refetch, one);
    EntryFor(data, commands.editData, one);
    return menu;
}

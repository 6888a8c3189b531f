#pragma once

class QAction;
class QMenuBar;
class QWidget;

// The main window's menu bar and the actions behind its commands.
struct MainMenu {
    QMenuBar* bar = nullptr;
    QAction* startUpdate = nullptr;   // 開始(&U)
    QAction* stopUpdate = nullptr;    // 中断(&S)
    QAction* restart = nullptr;       // 最初からやり直す(&A)
    QAction* exportList = nullptr;    // 本の一覧をCSVファイルに書き出す(&E)...
    QAction* exit = nullptr;          // 終了(&X)
    QAction* newShelf = nullptr;      // 新しく作る(&N)...
    QAction* orderShelves = nullptr;  // 本棚を並び替える(&Z)...
    QAction* renameShelf = nullptr;   // この本棚の名前を変える(&R)...
    QAction* deleteShelf = nullptr;   // この本棚を消す(&D)...
    QAction* seriesView = nullptr;    // シリーズごとにまとめる(&G) Ctrl+G, checkable
    QAction* settings = nullptr;      // 環境設定(&C)...
    QAction* version = nullptr;       // バージョン情報(&V)...
};

// Builds the menu bar, every item enabled; the actions are children of the bar.
MainMenu BuildMainMenu(QWidget* parent);

#include "ui/tomeshel_dlg.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <system_error>

#include "dialogs/splash_dlg.h"
#include "dialogs/version_dlg.h"
#include "fetch/cover_cache.h"
#include "library/leftover_temporaries.h"
#include "library/paths.h"
#include "library/settings_file.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "platform/qt/desktop_shell_actions.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_timer_service.h"
#include "scan/content_folder_choice.h"
#include "session/catalogue_watch.h"
#include "session/content_watch.h"
#include "session/worker_threads.h"
#include "ui/anime_list_ctrl.h"
#include "ui/catalogue_covers.h"
#include "ui/search_field.h"
#include "ui/shelf_tab_control.h"
#include "ui/threaded_step_runner.h"

// The icon lives in the ui library's resources; a static library needs them pulled in.
static void InitUiResources() { Q_INIT_RESOURCE(resources); }

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The ▲ ▼ buttons, in pixels of the window's inside.
constexpr int kButtonTop = 10;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 21;
constexpr int kUpButtonLeft = 10;
constexpr int kDownButtonLeft = 75;
constexpr int kMaxCaption = 1023;
constexpr std::chrono::seconds kShutdownWaitLimit{1};

// The real splash window, shown from the window's construction until the update hides it.
class SplashWindow : public SplashView {
public:
    SplashWindow() { dialog_.ShowCentred(); }
    void Hide() override { dialog_.hide(); }
    void Raise() override {
        if (dialog_.isVisible()) dialog_.raise();
    }

private:
    CSplashDlg dialog_;
};

// Modal dialogs run for real, with their own event loop.
class ExecModalRunner : public ModalRunner {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};

template <typename Seam, typename Real, typename... Args>
Seam* OrOwn(Seam* given, std::unique_ptr<Seam>& own, Args&&... args) {
    if (given) return given;
    own = std::make_unique<Real>(std::forward<Args>(args)...);
    return own.get();
}

}  // namespace

CtomeshelDlg::CtomeshelDlg(const DialogSeams& seams, QWidget* parent)
    : QDialog(parent),
      state_(session_.lists),
      timers_(OrOwn<TimerService, QtTimerService>(seams.timers, ownTimers_)),
      prompter_(OrOwn<Prompter, MessageBoxPrompter>(seams.prompter, ownPrompter_, this)),
      shell_(OrOwn<ShellActions, DesktopShellActions>(seams.shell, ownShell_, this)),
      splash_(nullptr),
      steps_(OrOwn<StepRunner, ThreadedStepRunner>(seams.steps, ownSteps_)),
      modals_(OrOwn<ModalRunner, ExecModalRunner>(seams.modals, ownModals_)),
      catalogue_(OrOwn<CatalogueWatch, ThreadedCatalogueWatch>(seams.catalogue, ownCatalogue_)),
      catalogueCovers_(std::make_unique<CatalogueCovers>()),
      lister_(OrOwn<ContentLister, ThreadedContentLister>(seams.contentLister, ownLister_)),
      placement_(*this) {
    state_.UpdateWork = this;
    InitUiResources();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(T(u"Duzi Zovev ira Vazazo Zavizu - とめしぇる 0.7"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    BuildControls();
    contentWatch_ = new FolderWatch(this);
    coverWatch_ = new FolderWatch(this);
    ConnectCommands();
    timers_->SetHandler([this](int id) { OnTimer(id); });
    splash_ = OrOwn<SplashView, SplashWindow>(seams.splash, ownSplash_);
}

CtomeshelDlg::~CtomeshelDlg() {
    // A step in flight must never land on a window that is gone.
    steps_->Drop(kShutdownWaitLimit);
    ownCatalogue_.reset();
    ownLister_.reset();
    timers_->SetHandler(nullptr);
    if (!shutDown_) FreeImage(state_.NewBadge);
}

void CtomeshelDlg::BuildControls() {
    menu_ = BuildMainMenu(this);
    commands_ = MakeBookCommands(this);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_.bar);
    layout->addWidget(client_, 1);

    upButton_ = new QPushButton(T(u"▲"), client_);
    upButton_->setObjectName(QStringLiteral("upButton"));
    upButton_->setGeometry(kUpButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    downButton_ = new QPushButton(T(u"▼"), client_);
    downButton_->setObjectName(QStringLiteral("downButton"));
    downButton_->setGeometry(kDownButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    for (QPushButton* button : {upButton_, downButton_}) {
        button->setAutoDefault(false);  // Enter never ends the window
        button->installEventFilter(this);
    }
    // Read by what they do, not by the glyphs' names.
    upButton_->setAccessibleName(T(u"上へ移す"));
    upButton_->setAccessibleDescription(T(u"選んだ本を一つ上へ移します (Shift+↑)"));
    upButton_->setToolTip(upButton_->accessibleDescription());
    downButton_->setAccessibleName(T(u"下へ移す"));
    downButton_->setAccessibleDescription(T(u"選んだ本を一つ下へ移します (Shift+↓)"));
    downButton_->setToolTip(downButton_->accessibleDescription());

    tabControl_ = new ShelfTabControl(client_);
    tabControl_->setObjectName(QStringLiteral("shelfTabControl"));
    tabControl_->Tabs().setObjectName(QStringLiteral("shelfTabs"));
    list_ = new CAnimeListCtrl1(client_);
    list_->setObjectName(QStringLiteral("bookList"));
    // The list is named for what it is (the tab bar reads as the tab it shows), and says
    // what the keys do.
    list_->setAccessibleName(T(u"本の一覧"));
    list_->setAccessibleDescription(
        T(u"Enter で本を開く、Shift+↑↓ で本を移す、メニューキーか Shift+F10 でメニュー"));
    list_->SetOtherCovers([this](const std::u16string& id) { return CatalogueCoverOf(id); });
    list_->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(list_->viewport()->mapToGlobal(at)); });
    connect(list_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnListDoubleClick(index.row(), index.column()); });
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    // Never on a shelf tab: an empty shelf is no news about the content folder.
    list_->SetEmptyNotice([this] { return SelectedTab() == 0 ? emptyNotice_ : QStringList(); });
    TabBar().installEventFilter(this);
    connect(&TabBar(), &QTabBar::currentChanged, this, [this] { OnTabSelChange(); });
    BuildSearchRow();
    // Tab goes in reading order: the top row left to right, the list, then its tabs below.
    QWidget::setTabOrder(upButton_, downButton_);
    QWidget::setTabOrder(downButton_, searchField_);
    QWidget::setTabOrder(searchField_, list_);
    QWidget::setTabOrder(list_, &TabBar());
}

void CtomeshelDlg::ConnectCommands() {
    connect(menu_.startUpdate, &QAction::triggered, this, [this] { ScanContentFolder(); });
    connect(menu_.stopUpdate, &QAction::triggered, this, [this] {
        session_.schedule.updateRanOut =
            false;  // stopped by the user: new books do not start it again
        StopUpdate();
    });
    connect(menu_.exportList, &QAction::triggered, this, [this] { ExportList(); });
    connect(menu_.exit, &QAction::triggered, this, [this] { done(0); });
    connect(menu_.version, &QAction::triggered, this, [this] { ShowVersion(); });
    connect(menu_.newShelf, &QAction::triggered, this, [this] { NewShelf(); });
    connect(menu_.orderShelves, &QAction::triggered, this, [this] { ReorderShelves(); });
    connect(menu_.renameShelf, &QAction::triggered, this, [this] { RenameShelf(); });
    connect(menu_.deleteShelf, &QAction::triggered, this, [this] { DeleteShelf(); });
    connect(upButton_, &QPushButton::clicked, this, [this] { MoveBooksUp(); });
    connect(downButton_, &QPushButton::clicked, this, [this] { MoveBooksDown(); });
    connect(commands_.open, &QAction::triggered, this, [this] { OpenSelectedBook(); });
    connect(commands_.remove, &QAction::triggered, this, [this] { RemoveFromShelf(); });
    connect(commands_.refetch, &QAction::triggered, this, [this] { RefetchBook(); });
    connect(commands_.editData, &QAction::triggered, this, [this] { EditBookData(); });
    connect(menu_.restart, &QAction::triggered, this, [this] { RestartFromScratch(); });
    connect(menu_.settings, &QAction::triggered, this, [this] { EditSettings(); });
    ConnectSeriesView();
}

QTabBar& CtomeshelDlg::TabBar() { return tabControl_->Tabs(); }

void CtomeshelDlg::SweepLeftoversOnce() {
    if (!session_.TakeLeftoverSweep()) return;
    try {
        StartWorker([folder = ProgramFolder()] { RemoveLeftoverTemporaries(folder); });
    } catch (const std::system_error&) {
        // Left for a later start.
    }
}

void CtomeshelDlg::OnInitDialog() {
    SetDefaultContentFolder();
    const std::u16string builtInDefault = ContentFolder;
    state_.Paths = ComputePaths();
    ListViewChoice view;
    const bool namedFolder = LoadSettings(state_.Paths.SettingsPath, placement_, &view);
    SetSeriesView(view.seriesView);
    ChooseContentFolderAtStart(namedFolder, builtInDefault);
    splash_->Raise();

    const std::string badgePath = WideToAnsi(state_.Paths.ImageBaseFolder + u"image/newicon.png");
    state_.NewBadge = LoadImageFile(badgePath.c_str());
    if (GetImageError() != 0) state_.NewBadge = 0;
    list_->SetNewBadge(state_.NewBadge);

    state_.AllScrollY = 0;
    state_.ScrollRestorePending = 0;
    {
        const QSignalBlocker quiet(&TabBar());
        TabBar().addTab(T(u"すべて"));
    }
    LayoutControls();
    state_.BaseCaption = windowTitle().left(kMaxCaption).toStdU16String();
    initialised_ = true;
    WatchCoverFolder();
    ScanContentFolder();
    state_.ScrollTimerId = timers_->SetTimer(kScrollTimer, kScrollIntervalMs);
    timers_->SetTimer(kStatusTimer, kStatusIntervalMs);
    RefreshUpdateStatus();
}

void CtomeshelDlg::LayoutControls() {
    if (!tabControl_ || !list_) return;
    // The frame and caption the window manager draws around the window, measured from the
    // window itself (none under the offscreen platform).
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const int frameX = (outer.width() - inner.width()) / 2;
    const int frameY = std::max(0, outer.bottom() - inner.bottom());
    const int caption = std::max(0, inner.top() - outer.top() - frameY);
    const int menuHeight =
        menu_.bar->isVisible() ? menu_.bar->height() : menu_.bar->sizeHint().height();
    const int width = outer.width();
    const int height = outer.height();

    const QRect tab(frameX + 8, frameY + 32, width - 2 * frameX - 32,
                    height - 2 * frameY - 56 - menuHeight - caption);
    const QRect list(tab.left() + 8, tab.top() + 8, tab.width() - 16, tab.height() - 40);
    tabControl_->setGeometry(tab);
    tabControl_->raise();
    tabControl_->show();
    list_->setGeometry(list);
    list_->raise();
    list_->show();
    PlaceSearchRow(tab.right());
}

void CtomeshelDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placement_.FitFrameOnce();
    LayoutControls();
}

void CtomeshelDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    placement_.FitFrameOnce();
}

void CtomeshelDlg::keyPressEvent(QKeyEvent* event) {
    if (HandleKeyPress(event)) {
        event->accept();  // Esc and Enter never end the window
        return;
    }
    QDialog::keyPressEvent(event);
}

void CtomeshelDlg::keyReleaseEvent(QKeyEvent* event) {
    if (HandleKeyRelease(event)) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool CtomeshelDlg::eventFilter(QObject* watched, QEvent* event) {
    // The window sees the keys before the list, the tabs and the buttons would use them.
    if (event->type() == QEvent::KeyPress && HandleKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::KeyRelease && HandleKeyRelease(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CtomeshelDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only double-clicks that no control took come here: on the window's own surface.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        NewShelf();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void CtomeshelDlg::ShowVersion() {
    CVersionDlg version(this);
    version.exec();
}

namespace {

void CloseOpenPopups() {
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        if (next == popup) break;  // one that will not close
        popup = next;
    }
}

}  // namespace

void CtomeshelDlg::done(int result) {
    Shutdown();
    QDialog::done(result);
}

void CtomeshelDlg::Shutdown() {
    if (shutDown_ || !initialised_) return;
    shutDown_ = true;
    // Work in flight is given up and lands nothing; the window does not wait for it (the end
    // of the process does, a moment, once the window is gone).
    steps_->Drop(std::chrono::milliseconds(0));
    session_.Close();
    // The timers end with the window.
    timers_->KillTimer(kUpdateTimer);
    timers_->KillTimer(kScrollTimer);
    timers_->KillTimer(kStatusTimer);
    timers_->KillTimer(kCatalogueTimer);
    timers_->KillTimer(kRescanTimer);
    timers_->KillTimer(kCoverCheckTimer);
    ownCatalogue_.reset();  // no more readings
    contentWatch_->Release();
    coverWatch_->Release();
    ownLister_.reset();
    // A context menu open over the window would keep the program running behind it.
    CloseOpenPopups();
    // The window goes at once and the saves follow; the place it had is kept for them.
    const KeptPlacement place(placement_.CurrentRect());
    hide();
    QGuiApplication::sync();
    SaveSettings(state_.Paths.SettingsPath, place, *prompter_, ListViewChoice{series_.On()});
    SaveUnsavedBookData(true);
    SaveShelvesAtShutdown(state_.Paths.ShelfDataPath, state_.ShelfList, state_.ShelfDataWasRead,
                          *prompter_);
    // Without a landed step the list says nothing the index should keep.
    if (session_.schedule.indexLanded)
        session_.indexSaver.SaveNow(
            PathFromText(state_.Paths.StartIndexPath), state_.BookList, ProgramFolder(),
            session_.schedule.listingOrigin ? &*session_.schedule.listingOrigin : nullptr);
    list_->SetNewBadge(0);
    FreeImage(state_.NewBadge);
    state_.NewBadge = 0;
    ReleaseCoverCache();
    catalogueCovers_.reset();
}

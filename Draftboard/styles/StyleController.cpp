/*
 * Runs a floating panel of style tabs around one shared look that the editors work on. showStyles
 * makes the text, shape and background editors and shows the panel; refreshStylesTabView then adds
 * or removes their pages according to the selection in the files tab. The editors are handed the
 * look as a plain pointer, so resetDataSource has to pass on the new one straight away. Closing
 * the panel writes the look to the selected style's file before the editors are released, and the
 * next showStyles makes them again.
 */
#include "Draftboard/styles/StyleController.h"

#include "Draftboard/styles/StyleBackgroundController.h"
#include "Draftboard/styles/StyleFilesController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StyleShapeController.h"
#include "Draftboard/styles/StyleTextController.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Widgetry/TGKeyPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString FilesTabIdentifier = QStringLiteral("files");

// A function-local static is made on the first call; returning it by reference lets
// releaseSharedInstance move the pointer out.
std::unique_ptr<StyleController> &sharedController()
{
    static std::unique_ptr<StyleController> controller;
    return controller;
}

} // namespace

// The pointer is set only after the constructor has finished, so nothing the constructor runs may
// call this: it would find no instance and start building another.
StyleController &StyleController::sharedInstance()
{
    if (!sharedController())
        sharedController() = std::make_unique<StyleController>();
    return *sharedController();
}

bool StyleController::hasSharedInstance()
{
    return sharedController() != nullptr;
}

void StyleController::releaseSharedInstance()
{
    // Moved out first: what the destructor runs may ask whether a controller still exists.
    std::unique_ptr<StyleController> controller = std::move(sharedController());
    controller.reset();
}

StyleController::StyleController()
    : m_stylesDataSource(std::make_unique<TGSlideLayersDataSource>())
{
    m_stylesPanel
        = new TGKeyPanel(QRectF(0, 0, 520, 560), TGKeyPanel::TitledWindowMask | TGKeyPanel::ClosableWindowMask);
    m_stylesPanel->setObjectName(QStringLiteral("stylesPanel"));
    m_stylesPanel->setFloatingPanel(true);
    m_stylesPanel->setWindowTitle(tr("Styles"));
    m_stylesTabView = new QTabWidget();
    m_stylesTabView->setObjectName(QStringLiteral("stylesTabView"));
    m_stylesPanel->setContentView(m_stylesTabView);

    m_filesController = std::make_unique<StyleFilesController>();
    m_stylesTabView->clear();
    m_stylesTabView->addTab(m_filesController->styleFilesTabViewItem(), tr("Styles"));

    int shownTab = m_stylesTabView->currentIndex();
    // The lambda keeps its own copy of the shown index and drops a signal that repeats it. Going
    // from tab 0 to tab 3 calls both handlers with 3 and stores 3. Qt emits currentChanged after
    // the switch, so the "will" handler also runs with the new page already current.
    connect(m_stylesTabView, &QTabWidget::currentChanged, this, [this, shownTab](int index) mutable {
        if (index == shownTab)
            return;
        tabViewWillSelectTabViewItem(index);
        shownTab = index;
        tabViewDidSelectTabViewItem(index);
    });
    connect(m_stylesPanel, &TGKeyPanel::windowWillClose, this, [this] { windowWillClose(); });
}

StyleController::~StyleController()
{
    // The editors' pages leave the tab view before the panel that holds them goes.
    releaseStyleEditors();
    m_layoutController.reset();
    m_filesController.reset();
    delete m_stylesPanel.data();
}

StyleLayoutController &StyleController::layoutController()
{
    if (!m_layoutController)
        m_layoutController = std::make_unique<StyleLayoutController>();
    return *m_layoutController;
}

void StyleController::showStyles()
{
    if (!m_textController)
        m_textController = std::make_unique<StyleTextController>();
    if (!m_shapeController)
        m_shapeController = std::make_unique<StyleShapeController>();
    if (!m_backgroundController)
        m_backgroundController = std::make_unique<StyleBackgroundController>();
    // move() takes the top left corner, so half the panel is subtracted from the screen's centre.
    // On a 1920 by 1040 area at the origin, a 520 by 560 panel goes to (959 - 259, 519 - 279) =
    // (700, 240).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_stylesPanel->move(screen->availableGeometry().center() - m_stylesPanel->rect().center());
    // Showing comes before the refresh, because refreshStylesTabView returns at once while the
    // panel is hidden.
    m_stylesPanel->makeKeyAndOrderFront();
    refreshStylesTabView();
}

void StyleController::refreshStylesTabView()
{
    if (!m_stylesPanel->isVisible())
        return;
    if (!m_filesController->selectedStyle()) {
        removeStyleSpecificTabViewItems();
        return;
    }
    // A count of 1 means that only the files page is there. With the editor pages already added
    // the count is 4, and returning here keeps them from being added twice.
    if (m_stylesTabView->count() != 1 || !m_textController || !m_shapeController || !m_backgroundController)
        return;
    m_stylesTabView->addTab(m_textController->textStyleTabViewItem(), StyleTextController::tabLabel());
    // A tab title takes "&" as a mnemonic mark; the label shows it as it is.
    m_stylesTabView->addTab(m_shapeController->shapeStyleTabViewItem(),
        QString(StyleShapeController::tabLabel()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_stylesTabView->addTab(
        m_backgroundController->backgroundStyleTabViewItem(), StyleBackgroundController::tabLabel());
    setupControls();
}

void StyleController::removeStyleSpecificTabViewItems()
{
    // Runs from the back because removing a tab shifts the later indexes down: of four tabs, 3, 2
    // and 1 go and 0 stays.
    for (int index = m_stylesTabView->count() - 1; index >= 0; --index) {
        if (identifierOfTab(index) == FilesTabIdentifier)
            continue;
        QWidget *page = m_stylesTabView->widget(index);
        m_stylesTabView->removeTab(index);
        // The editor keeps owning its page.
        page->setParent(nullptr);
    }
}

QStringList StyleController::tabIdentifiers() const
{
    QStringList identifiers;
    for (int index = 0; index < m_stylesTabView->count(); ++index)
        identifiers.append(identifierOfTab(index));
    return identifiers;
}

QString StyleController::identifierOfTab(int index) const
{
    // An index without a page, such as Qt's -1 for an empty tab view, gives an empty identifier
    // that matches no tab.
    const QWidget *page = m_stylesTabView->widget(index);
    return page ? page->property("identifier").toString() : QString();
}

// Leaves out the background editor, which takes the look when its tab is chosen and in
// resetDataSource.
void StyleController::setupControls()
{
    if (m_textController)
        m_textController->setupControls(stylesDataSource());
    if (m_shapeController)
        m_shapeController->setupControls(stylesDataSource());
}

void StyleController::setToDefaults()
{
    if (m_textController)
        m_textController->setToDefault();
    if (m_shapeController)
        m_shapeController->setToDefault();
    if (m_backgroundController)
        m_backgroundController->setToDefault();
}

void StyleController::resetDataSource()
{
    // The assignment destroys the old look, so a pointer obtained earlier from stylesDataSource()
    // must not be used after this call.
    m_stylesDataSource = std::make_unique<TGSlideLayersDataSource>();
    // The editors take the new look at once; none keeps the old one.
    setupControls();
    if (m_backgroundController)
        m_backgroundController->setupControls(stylesDataSource());
}

void StyleController::setSelectedStyleHasBeenModified(bool styleHasBeenModified)
{
    if (const std::shared_ptr<TGStyle> style = m_filesController->selectedStyle())
        style->setStyleHasBeenModified(styleHasBeenModified);
}

void StyleController::tabViewWillSelectTabViewItem(int index)
{
    Q_UNUSED(index);
}

void StyleController::tabViewDidSelectTabViewItem(int index)
{
    if (identifierOfTab(index) == StyleTextController::tabIdentifier() && m_textController)
        m_textController->setTextNodePositions();
    if (identifierOfTab(index) == StyleBackgroundController::tabIdentifier() && m_backgroundController)
        m_backgroundController->setupControls(stylesDataSource());
}

void StyleController::windowWillClose()
{
    removeStyleSpecificTabViewItems();
    if (const std::shared_ptr<TGStyle> style = m_filesController->selectedStyle()) {
        // The file is written first, then the thumbnail is made, and the browser reloads last so
        // that it lists the finished result.
        m_filesController->saveStyle(style.get());
        StylesImportExportManager::createThumbnailImageForStyle(style);
        layoutController().refreshStyles();
    }
    releaseStyleEditors();
}

void StyleController::releaseStyleEditors()
{
    // The pages come out while the editors still exist: an editor owns its page, and removing a
    // tab can emit currentChanged, whose handler may call into an editor.
    removeStyleSpecificTabViewItems();
    m_textController.reset();
    m_shapeController.reset();
    m_backgroundController.reset();
}

/*
 * Builds the window's fixed top toolbar and passes clicks on to handlers that are set from
 * outside. Plain items and the two pop-up buttons are filed under their tags in one hash, through
 * which they are enabled and looked up. A click reads the matching handler at that moment, so
 * handlers can be set or replaced after construction, and an empty one makes the click do nothing.
 * The connections capture this object while the window owns the toolbar, so this object must not
 * be destroyed while the toolbar can still send signals.
 */
#include "Draftboard/window/IntegratedToolbar.h"

#include "Draftboard/window/ToolbarIcons.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSize>
#include <QToolBar>
#include <QToolButton>

// The order of the calls below is the order of the items on the toolbar.
IntegratedToolbar::IntegratedToolbar(QMainWindow *window)
    : m_toolbar(new QToolBar(QStringLiteral("Toolbar"), window))
{
    m_toolbar->setObjectName(QStringLiteral("integrated toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Icon only, small.
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setIconSize(QSize(24, 24));
    // The main window's context menu uses this action to show and hide the toolbar; disabled, it
    // gives the user no way to hide it there.
    m_toolbar->toggleViewAction()->setEnabled(false);
    window->addToolBar(Qt::TopToolBarArea, m_toolbar);

    // New question: the button adds a question like the focused one, the menu one of a type.
    m_addQuestionPopUp = newPopUp(QStringLiteral("add question24"));
    // This mode splits the button: its main part emits clicked(), its arrow opens the menu. The
    // two parts can therefore have separate handlers.
    m_addQuestionPopUp->setPopupMode(QToolButton::MenuButtonPopup);
    m_addQuestionPopUp->setToolTip(QStringLiteral("Add a new question."));
    m_questionTypeMenu = new QMenu(m_addQuestionPopUp);
    for (const int type : TGQuestionTypeDefines::questionTypes()) {
        QAction *item = m_questionTypeMenu->addAction(TGQuestionTypeDefines::titleForQuestionType(type));
        // The type travels with the action, so a single connection on the menu serves all types
        // and reads it back with toInt().
        item->setData(type);
    }
    m_addQuestionPopUp->setMenu(m_questionTypeMenu);
    QObject::connect(m_addQuestionPopUp, &QToolButton::clicked, m_toolbar, [this] {
        if (m_addQuestionHandler)
            m_addQuestionHandler();
    });
    QObject::connect(m_questionTypeMenu, &QMenu::triggered, m_toolbar, [this](QAction *item) {
        if (m_newQuestionHandler)
            m_newQuestionHandler(item->data().toInt());
    });
    // A widget enters a toolbar wrapped in an action. That action is what goes into m_items, so
    // pop-ups can be enabled and disabled like plain items.
    QAction *newQuestion = m_toolbar->addWidget(m_addQuestionPopUp);
    newQuestion->setToolTip(m_addQuestionPopUp->toolTip());
    m_items.insert(int(SlideToolTag::NewQuestion), newQuestion);

    addPlainItem(SlideToolTag::NewSlide, QStringLiteral("new slide"), QStringLiteral("Add a new slide to a question."));
    addPlainItem(SlideToolTag::DuplicateSlideOrQuestion, QStringLiteral("copy slide"),
        QStringLiteral("Duplicate a question or slide."));
    addPlainItem(SlideToolTag::DeleteSlideOrQuestion, QStringLiteral("delete slide24"),
        QStringLiteral("Delete a question or slide."));
    m_toolbar->addSeparator();
    addPlainItem(SlideToolTag::Present, QStringLiteral("pose question"), QStringLiteral("Present activity."));
    m_toolbar->addSeparator();
    addPlainItem(SlideToolTag::Inspector, QStringLiteral("inspector"), QStringLiteral("Open the inspector panel."));
    m_toolbar->addSeparator();

    // The canvas pop-up: its button does the first item (full screen), its menu the rest.
    m_canvasPopUp = newPopUp(QStringLiteral("full screen24"));
    m_canvasPopUp->setPopupMode(QToolButton::MenuButtonPopup);
    // Has to run after the button exists, as it becomes the menu's parent, and before setMenu()
    // hands the menu to it.
    buildCanvasMenu();
    m_canvasPopUp->setMenu(m_canvasMenu);
    QObject::connect(m_canvasPopUp, &QToolButton::clicked, m_toolbar, [this] {
        if (m_canvasHandler)
            m_canvasHandler(int(CanvasControlTag::ToggleFullScreen));
    });
    m_items.insert(int(SlideToolTag::Canvas), m_toolbar->addWidget(m_canvasPopUp));
}

IntegratedToolbar::~IntegratedToolbar() = default;

// Makes a bare button; the caller still has to add it to the toolbar, give it a menu and file its
// action. The fixed size of 38 by 29 leaves 14 pixels of width beside the 24-pixel icon, where the
// menu arrow needs room.
QToolButton *IntegratedToolbar::newPopUp(const QString &imageName)
{
    auto *button = new QToolButton(m_toolbar);
    button->setIcon(ToolbarIcons::iconNamed(imageName));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(PopUpWidth, PopUpHeight);
    button->setAutoRaise(true);
    return button;
}

QAction *IntegratedToolbar::addPlainItem(SlideToolTag tag, const QString &imageName, const QString &toolTip)
{
    // The action gets no text, so Qt has nothing to derive a tool tip from and it must be set
    // explicitly.
    QAction *item = m_toolbar->addAction(ToolbarIcons::iconNamed(imageName), QString());
    item->setToolTip(toolTip);
    m_items.insert(int(tag), item);
    m_imageNames.insert(int(tag), imageName);
    QObject::connect(item, &QAction::triggered, m_toolbar, [this, tag] {
        if (m_itemHandler)
            m_itemHandler(tag);
    });
    return item;
}

// Full screen is listed here too, although the button itself already does it. Each row's tag is
// stored as the action's data, which both the handler below and canvasMenuItemWithTag() rely on.
void IntegratedToolbar::buildCanvasMenu()
{
    m_canvasMenu = new QMenu(m_canvasPopUp);
    const struct
    {
        CanvasControlTag tag;
        const char *title;
        const char *toolTip;
    } items[] = {
        { CanvasControlTag::ToggleFullScreen, "Full Screen", "Show the slide over the whole screen." },
        { CanvasControlTag::GlassMode, "Glass Mode", "Capture your desktop with the ability to annotate over it." },
        { CanvasControlTag::ResetBackground, "Reset Background", "Remove the background image and make it white." },
    };
    for (const auto &row : items) {
        QAction *item = m_canvasMenu->addAction(QString::fromLatin1(row.title));
        item->setData(int(row.tag));
        item->setToolTip(QString::fromLatin1(row.toolTip));
    }
    // Menus do not show their actions' tool tips unless told to.
    m_canvasMenu->setToolTipsVisible(true);
    QObject::connect(m_canvasMenu, &QMenu::triggered, m_toolbar, [this](QAction *item) {
        if (m_canvasHandler)
            m_canvasHandler(item->data().toInt());
    });
}

QAction *IntegratedToolbar::itemWithTag(SlideToolTag tag) const
{
    return m_items.value(int(tag));
}

// A QHash has no defined order, so the keys are sorted to give a stable result. It follows the
// tags' numeric values, not the positions on the toolbar.
QList<SlideToolTag> IntegratedToolbar::itemTags() const
{
    QList<int> tags = m_items.keys();
    std::sort(tags.begin(), tags.end());
    QList<SlideToolTag> result;
    for (const int tag : tags)
        result << SlideToolTag(tag);
    return result;
}

void IntegratedToolbar::setAllItemsEnabled(bool enabled)
{
    for (QAction *item : std::as_const(m_items))
        item->setEnabled(enabled);
}

// A tag without an item is ignored.
void IntegratedToolbar::setItemEnabled(SlideToolTag tag, bool enabled)
{
    if (QAction *item = itemWithTag(tag))
        item->setEnabled(enabled);
}

// A tag without an item counts as disabled.
bool IntegratedToolbar::isItemEnabled(SlideToolTag tag) const
{
    const QAction *item = itemWithTag(tag);
    return item && item->isEnabled();
}

// For an unknown tag nothing happens, not even the name is recorded, so m_imageNames never names a
// picture for an item that does not exist.
void IntegratedToolbar::setItemImageAndToolTip(SlideToolTag tag, const QString &imageName, const QString &toolTip)
{
    QAction *item = itemWithTag(tag);
    if (!item)
        return;
    item->setIcon(ToolbarIcons::iconNamed(imageName));
    item->setToolTip(toolTip);
    m_imageNames.insert(int(tag), imageName);
}

// Empty when no name was recorded. That includes both pop-ups at first, as only addPlainItem() and
// setItemImageAndToolTip() record names.
QString IntegratedToolbar::itemImageName(SlideToolTag tag) const
{
    return m_imageNames.value(int(tag));
}

QAction *IntegratedToolbar::canvasMenuItemWithTag(CanvasControlTag tag) const
{
    for (QAction *item : m_canvasMenu->actions()) {
        if (item->data().toInt() == int(tag))
            return item;
    }
    return nullptr;
}

// Changes the button's picture and the menu item's title together so that they agree: true gives
// "integrated view24" and "Integrated View". The button's action stays ToggleFullScreen either
// way.
void IntegratedToolbar::setCanvasPopUpScreenState(bool fullScreen)
{
    m_canvasPopUp->setIcon(
        ToolbarIcons::iconNamed(fullScreen ? QStringLiteral("integrated view24") : QStringLiteral("full screen24")));
    if (QAction *item = canvasMenuItemWithTag(CanvasControlTag::ToggleFullScreen))
        item->setText(fullScreen ? QStringLiteral("Integrated View") : QStringLiteral("Full Screen"));
}

// Replaces the earlier handler. The menu's connection reads the member when an item is chosen, so
// it needs no reconnecting.
void IntegratedToolbar::setNewQuestionHandler(std::function<void(int questionType)> handler)
{
    m_newQuestionHandler = std::move(handler);
}

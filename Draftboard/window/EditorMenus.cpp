/*
 * Builds the window's menu bar once and then keeps the state of its items current. Helpers create
 * most items, connect them to the controller and file them under their tag or command in one of
 * three hashes, where the update methods and the header's lookups find them. Enabling takes three
 * routes: updateItems() covers slide, canvas and Save items, updateUndoItems() covers Undo and
 * Redo, and the Edit menu asks the canvas editor about its other commands as it opens. The actions
 * capture the controller pointer rather than this object, so the controller has to live as long as
 * the menus can fire.
 */
#include "Draftboard/window/EditorMenus.h"

#include "Draftboard/canvas/CanvasMenus.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGUndoManager.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

// Each top-level menu is also put in m_menus, since menuTitled() searches only there. The window
// or a menu serves as context object of the connections, so they end with that object.
EditorMenus::EditorMenus(QMainWindow *window, SlideController *controller)
    : m_controller(controller)
{
    QMenuBar *bar = window->menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    m_menus << file;
    QAction *newQuestion
        = addSlideItem(file, SlideToolTag::NewQuestion, QStringLiteral("New Question"), QKeySequence::New);
    // The items of this submenu are not filed in m_slideItems, so updateItems() never touches them
    // directly.
    QMenu *ofType = file->addMenu(QStringLiteral("New Question of Type"));
    for (const int type : TGQuestionTypeDefines::questionTypes()) {
        QAction *item = ofType->addAction(TGQuestionTypeDefines::titleForQuestionType(type));
        QObject::connect(
            item, &QAction::triggered, window, [controller, type] { controller->performNewQuestionAction(type); });
    }
    // Disabling New Question disables the whole submenu with it, which is how the type items
    // follow the rule of the NewQuestion tag.
    QObject::connect(newQuestion, &QAction::enabledChanged, ofType, &QMenu::setEnabled);
    file->addSeparator();
    m_save = file->addAction(QStringLiteral("Save"), window, [controller] { controller->save(); });
    m_save->setShortcut(QKeySequence::Save);
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("Quit ") + AppController::applicationName(), window,
        [] { AppController::requestTermination(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // On macOS, the role moves the item into the application menu, whatever its title says.
    quit->setMenuRole(QAction::QuitRole);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    m_menus << edit;
    // The editor is asked for on each trigger, not once while the menu is built, so the command
    // reaches the editor the controller has at that moment.
    m_undo = edit->addAction(
        QStringLiteral("Undo"), window, [controller] { controller->slideEditor()->undoManager().undo(); });
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = edit->addAction(
        QStringLiteral("Redo"), window, [controller] { controller->slideEditor()->undoManager().redo(); });
    m_redo->setShortcut(QKeySequence::Redo);
    edit->addSeparator();
    addEditItem(edit, QStringLiteral("Cut"), CanvasMenus::MenuCommand::Cut, QKeySequence::Cut,
        [controller] { controller->slideEditor()->cut(); });
    addEditItem(edit, QStringLiteral("Copy"), CanvasMenus::MenuCommand::Copy, QKeySequence::Copy,
        [controller] { controller->slideEditor()->copy(); });
    addEditItem(edit, QStringLiteral("Paste"), CanvasMenus::MenuCommand::Paste, QKeySequence::Paste,
        [controller] { controller->slideEditor()->paste(); });
    // No key: Delete and Backspace belong to the canvas and to the text being typed.
    addEditItem(edit, QStringLiteral("Delete"), CanvasMenus::MenuCommand::Delete, QKeySequence(),
        [controller] { controller->slideEditor()->deleteSelectedScreenObjects(); });
    // The edit commands are enabled by the canvas editor whenever the menu opens.
    QObject::connect(edit, &QMenu::aboutToShow, edit, [controller, edit] {
        // Items whose command reads as Other are left as they are, which keeps updateUndoItems()
        // in charge of Undo and Redo.
        for (QAction *item : edit->actions()) {
            if (CanvasMenus::menuCommand(item) != CanvasMenus::MenuCommand::Other)
                item->setEnabled(controller->slideEditor()->validateMenuItem(item));
        }
    });

    QMenu *slide = bar->addMenu(QStringLiteral("&Slide"));
    m_menus << slide;
    addSlideItem(
        slide, SlideToolTag::NewSlide, QStringLiteral("New Slide"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    addSlideItem(
        slide, SlideToolTag::DuplicateSlideOrQuestion, QStringLiteral("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D));
    addSlideItem(slide, SlideToolTag::DeleteSlideOrQuestion, QStringLiteral("Delete Slide"), QKeySequence());
    slide->addSeparator();
    addSlideItem(
        slide, SlideToolTag::Present, QStringLiteral("Present Activity"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    addSlideItem(slide, SlideToolTag::Inspector, QStringLiteral("Inspector"), QKeySequence(Qt::CTRL | Qt::Key_I));

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    m_menus << view;
    addCanvasItem(view, CanvasControlTag::ToggleFullScreen, QStringLiteral("Full Screen"), QKeySequence(Qt::Key_F11));
    addCanvasItem(view, CanvasControlTag::GlassMode, QStringLiteral("Glass Mode"), QKeySequence());
    view->addSeparator();
    addCanvasItem(view, CanvasControlTag::ResetBackground, QStringLiteral("Reset Background"), QKeySequence());

    QMenu *format = bar->addMenu(QStringLiteral("F&ormat"));
    m_menus << format;
    QAction *colors = format->addAction(
        QStringLiteral("Show Colors"), window, [controller] { controller->slideEditor()->showColorPanel(); });
    colors->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    format->addAction(
        QStringLiteral("Show Movies"), window, [controller] { controller->slideEditor()->showMovieControls(); });
    format->addAction(QStringLiteral("Show Background"), window,
        [controller] { controller->slideEditor()->showBackgroundControls(); });

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    m_menus << help;
    QAction *about = help->addAction(QStringLiteral("About ") + AppController::applicationName(), window,
        [controller] { controller->showAboutDialog(); });
    about->setMenuRole(QAction::AboutRole);
}

EditorMenus::~EditorMenus() = default;

// New Question has its own controller method; every other tag goes through
// performToolbarItemAction(). The item is filed under the tag's integer value, so a second item
// with the same tag would replace the first in the hash and no longer be updated. An empty
// shortcut leaves the item without a key.
QAction *EditorMenus::addSlideItem(QMenu *menu, SlideToolTag tag, const QString &title, const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(title);
    item->setShortcut(shortcut);
    SlideController *controller = m_controller;
    if (tag == SlideToolTag::NewQuestion)
        QObject::connect(item, &QAction::triggered, menu, [controller] { controller->addNewQuestion(); });
    else
        QObject::connect(
            item, &QAction::triggered, menu, [controller, tag] { controller->performToolbarItemAction(tag); });
    m_slideItems.insert(int(tag), item);
    return item;
}

QAction *EditorMenus::addEditItem(QMenu *menu, const QString &title, CanvasMenus::MenuCommand command,
    const QKeySequence &shortcut, const std::function<void()> &action)
{
    QAction *item = menu->addAction(title);
    item->setShortcut(shortcut);
    // The command has to be stored on the action, because the handler that runs when the Edit menu
    // opens recognises the items to validate by it.
    CanvasMenus::setMenuCommand(item, command);
    QObject::connect(item, &QAction::triggered, menu, action);
    m_editItems.insert(int(command), item);
    return item;
}

// Full screen, glass mode and background reset share one controller entry point, which takes the
// tag as a plain int. Filing the item in m_canvasItems puts it under the stricter rule of
// updateItems(), which also asks for a client slide.
QAction *EditorMenus::addCanvasItem(
    QMenu *menu, CanvasControlTag tag, const QString &title, const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(title);
    item->setShortcut(shortcut);
    SlideController *controller = m_controller;
    QObject::connect(
        item, &QAction::triggered, menu, [controller, tag] { controller->performCanvasControlAction(int(tag)); });
    m_canvasItems.insert(int(tag), item);
    return item;
}

// Finds a top-level menu by its visible title: "F&ormat" is stored with its mnemonic mark and
// matches "Format". The comparison is case-sensitive, submenus are not searched, and an unknown
// title gives nullptr.
QMenu *EditorMenus::menuTitled(const QString &title) const
{
    for (QMenu *menu : m_menus) {
        // remove() changes the string in place, so it works on a copy and the menu keeps its
        // mnemonic.
        if (QString(menu->title()).remove(QLatin1Char('&')) == title)
            return menu;
    }
    return nullptr;
}

// Has to be called again whenever the controller's answers or either argument change, as nothing
// here observes them. The hash keys are tags cast to int and are cast back to ask the controller.
void EditorMenus::updateItems(bool hasActivity, bool hasClientSlide)
{
    for (auto it = m_slideItems.cbegin(); it != m_slideItems.cend(); ++it)
        it.value()->setEnabled(m_controller->isToolbarItemEnabled(SlideToolTag(it.key())));
    // The canvas menu needs a slide to act on; the toolbar's canvas pop-up follows the same rule.
    const bool canvasEnabled = m_controller->isToolbarItemEnabled(SlideToolTag::Canvas);
    // Both conditions must hold: with the Canvas tag enabled but no client slide, Full Screen,
    // Glass Mode and Reset Background are all disabled.
    for (QAction *item : std::as_const(m_canvasItems))
        item->setEnabled(canvasEnabled && hasClientSlide);
    m_save->setEnabled(hasActivity);
}

// Titles and enabled states are both read from the manager passed in, so a call is needed after
// each change to its stacks. Only the text changes; the shortcuts set in the constructor stay.
void EditorMenus::updateUndoItems(const TGUndoManager &undoManager)
{
    m_undo->setText(undoManager.undoMenuItemTitle());
    m_undo->setEnabled(undoManager.canUndo());
    m_redo->setText(undoManager.redoMenuItemTitle());
    m_redo->setEnabled(undoManager.canRedo());
}

// Renames the item after what it will do next: true gives "Integrated View", false "Full Screen".
// Its tag, key and action stay the same, so one command serves both directions.
void EditorMenus::setFullScreen(bool fullScreen)
{
    if (QAction *item = itemForCanvasControl(CanvasControlTag::ToggleFullScreen))
        item->setText(fullScreen ? QStringLiteral("Integrated View") : QStringLiteral("Full Screen"));
}

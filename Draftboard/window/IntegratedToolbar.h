#pragma once

#include "Draftboard/window/SlideToolTags.h"

#include <QHash>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

// The "integrated toolbar" of the main window: the slide items by their tags (new question with
// its question-type pop-up, new slide, duplicate, delete, present, inspector and the canvas
// pop-up), icon only at the small size. Items carry no label, only their picture and tool tip.
// Every item reports to the handlers the controller sets; the controller decides what is
// enabled.
class IntegratedToolbar
{
public:
    static constexpr int PopUpWidth = 38;
    static constexpr int PopUpHeight = 29;

    explicit IntegratedToolbar(QMainWindow *window);
    ~IntegratedToolbar();
    IntegratedToolbar(const IntegratedToolbar &) = delete;
    IntegratedToolbar &operator=(const IntegratedToolbar &) = delete;

    QString identifier() const { return QStringLiteral("integrated toolbar"); }
    QToolBar *toolbar() const { return m_toolbar; }

    // A plain item's action, or for a pop-up item the action that holds its button.
    QAction *itemWithTag(SlideToolTag tag) const;
    QList<SlideToolTag> itemTags() const;
    void setAllItemsEnabled(bool enabled);
    void setItemEnabled(SlideToolTag tag, bool enabled);
    bool isItemEnabled(SlideToolTag tag) const;
    // The picture by its name (ToolbarIcons) and the tool tip.
    void setItemImageAndToolTip(SlideToolTag tag, const QString &imageName, const QString &toolTip);
    QString itemImageName(SlideToolTag tag) const;

    QToolButton *addQuestionPopUp() const { return m_addQuestionPopUp; }
    QToolButton *canvasPopUp() const { return m_canvasPopUp; }
    QMenu *canvasMenu() const { return m_canvasMenu; }
    // The canvas menu's item with the tag; nullptr when it has none.
    QAction *canvasMenuItemWithTag(CanvasControlTag tag) const;
    // The canvas pop-up shows what its button does: full screen from the window, back to it
    // from full screen.
    void setCanvasPopUpScreenState(bool fullScreen);

    // Where the items report.
    void setItemHandler(std::function<void(SlideToolTag)> handler) { m_itemHandler = std::move(handler); }
    void setNewQuestionHandler(std::function<void(int questionType)> handler);
    void setAddQuestionButtonHandler(std::function<void()> handler) { m_addQuestionHandler = std::move(handler); }
    void setCanvasControlHandler(std::function<void(int tag)> handler) { m_canvasHandler = std::move(handler); }

private:
    QAction *addPlainItem(SlideToolTag tag, const QString &imageName, const QString &toolTip);
    QToolButton *newPopUp(const QString &imageName);
    void buildCanvasMenu();

    QToolBar *m_toolbar = nullptr;
    QToolButton *m_addQuestionPopUp = nullptr;
    QToolButton *m_canvasPopUp = nullptr;
    QMenu *m_questionTypeMenu = nullptr;
    QMenu *m_canvasMenu = nullptr;
    QHash<int, QAction *> m_items;
    QHash<int, QString> m_imageNames;
    std::function<void(SlideToolTag)> m_itemHandler;
    std::function<void(int)> m_newQuestionHandler;
    std::function<void()> m_addQuestionHandler;
    std::function<void(int)> m_canvasHandler;
};

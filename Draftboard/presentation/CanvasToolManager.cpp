#include "Draftboard/presentation/CanvasToolManager.h"

#include "Draftboard/tools/DraftboardImages.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QMenu>
#include <QRect>

namespace {

constexpr int kCanvasButtonSize = 24;

QAction *addImageItem(QMenu &menu, const QString &imageName, int tag, const QString &toolTip)
{
    QAction *item = menu.addAction(DraftboardImages::imageNamed(imageName), QString());
    Widgetry::setTag(item, tag);
    item->setToolTip(toolTip);
    return item;
}

} // namespace

CanvasToolManager &CanvasToolManager::sharedInstance()
{
    static CanvasToolManager manager;
    return manager;
}

TGPopUpButton *CanvasToolManager::createAndAddCanvasControlForScreenState(int screenState)
{
    m_canvasScreenState = screenState;
    auto *control = new TGPopUpButton(QRect(0, 0, 38, 29), kCanvasButtonSize);
    control->setImage(DraftboardImages::imageNamed(
        screenState != 0 ? QStringLiteral("integrated view24") : QStringLiteral("full screen24")));
    control->setMenu(newCanvasMenu());
    m_canvasControls.append(control);
    return control;
}

void CanvasToolManager::removeCanvasControl(TGPopUpButton *canvasControl)
{
    m_canvasControls.removeAll(QPointer<TGPopUpButton>(canvasControl));
    m_canvasControls.removeAll(QPointer<TGPopUpButton>());
}

QList<TGPopUpButton *> CanvasToolManager::canvasControls() const
{
    QList<TGPopUpButton *> controls;
    for (const QPointer<TGPopUpButton> &control : m_canvasControls) {
        if (control)
            controls.append(control);
    }
    return controls;
}

std::unique_ptr<QMenu> CanvasToolManager::newCanvasMenu() const
{
    auto menu = std::make_unique<QMenu>();
    menu->setToolTipsVisible(true);
    Widgetry::setTag(menu->addAction(QStringLiteral("Customize Style List...")), 1);
    Widgetry::setTag(menu->addSeparator(), 0);
    const bool fullScreen = m_canvasScreenState != 0;
    addImageItem(*menu, fullScreen ? QStringLiteral("integrated view64") : QStringLiteral("full screen128"), 0,
        fullScreen ? QStringLiteral("Exit full screen.") : QStringLiteral("Enter full screen."));
    addImageItem(*menu, QStringLiteral("glass view128"), 2,
        QStringLiteral("Capture your desktop with the ability to annotate over it."));
    addImageItem(*menu, QStringLiteral("wipe128"), 3,
        QStringLiteral("Remove the background screen capture, while retaining screen objects and annotations."));
    return menu;
}

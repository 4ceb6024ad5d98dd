/*
 * Lets a dynamic object be configured and makes each new configuration an undoable edit.
 * configureTDO opens a sheet filled with the object's data; when the sheet ends as saved, the data
 * goes by object ID through changeTDOWithIDData to the undo entry.
 * updateConfigurationOnPlayingTDOs covers the other source, a configuration altered inside a
 * playing movie. While m_tdoConfigDialog is set, a sheet is open and a second one is refused.
 */
#include "Draftboard/media/DynamicObjectConfiguration.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/SlideController.h"
#include "Slidework/media/TGDynamicFlashObject.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The object's configuration set both where it is kept and in the playing movie.
void configure(TGScreenObject &object, const QString &data)
{
    // The cast is unchecked, so the ID behind an edit must belong to a dynamic Flash object; both
    // places that make such edits take it from one. play() precedes setData, which is meant for
    // the playing movie.
    auto &dynamicObject = static_cast<TGDynamicFlashObject &>(object);
    dynamicObject.play();
    dynamicObject.setConfigurationData(data);
    dynamicObject.setData(data);
    dynamicObject.startAnimation();
}

} // namespace

DynamicObjectConfiguration::DynamicObjectConfiguration(SlideEditor &editor)
    : m_editor(editor)
{
}

DynamicObjectConfiguration::~DynamicObjectConfiguration() = default;

TGDynamicFlashObject *DynamicObjectConfiguration::selectedTDO() const
{
    TGSlide *slide = m_editor.clientSlide();
    const QList<TGScreenObject *> selected = slide ? slide->selectedObjects() : QList<TGScreenObject *>();
    // Just the first selected object counts: with a text first and a dynamic object second, the
    // result is null.
    return selected.isEmpty() ? nullptr : dynamic_cast<TGDynamicFlashObject *>(selected.first());
}

void DynamicObjectConfiguration::configureTDO()
{
    TGDynamicFlashObject *object = selectedTDO();
    // A second request is dropped while a sheet is open, because assigning a new dialog would
    // destroy the one in use.
    if (!object || m_tdoConfigDialog)
        return;
    const QUrl configURL = object->configURL();
    if (configURL.isEmpty())
        return;
    m_tdoConfigDialog = std::make_unique<TGTDOConfigurationDialog>(configURL);
    // Delegate and data are in place before the sheet appears, so it opens with the current
    // configuration and has someone to report to.
    m_tdoConfigDialog->setDelegate(this);
    m_tdoConfigDialog->setConfigurationData(object->configurationData());
    SlideController *controller = SlideController::existingInstance();
    TGSlideLayerController *layers = controller ? controller->slideLayerController() : nullptr;
    QWidget *view = layers ? layers->contentView() : nullptr;
    m_tdoConfigDialog->showTDOConfigurationDialogAsSheetInWindow(view ? view->window() : nullptr);
}

void DynamicObjectConfiguration::tdoConfigDidEndReturnCodeContextInfo(
    QWidget *, TGTDOConfigurationDialog::ReturnCode returnCode, void *)
{
    if (returnCode == TGTDOConfigurationDialog::SavedReturnCode && m_tdoConfigDialog) {
        if (TGDynamicFlashObject *object = selectedTDO()) {
            changeTDOWithIDData(object->screenObjectID(), m_tdoConfigDialog->configurationData());
            if (SlideController *controller = SlideController::existingInstance())
                controller->setSlideHasBeenModified(true);
        }
    }
    // Released after this call returns: the sheet's own call is still on the stack.
    if (TGTDOConfigurationDialog *closing = m_tdoConfigDialog.release())
        QTimer::singleShot(0, QCoreApplication::instance(), [closing] {
            // release() has already emptied the member, so a new sheet can open before this one is
            // deleted, and the handler is now its sole owner. With the application as context, the
            // deletion does not depend on the DynamicObjectConfiguration still existing.
            closing->cleanUp();
            delete closing;
        });
}

void DynamicObjectConfiguration::changeTDOWithIDData(quint64 screenObjectID, const QString &data)
{
    TGSlide *slide = m_editor.clientSlide();
    // A missing slide, an unknown ID and an object of another class all end as null here, and no
    // undo entry is made.
    auto *object = slide ? dynamic_cast<TGDynamicFlashObject *>(slide->objectForID(screenObjectID)) : nullptr;
    if (!object)
        return;
    // The old configuration is read now, because the edit overwrites it and undo needs it.
    addTDOUndoEntryPreviousConfig(screenObjectID, object->configurationData(), data);
}

void DynamicObjectConfiguration::addTDOUndoEntryPreviousConfig(
    quint64 screenObjectID, const QString &previousConfig, const QString &config)
{
    // The first function makes the change and the second takes it back. Both hold their strings by
    // value and are handed the object when they run, so the entry keeps no pointer to it.
    m_editor.changeScreenObject(
        screenObjectID, QStringLiteral("Configure TDO"),
        [config](TGScreenObject &object) { configure(object, config); },
        [previousConfig](TGScreenObject &object) { configure(object, previousConfig); });
    if (SlideController *controller = SlideController::existingInstance())
        controller->recordActivityAndCommitIfNeeded(
            SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::OnlyIfModified);
}

void DynamicObjectConfiguration::updateConfigurationOnPlayingTDOs()
{
    TGSlide *slide = m_editor.clientSlide();
    if (!slide)
        return;
    constexpr bool onlyIfSelected = false;
    for (TGDynamicFlashObject *object :
        slide->objectsThatAreKindOfClassOnlyIfSelected<TGDynamicFlashObject>(onlyIfSelected)) {
        // An idle object has no movie to hand a configuration back, and the double-click action
        // below is meant to stop one that plays.
        if (!object->isActive())
            continue;
        // Copied before the movie stops, since stopping replaces the stored configuration. Without
        // it there would be nothing to compare with or to return to.
        const QString previous = object->configurationData();
        // Stops the movie, which hands its configuration back.
        object->performDoubleClickAction();
        const QString now = object->configurationData();
        // An unchanged configuration leaves no undo entry and does not mark the slide modified.
        if (now == previous)
            continue;
        // The object holds the new configuration already; the entry takes it back.
        const quint64 screenObjectID = object->screenObjectID();
        // The forward step just stores the data, so the movie that was stopped above is not
        // started again. Undo goes through configure, which also plays the object.
        m_editor.changeScreenObject(
            screenObjectID, QStringLiteral("Configure TDO"),
            [now](TGScreenObject &changed) { static_cast<TGDynamicFlashObject &>(changed).setConfigurationData(now); },
            [previous](TGScreenObject &changed) { configure(changed, previous); });
        if (SlideController *controller = SlideController::existingInstance())
            controller->setSlideHasBeenModified(true);
    }
}

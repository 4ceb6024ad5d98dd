#pragma once

#include "Platform/TGNotificationCenter.h"

#include <QList>
#include <QObject>

#include <memory>

class LocalQuestion;
class QAction;
class QMainWindow;
class QTreeWidget;
class QTreeWidgetItem;
class SlideEditor;
class TGActivity;

// The main window's controller in its first form: the integrated window with the activity's
// questions and slides as a list, the File menu, the slide-modified flag and the save prompt. The
// slide canvas, layers, toolbar, thumbnail trees, full screen and glass mode come later; the
// operations the document already needs are here under their final names.
class SlideController : public QObject
{
    Q_OBJECT

public:
    // Whether a save prompt or a recording happens only when the activity has edits.
    enum class ModifiedCheck { Always, OnlyIfModified };
    // What recording the activity does: write the working copy, or also commit it to the library.
    enum class RecordMode { RecordOnly, RecordAndCommit };

    // Made on first use.
    static SlideController *sharedInstance();
    static bool hasSharedInstance();
    // Closes the window and forgets the controller (tests, shut-down).
    static void releaseSharedInstance();

    ~SlideController() override;

    QMainWindow *integratedWindow() const;
    SlideEditor *slideEditor() const { return m_slideEditor.get(); }
    TGActivity *clientActivity() const;
    LocalQuestion *questionInFocus() const;

    // The activity has edits not yet committed; the window's title shows it.
    bool slideHasBeenModified() const { return m_slideHasBeenModified; }
    // Ignored while canSetModified is false.
    void setSlideHasBeenModified(bool modified);
    bool canSetModified() const { return m_canSetModified; }
    void setCanSetModified(bool canSetModified) { m_canSetModified = canSetModified; }

    // YES shows the integrated window, NO takes it off the screen (full screen).
    void setLayersToIngratedView(bool integrated);
    bool isFullScreen() const;
    bool isInGlassMode() const { return m_isInGlassMode; }
    void enterGlassModeWithScreenCapture(bool capture);

    // Records the activity and commits it.
    void save();
    // Asks to save (when there are edits, with OnlyIfModified). False: the user cancelled.
    bool promptToSaveIfNeeded(ModifiedCheck check);
    void recordActivityAndCommitIfNeeded(RecordMode mode, ModifiedCheck check);
    void updateToolbarItems();

private:
    SlideController();

    void observe(const QString &name, void (SlideController::*handler)(const TGNotification &));
    void markModified(const TGNotification &);
    void refreshWindow(const TGNotification &);
    void rebuildQuestionList();
    void questionItemActivated(QTreeWidgetItem *item);
    void storeSlideHasBeenModified(bool modified);

    std::unique_ptr<SlideEditor> m_slideEditor;
    std::unique_ptr<QMainWindow> m_integratedWindow;
    QTreeWidget *m_questionList = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_newQuestionAction = nullptr;
    QList<TGNotificationCenter::Token> m_observerTokens;
    bool m_isInGlassMode = false;
    bool m_slideHasBeenModified = false;
    bool m_canSetModified = true;
    bool m_rebuilding = false;
};

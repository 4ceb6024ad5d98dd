#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Undo in the inverse-operation model: an edit registers the operation that takes it back, under
// an action name. Undoing runs the inverses of the top step; whatever they register meanwhile
// becomes the step that redoes it. Redoing runs that step, and what it registers goes back onto
// the undo stack. A registration outside undo and redo is a new edit and empties the redo stack.
//
// Each registration outside a group is its own step; beginUndoGrouping/endUndoGrouping make
// several registrations one step. A step's inverses run last registered first.
//
// Inverses should name the objects they act on by ID, not by pointer, so that an entry cannot
// outlive what it refers to.
class TGUndoManager : public QObject
{
    Q_OBJECT

public:
    explicit TGUndoManager(QObject *parent = nullptr);
    ~TGUndoManager() override;

    // A null action name leaves the step's name as it is: while undoing or redoing, that is the
    // name of the step being undone or redone.
    void registerUndo(std::function<void()> inverse);
    void registerUndoWithActionName(std::function<void()> inverse, const QString &actionName);
    // Names the step being built (an open group, or the step registered while undoing or
    // redoing); otherwise the last registered step.
    void setActionName(const QString &actionName);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;

    bool canUndo() const;
    bool canRedo() const;
    // Undoing closes a group left open at the first level; with deeper groups open, or while
    // already undoing or redoing, undo and redo do nothing.
    void undo();
    void redo();
    bool isUndoing() const;
    bool isRedoing() const;

    QString undoActionName() const;
    QString redoActionName() const;
    QString undoMenuItemTitle() const; // "Undo <name>", or "Undo" for a step without a name
    QString redoMenuItemTitle() const; // "Redo <name>", or "Redo"

    void removeAllActions();

    // 0 (the default) keeps every step; otherwise the oldest steps are dropped beyond the limit.
    int levelsOfUndo() const;
    void setLevelsOfUndo(int levels);

Q_SIGNALS:
    // The stacks, their names or the undo/redo availability may have changed.
    void changed();

private:
    enum class Mode { Normal, Undoing, Redoing };

    struct Step
    {
        QString actionName;
        std::vector<std::function<void()>> inverses;
    };

    void pushStep(std::vector<Step> &stack, Step step);
    void trim(std::vector<Step> &stack);
    void runStep(Step step, Mode mode);

    std::vector<Step> m_undoStack;
    std::vector<Step> m_redoStack;
    std::optional<Step> m_building; // an open group, or the step recorded while undoing or redoing
    Mode m_mode = Mode::Normal;
    int m_groupingLevel = 0;
    int m_levelsOfUndo = 0;
};

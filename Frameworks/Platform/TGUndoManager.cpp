/*
 * Keeps an undo and a redo stack of steps, each step a list of inverse functions, and refills one
 * stack by running a step of the other and recording what it registers. While m_building is set,
 * registrations collect there: in normal mode it is an open group, during undo or redo it is the
 * step meant for the opposite stack. The mode therefore decides both who opens and closes
 * m_building and whether a registration is a new edit. Group calls must be balanced, and a group
 * becomes a step when its outermost end call arrives.
 */
#include "Platform/TGUndoManager.h"

#include "Platform/TGPlatformLog.h"

namespace {

QString menuItemTitle(const QString &verb, const QString &actionName)
{
    return actionName.isEmpty() ? verb : verb + QLatin1Char(' ') + actionName;
}

} // namespace

TGUndoManager::TGUndoManager(QObject *parent)
    : QObject(parent)
{
}

TGUndoManager::~TGUndoManager() = default;

void TGUndoManager::registerUndo(std::function<void()> inverse)
{
    registerUndoWithActionName(std::move(inverse), QString());
}

void TGUndoManager::registerUndoWithActionName(std::function<void()> inverse, const QString &actionName)
{
    if (!inverse) {
        qCWarning(lcPlatform) << "TGUndoManager: empty inverse not registered";
        return;
    }
    // Registrations made by a running inverse must leave the redo stack alone: with three steps to
    // redo, redoing the first would otherwise discard the other two.
    const bool newEdit = m_mode == Mode::Normal;
    if (newEdit)
        m_redoStack.clear();

    if (m_building) {
        m_building->inverses.push_back(std::move(inverse));
        // Tests for null, not for empty, so an empty but non-null name does replace the current
        // one.
        if (!actionName.isNull())
            m_building->actionName = actionName;
        if (newEdit)
            Q_EMIT changed(); // the redo stack may just have emptied
        return;
    }

    Step step;
    step.actionName = actionName;
    step.inverses.push_back(std::move(inverse));
    pushStep(m_undoStack, std::move(step));
    Q_EMIT changed();
}

void TGUndoManager::setActionName(const QString &actionName)
{
    if (m_building) {
        m_building->actionName = actionName;
        return;
    }
    if (m_undoStack.empty())
        return;
    m_undoStack.back().actionName = actionName;
    Q_EMIT changed();
}

void TGUndoManager::beginUndoGrouping()
{
    // During undo or redo m_building already holds the step being recorded, and a fresh one would
    // lose it; there the calls only count levels.
    if (m_groupingLevel == 0 && m_mode == Mode::Normal)
        m_building = Step {};
    ++m_groupingLevel;
}

void TGUndoManager::endUndoGrouping()
{
    if (m_groupingLevel == 0) {
        qCWarning(lcPlatform) << "TGUndoManager: endUndoGrouping without an open group";
        return;
    }
    --m_groupingLevel;
    // An inner end only lowers the level, and a group inside a running inverse is part of the step
    // that runStep itself completes.
    if (m_groupingLevel > 0 || m_mode != Mode::Normal)
        return;
    // The group is closed before the signal goes out, so a slot connected to it sees the finished
    // step and no open group.
    Step step = std::move(*m_building);
    m_building.reset();
    // A group in which nothing was registered is no step at all.
    if (step.inverses.empty())
        return;
    pushStep(m_undoStack, std::move(step));
    Q_EMIT changed();
}

int TGUndoManager::groupingLevel() const
{
    return m_groupingLevel;
}

bool TGUndoManager::canUndo() const
{
    if (!m_undoStack.empty())
        return true;
    // undo() would close this group and undo it.
    return m_mode == Mode::Normal && m_groupingLevel == 1 && m_building && !m_building->inverses.empty();
}

bool TGUndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void TGUndoManager::undo()
{
    if (m_mode != Mode::Normal) {
        qCWarning(lcPlatform) << "TGUndoManager: undo requested while undoing or redoing; ignored";
        return;
    }
    // A group with registrations becomes the top step and is the one undone below. An empty group
    // adds nothing, so the step before it is undone instead.
    if (m_groupingLevel == 1)
        endUndoGrouping();
    if (m_groupingLevel > 0) {
        qCWarning(lcPlatform) << "TGUndoManager: undo requested inside nested undo groups; ignored";
        return;
    }
    if (m_undoStack.empty())
        return;
    // Moved out and popped before it runs, so that an inverse which clears the stacks cannot
    // destroy the functions being executed.
    Step step = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    runStep(std::move(step), Mode::Undoing);
}

void TGUndoManager::redo()
{
    if (m_mode != Mode::Normal || m_groupingLevel > 0) {
        qCWarning(lcPlatform) << "TGUndoManager: redo requested while undoing, redoing or grouping; ignored";
        return;
    }
    if (m_redoStack.empty())
        return;
    Step step = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    runStep(std::move(step), Mode::Redoing);
}

void TGUndoManager::runStep(Step step, Mode mode)
{
    m_mode = mode;
    // Starting with the old name lets the opposite step keep it, unless an inverse sets another.
    m_building = Step { step.actionName, {} };
    // If edits A and B registered a and b, this runs b, then a, passing back through the state
    // between them. What they register is recorded in that order, so the opposite run again starts
    // from the right end.
    for (auto it = step.inverses.rbegin(); it != step.inverses.rend(); ++it)
        (*it)();
    // A level left above zero would make later undo calls refuse and keep the next begin from
    // opening a group.
    if (m_groupingLevel != 0) {
        qCWarning(lcPlatform) << "TGUndoManager: an undo action left" << m_groupingLevel << "group(s) open";
        m_groupingLevel = 0;
    }
    Step recorded = std::move(*m_building);
    m_building.reset();
    m_mode = Mode::Normal;
    // Inverses that registered nothing leave no opposite step, so that undo cannot be redone.
    if (!recorded.inverses.empty())
        pushStep(mode == Mode::Undoing ? m_redoStack : m_undoStack, std::move(recorded));
    Q_EMIT changed();
}

bool TGUndoManager::isUndoing() const
{
    return m_mode == Mode::Undoing;
}
bool TGUndoManager::isRedoing() const
{
    return m_mode == Mode::Redoing;
}

QString TGUndoManager::undoActionName() const
{
    if (!m_undoStack.empty())
        return m_undoStack.back().actionName;
    // With the undo stack empty, this holds only for an open group that has registrations, so
    // m_building has a value here.
    if (canUndo())
        return m_building->actionName;
    return {};
}

QString TGUndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().actionName;
}

QString TGUndoManager::undoMenuItemTitle() const
{
    return menuItemTitle(QStringLiteral("Undo"), undoActionName());
}

QString TGUndoManager::redoMenuItemTitle() const
{
    return menuItemTitle(QStringLiteral("Redo"), redoActionName());
}

void TGUndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    // An open group's registrations so far go too; the group itself stays open for its end call.
    if (m_building && m_mode == Mode::Normal)
        m_building->inverses.clear();
    Q_EMIT changed();
}

int TGUndoManager::levelsOfUndo() const
{
    return m_levelsOfUndo;
}

void TGUndoManager::setLevelsOfUndo(int levels)
{
    // A negative limit becomes 0, which means no limit. A lower limit takes effect at once on both
    // stacks.
    m_levelsOfUndo = qMax(0, levels);
    trim(m_undoStack);
    trim(m_redoStack);
    Q_EMIT changed();
}

void TGUndoManager::pushStep(std::vector<Step> &stack, Step step)
{
    stack.push_back(std::move(step));
    trim(stack);
}

void TGUndoManager::trim(std::vector<Step> &stack)
{
    // The newest step is at the back, so the surplus is cut from the front: with 5 steps and a
    // limit of 3, the first 2 go.
    if (m_levelsOfUndo > 0 && stack.size() > static_cast<size_t>(m_levelsOfUndo))
        stack.erase(stack.begin(), stack.end() - m_levelsOfUndo);
}

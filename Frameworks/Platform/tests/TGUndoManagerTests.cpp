/*
 * Exercises undo and redo as stacks of registered inverse functions. An edit registers the
 * function that reverses it; when undo runs that function, whatever it registers in turn becomes
 * the redo step, and the same happens in the other direction. A small document, Board, supplies
 * such edits, and its state string lets the tests compare contents after each move. Other tests
 * register bare functions to look at grouping, step names, the levels limit and calls made at the
 * wrong time.
 */
#include "Platform/TGUndoManager.h"
#include "Testkit/TGTestSupport.h"

#include <QMap>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A tiny document whose edits register their inverses the way the editors do: by item ID, with
// the deletion's inverse re-creating the item and the re-creation's inverse deleting it again.
class Board
{
public:
    explicit Board(TGUndoManager &undo)
        : m_undo(undo)
    {
    }

    // The inverse of a deletion calls this without an action name, and the empty name leaves the
    // name of the running step alone.
    void addItem(quint64 id, const QString &text, const QString &actionName = {})
    {
        m_items.insert(id, text);
        m_undo.registerUndoWithActionName([this, id] { deleteItem(id); }, actionName);
    }

    void deleteItem(quint64 id)
    {
        // The text is taken out before registering, since the inverse needs its own copy once the
        // item is gone.
        const QString text = m_items.take(id);
        m_undo.registerUndo([this, id, text] { addItem(id, text); }); // no name: keeps the step's
    }

    void setText(quint64 id, const QString &text)
    {
        // An unknown ID gives an empty text here, and undoing would then leave an item with empty
        // text, not remove it.
        const QString previous = m_items.value(id);
        m_items.insert(id, text);
        // The inverse is the same method with the old text, so undoing registers the way forward
        // again, and always under the name "Text".
        m_undo.registerUndoWithActionName([this, id, previous] { setText(id, previous); }, QStringLiteral("Text"));
    }

    // QMap iterates in key order, so the string does not depend on the order of the edits: items 2
    // and 1 give "1=a;2=b". An empty board gives an empty string.
    QString state() const
    {
        QStringList parts;
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            parts << QString::number(it.key()) + QLatin1Char('=') + it.value();
        return parts.join(QLatin1Char(';'));
    }

private:
    TGUndoManager &m_undo;
    QMap<quint64, QString> m_items;
};

} // namespace

TEST(TGUndoManager, UndoAndRedoWalkBackAndForthThroughEveryState)
{
    TGUndoManager undo;
    Board board(undo);
    // states[i] is the board after i edits: "", "1=a", "1=b", "1=b;2=c". Edit i is named names[i -
    // 1].
    QStringList states { board.state() };
    board.addItem(1, QStringLiteral("a"), QStringLiteral("Add Object"));
    states << board.state();
    board.setText(1, QStringLiteral("b"));
    states << board.state();
    board.addItem(2, QStringLiteral("c"), QStringLiteral("Image"));
    states << board.state();
    const QStringList names { QStringLiteral("Add Object"), QStringLiteral("Text"), QStringLiteral("Image") };

    for (int i = 3; i > 0; --i) {
        ASSERT_TRUE(undo.canUndo());
        // At i = 3 the title is "Undo Image" and undoing leads from states[3] to states[2], "1=b".
        // The name then moves over to the redo title.
        EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo ") + names[i - 1]);
        undo.undo();
        EXPECT_EQ(board.state(), states[i - 1]);
        EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo ") + names[i - 1]);
    }
    EXPECT_FALSE(undo.canUndo());
    // With nothing left to undo the title falls back to the bare word.
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));

    // Redoing registers undo entries without emptying the rest of the redo stack.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        EXPECT_EQ(board.state(), states[i]);
        EXPECT_EQ(undo.undoActionName(), names[i - 1]);
    }
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo"));

    undo.undo();
    undo.undo();
    // Two steps back from states[3] is states[1], "1=a", which shows that redone steps can be
    // undone again.
    EXPECT_EQ(board.state(), states[1]);
}

TEST(TGUndoManager, NewEditEmptiesRedoAndRemoveAllActionsEmptiesBoth)
{
    TGUndoManager undo;
    Board board(undo);
    QSignalSpy changed(&undo, &TGUndoManager::changed);
    board.addItem(1, QStringLiteral("a"), QStringLiteral("Add Object"));
    board.addItem(2, QStringLiteral("b"), QStringLiteral("Add Object"));
    undo.undo();
    ASSERT_TRUE(undo.canRedo());

    // A new edit outside undo and redo drops the redo stack, as the undone "b" no longer follows
    // from the present state.
    board.setText(1, QStringLiteral("z"));
    EXPECT_FALSE(undo.canRedo());
    undo.redo(); // nothing to redo: no change
    EXPECT_EQ(board.state(), QStringLiteral("1=z"));

    undo.undo();
    // Undoing "z" leaves the first addition on the undo stack and the text change on the redo
    // stack, so both have something to lose.
    ASSERT_TRUE(undo.canUndo() && undo.canRedo());
    const qsizetype signalsBefore = changed.count();
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_GT(changed.count(), signalsBefore);
    // The five are two additions, an undo, the text change and another undo. The refused redo need
    // not signal.
    EXPECT_GE(signalsBefore, 5); // every registration, undo and redo told the menus
    undo.undo();
    // An undo on an empty stack leaves the board alone.
    EXPECT_EQ(board.state(), QStringLiteral("1=a"));
}

TEST(TGUndoManager, GroupIsOneStepUndoneInReverseOrder)
{
    TGUndoManager undo;
    QStringList log;
    // Each edit appends its name, and its inverse checks that this name is last before removing
    // it. The name is captured by value because the function runs after edit has returned.
    auto edit = [&](const QString &name) {
        log << name;
        undo.registerUndo([&log, name, &undo] {
            EXPECT_EQ(log.last(), name); // last registered, first undone
            log.removeLast();
            undo.registerUndo([&log, name] { log << name; });
        });
    };

    undo.beginUndoGrouping();
    edit(QStringLiteral("a"));
    undo.beginUndoGrouping(); // nested groups join the outer one
    edit(QStringLiteral("b"));
    undo.endUndoGrouping();
    edit(QStringLiteral("c"));
    // Set while the outer group is open, the name applies to the whole step.
    undo.setActionName(QStringLiteral("Paste"));
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Paste"));

    // The inverses run as c, b, a and register their redo functions in that order; redo runs those
    // in reverse again, which restores a, b, c.
    undo.undo();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Paste"));
    undo.redo();
    EXPECT_EQ(log, (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    EXPECT_FALSE(undo.canUndo()); // the redo registered nothing to undo it again

    // An empty group is no step; undo closes a group still open at the first level.
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());
    undo.beginUndoGrouping();
    edit(QStringLiteral("d"));
    edit(QStringLiteral("e"));
    // An open group that already holds entries counts as undoable.
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(undo.groupingLevel(), 0);
    // One undo took back both "d" and "e", so the log is as it was before the group.
    EXPECT_EQ(log, (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
}

TEST(TGUndoManager, EntriesRegisteredWhileUndoingKeepOrSetTheName)
{
    TGUndoManager undo;
    Board board(undo);
    board.addItem(1, QStringLiteral("a"), QStringLiteral("Add Object"));
    board.deleteItem(1);
    // Outside a group, the name goes to the step registered last.
    undo.setActionName(QStringLiteral("Cut")); // the deletion names no step itself
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Cut"));

    undo.undo(); // re-creation registers the deletion again without a name
    EXPECT_EQ(board.state(), QStringLiteral("1=a"));
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Cut"));
    undo.redo();
    EXPECT_EQ(board.state(), QString());
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Cut"));

    undo.undo();
    // The item is back at this point, so the text change has something to act on. It first names
    // its step "Text", which the next line replaces with "Color".
    board.setText(1, QStringLiteral("b"));
    undo.setActionName(QStringLiteral("Color"));
    undo.undo(); // the inverse names its own redo step "Text"
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Text"));
    // With the text change undone, the first addition is again the next step to undo.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Object"));
}

TEST(TGUndoManager, LevelsLimitDropsTheOldestSteps)
{
    TGUndoManager undo;
    Board board(undo);
    // With room for two steps, the third addition pushes out the first one's inverse. Two undos
    // remove items 3 and 2, and item 1 can no longer be undone.
    undo.setLevelsOfUndo(2);
    board.addItem(1, QStringLiteral("a"));
    board.addItem(2, QStringLiteral("b"));
    board.addItem(3, QStringLiteral("c"));
    undo.undo();
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(board.state(), QStringLiteral("1=a"));
    undo.redo();
    undo.redo();
    EXPECT_EQ(board.state(), QStringLiteral("1=a;2=b;3=c"));
}

TEST(TGUndoManager, MisuseIsIgnoredWithAWarning)
{
    TGUndoManager undo;
    TGLogCapture log;
    int runs = 0;
    undo.registerUndo({});
    EXPECT_FALSE(undo.canUndo());
    // Closing a group that was never opened must not take the level below zero.
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.registerUndoWithActionName(
        [&] {
            ++runs;
            EXPECT_TRUE(undo.isUndoing());
            undo.undo(); // re-entering is refused
            undo.beginUndoGrouping(); // left open: closed when the step ends
        },
        QStringLiteral("Move"));
    // Registered last, so the first undo runs this one and the second undo runs the "Move" step.
    undo.registerUndo([&] { ++runs; });
    undo.undo();
    undo.undo();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_FALSE(undo.canUndo());
    // The four are the empty function, the unmatched end, the re-entered undo and the group left
    // open.
    EXPECT_GE(log.count(QStringLiteral("TGUndoManager")), 4);
}

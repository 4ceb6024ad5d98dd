/*
 * Drives property panes and the shared inspector panel through small fakes that record their
 * calls. A pane asks its delegate for an object and shows it, and sends requests back through the
 * same delegate. The inspector in turn asks its own delegate for a pane, takes ownership of it and
 * has it filled. The inspector test relies on no panel existing when it starts, and deletes the
 * one it creates.
 */
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A pane over a plain int: fills by recording what it was shown.
class CountingProperties : public TGInspectorProperties
{
public:
    CountingProperties() { setPropertiesView(std::make_unique<QLabel>(QStringLiteral("pane"))); }
    void applyPropertiesToObject(const QVariant &object) override { applied.append(object); }
    QList<QVariant> shown;
    QList<QVariant> applied;

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override { shown.append(object); }
};

class ObjectOnly : public TGInspectorPropertiesObjectDelegate
{
public:
    // Implements just one of the three delegate interfaces, so the pane has to find out which
    // calls it may make.
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *) override { return 7; }
};

class AllCalls : public TGInspectorPropertiesObjectDelegate,
                 public TGInspectorPropertiesUpdateDelegate,
                 public TGInspectorPropertiesDialogDelegate
{
public:
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *) override { return 42; }
    void requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties) override
    {
        // Applying from inside the request lets the test see the full round trip: the pane asks,
        // and the delegate writes back through the pane.
        properties->applyPropertiesToObject(42);
        ++requests;
    }
    void inspectorPropertiesRequestsOpenDialogNamed(TGInspectorProperties *, const QString &name) override
    {
        dialogs.append(name);
    }
    int requests = 0;
    QStringList dialogs;
};

class PaneMaker : public TGInspectorDelegate
{
public:
    void updateInspector(TGInspector *inspector) override
    {
        ++asked;
        auto pane = std::make_unique<CountingProperties>();
        // The delegate is set before the pane is handed over, because the fill that follows a
        // refresh asks it for the object, 42.
        pane->setDelegate(&paneDelegate);
        // Non-owning: the pointer is good only while the inspector holds this pane, since
        // ownership moves away on the next statement.
        last = pane.get();
        inspector->setInspectorPropertiesTitle(std::move(pane), QStringLiteral("Shape"));
    }
    int asked = 0;
    CountingProperties *last = nullptr;
    AllCalls paneDelegate;
};

} // namespace

TEST(TGInspectorPropertiesTest, RecordsWhichCallsTheDelegateAnswersAndCallsOnlyThose)
{
    CountingProperties pane;
    pane.updatePropertiesWithDelegate(); // no delegate: shows none
    pane.requestToUpdateObjectWithDelegate();
    pane.showColorPanel();
    // Without a delegate the update still runs the fill once, with an invalid QVariant, so that a
    // pane can clear itself. The request and the panel call have no effect.
    ASSERT_EQ(pane.shown.size(), 1);
    EXPECT_FALSE(pane.shown[0].isValid());
    EXPECT_TRUE(pane.applied.isEmpty());

    ObjectOnly partial;
    pane.setDelegate(&partial);
    EXPECT_TRUE(pane.delegateRespondsToObjectToUpdate());
    // The partial delegate is asked for its object, but the request it doesn't implement is
    // skipped, so nothing is applied.
    EXPECT_FALSE(pane.delegateRespondsToRequestToUpdate());
    EXPECT_FALSE(pane.delegateRespondsToRequestsOpenDialog());
    pane.updatePropertiesWithDelegate();
    pane.requestToUpdateObjectWithDelegate();
    EXPECT_EQ(pane.shown.last().toInt(), 7);
    EXPECT_TRUE(pane.applied.isEmpty());

    AllCalls all;
    pane.setDelegate(&all);
    pane.requestToUpdateObjectWithDelegate();
    pane.showColorPanel();
    pane.showShadowPanel();
    pane.showLineWidthPanel();
    EXPECT_EQ(all.requests, 1);
    EXPECT_EQ(pane.applied.size(), 1);
    EXPECT_EQ(all.dialogs, QStringList({ "color", "shadow", "line width" }));

    pane.setDelegate(nullptr);
    EXPECT_FALSE(pane.delegateRespondsToObjectToUpdate());
    pane.showColorPanel();
    // The earlier delegate still holds its three names: after being replaced by null it receives
    // no further calls.
    EXPECT_EQ(all.dialogs.size(), 3);
}

TEST(TGInspectorTest, RefreshAsksTheDelegateForThePaneThenFillsIt)
{
    // The panel is one shared instance, so this expectation holds only if no earlier test left a
    // panel open.
    EXPECT_EQ(TGInspector::inspectorRef(), nullptr);
    TGInspector::refresh(); // no panel yet: nothing happens

    TGInspector *inspector = TGInspector::showInspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(TGInspector::showInspector(), inspector);
    EXPECT_EQ(TGInspector::inspectorRef(), inspector);

    PaneMaker maker;
    inspector->setDelegate(&maker);
    TGInspector::refresh();
    ASSERT_NE(maker.last, nullptr);
    EXPECT_EQ(maker.asked, 1);
    EXPECT_EQ(inspector->inspectorProperties(), maker.last);
    EXPECT_EQ(inspector->inspectorTitle(), QStringLiteral("Shape"));
    // One refresh asks for the pane once and fills it once. A second entry here would mean that
    // installing the pane already filled it.
    ASSERT_EQ(maker.last->shown.size(), 1);
    EXPECT_EQ(maker.last->shown[0].toInt(), 42);
    EXPECT_TRUE(inspector->contentView()->isAncestorOf(maker.last->propertiesView()));

    // Several or no selected objects: no pane.
    inspector->setInspectorPropertiesTitle(nullptr, QStringLiteral("ignored"));
    // Passing no pane also discards the given title, which is why "ignored" never appears.
    EXPECT_EQ(inspector->inspectorProperties(), nullptr);
    EXPECT_TRUE(inspector->inspectorTitle().isEmpty());
    TGInspector::refresh();
    // The cleared pane doesn't stop later refreshes: the delegate is asked again and supplies a
    // new one.
    EXPECT_EQ(maker.asked, 2);

    // Deleting the panel also resets the shared reference. The maker and its pane delegate are
    // still alive here, so the pane never outlives the delegate it points to.
    delete inspector;
    EXPECT_EQ(TGInspector::inspectorRef(), nullptr);
}

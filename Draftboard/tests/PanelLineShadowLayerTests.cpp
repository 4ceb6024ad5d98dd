// The line-width and shadow panels and the layer controls: what they show, what they send back,
// and that showing a value (a refresh, loading a look) never edits it.
#include "CanvasEditFixture.h"

#include "Draftboard/panels/ColorButton.h"
#include "Draftboard/panels/LineWidthController.h"
#include "Draftboard/panels/ShadowController.h"
#include "Draftboard/panels/SlideLayerUIController.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGShadow.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QWidget>

namespace {

// Serves the panels the way the canvas editor does: the first selected object's width and
// shadow are shown; a change goes to every selected object through the editor's edits.
class SelectionPanelDelegate : public LineWidthSource,
                               public LineWidthObserver,
                               public ShadowSource,
                               public ShadowObserver
{
public:
    // Keeps only a reference, so the editor has to outlive the delegate.
    explicit SelectionPanelDelegate(SlideEditor &editor)
        : m_editor(editor)
    {
    }
    // Answers 7.5 whatever is selected. It differs from the panel's starting width of 1, so a
    // refresh has something visible to show.
    float lineWidthForLineWidthController(const LineWidthController &) override { return 7.5f; }
    void lineWidthDidChange(float lineWidth) override
    {
        // Counts reports from the panel, not changed objects: one report over three selected
        // objects adds 1, and a report with nothing selected still counts.
        ++widthChanges;
        for (quint64 id : m_editor.selectedScreenObjectIDs()) {
            m_editor.changeScreenObject(
                id, QStringLiteral("Line Width"),
                [lineWidth](TGScreenObject &object) { object.setLineWidth(lineWidth); },
                [](TGScreenObject &object) { object.setLineWidth(1.0f); });
        }
    }
    std::optional<TGShadow> shadowForShadowController(const ShadowController &) override { return std::nullopt; }
    void shadowControllerDidUpdate(ShadowController &controller) override
    {
        ++shadowChanges;
        // Read once before the loop, so all the objects get the same shadow. The edits capture it
        // by value and don't depend on the panel still being there when they run.
        const TGShadow shadow = controller.shadow();
        for (quint64 id : m_editor.selectedScreenObjectIDs()) {
            m_editor.changeScreenObject(
                id, QStringLiteral("Shadow"), [shadow](TGScreenObject &object) { object.setShadow(shadow); },
                [](TGScreenObject &object) { object.setShadow(std::nullopt); });
        }
    }
    int widthChanges = 0;
    int shadowChanges = 0;

private:
    SlideEditor &m_editor;
};

class PanelLineShadowLayerTest : public CanvasEditFixture
{
protected:
    void SetUp() override
    {
        CanvasEditFixture::SetUp();
        releasePanels();
    }
    void TearDown() override
    {
        releasePanels();
        CanvasEditFixture::TearDown();
    }
    // Both controllers are shared between tests, so they are released before and after each one,
    // and the next show() starts from the default values.
    static void releasePanels()
    {
        LineWidthController::releaseSharedController();
        ShadowController::releaseSharedController();
    }
};

TEST_F(PanelLineShadowLayerTest, refreshingOpenPanelsOverASelectionChangesNothing)
{
    openSlideWithThreeObjects();
    SelectionPanelDelegate delegate(editor());
    LineWidthController::show().setDelegate(&delegate);
    ShadowController::show().setDelegate(&delegate);
    // Taken once the panels are open and have their delegate, so the comparison below covers the
    // selection and the two refreshes.
    const QString before = slideXML();

    slideController().clientSlide()->selectAllObjects();
    LineWidthController::refresh();
    ShadowController::refresh();

    // 7.5 is exact in binary, so it comes back unchanged and can be compared with EXPECT_EQ.
    EXPECT_EQ(LineWidthController::sharedController()->lineWidth(), 7.5f);
    // The delegate answers no shadow, and the panel then shows black.
    EXPECT_EQ(ShadowController::sharedController()->color(), QColor(Qt::black));
    // Putting a value into the controls mustn't be taken for the user's input. Otherwise each
    // refresh would write the shown width and shadow into every selected object and leave undo
    // steps.
    EXPECT_EQ(delegate.widthChanges, 0);
    EXPECT_EQ(delegate.shadowChanges, 0);
    EXPECT_EQ(slideXML(), before);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(slideController().slideHasBeenModified());
}

TEST_F(PanelLineShadowLayerTest, userChangesGoToEverySelectedObject)
{
    openSlideWithThreeObjects();
    SelectionPanelDelegate delegate(editor());
    LineWidthController::show().setDelegate(&delegate);
    ShadowController &shadowPanel = ShadowController::show();
    shadowPanel.setDelegate(&delegate);
    TGSlide &slide = *slideController().clientSlide();
    slide.selectAllObjects();

    // Setting the field stands in for typing. A QDoubleSpinBox emits its change signal only for a
    // different value, and 5 is neither the starting 1 nor the delegate's 7.5, so one report
    // follows.
    LineWidthController::sharedController()->lineWidthField()->setValue(5.0);
    EXPECT_EQ(delegate.widthChanges, 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Line Width"));

    shadowPanel.xOffsetField()->setValue(4.0);
    EXPECT_EQ(delegate.shadowChanges, 1);
    for (int index = 0; index < 3; ++index) {
        // Stops the test when an object has no shadow, because the next line dereferences the
        // optional.
        ASSERT_TRUE(slide.objectAtIndex(index)->shadow()) << index;
        // Only the horizontal field was changed, so the height stays 0.
        EXPECT_EQ(slide.objectAtIndex(index)->shadow()->shadowOffset(), QSizeF(4, 0));
    }
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Shadow"));
}

TEST_F(PanelLineShadowLayerTest, reopenedLineWidthPanelStartsAtOne)
{
    LineWidthController &first = LineWidthController::show();
    // A width other than the default, so that a value surviving the close would show up in the
    // reopened panel.
    first.setLineWidth(6.0f);
    EXPECT_TRUE(LineWidthController::isVisible());
    LineWidthController::close();
    EXPECT_FALSE(LineWidthController::isVisible());
    EXPECT_EQ(LineWidthController::sharedController(), nullptr);
    EXPECT_EQ(LineWidthController::show().lineWidth(), 1.0f);
}

TEST_F(PanelLineShadowLayerTest, shadowAttributesTruncateTowardZero)
{
    ShadowController &panel = ShadowController::show();
    // The three numbers tell truncation from its alternatives: 3.7 becomes 3 and 4.9 becomes 4,
    // where rounding would give 4 and 5, and -2.2 becomes -2, where rounding down would give -3.
    // The invalid colour is replaced by black.
    panel.updateControlsForShadow(TGShadow(QSizeF(3.7, -2.2), 4.9, QColor()));
    EXPECT_EQ(panel.color(), QColor(Qt::black));
    const QMap<QString, QString> attributes = panel.attributes();
    EXPECT_EQ(attributes.value(QStringLiteral("HorizontalOffset")), QStringLiteral("3"));
    EXPECT_EQ(attributes.value(QStringLiteral("VerticalOffset")), QStringLiteral("-2"));
    EXPECT_EQ(attributes.value(QStringLiteral("Blur")), QStringLiteral("4"));
    // Eight hex digits with the alpha first: FF for opaque, then 000000 for black.
    EXPECT_EQ(attributes.value(QStringLiteral("Color")), QStringLiteral("FF000000"));

    // Showing no shadow sets the fields back to zero rather than leaving the previous values in
    // place.
    panel.updateControlsForShadow(std::nullopt);
    EXPECT_EQ(panel.offset(), QSizeF(0, 0));
    EXPECT_EQ(panel.blurRadius(), 0.0f);
}

class RecordingLayerDelegate : public SlideLayerMediaObserver
{
public:
    void mediaHasBeenUpdatedForSlideLayerController(SlideLayerUIController &) override { ++updates; }
    int updates = 0;
};

TEST_F(PanelLineShadowLayerTest, layerControlsWithoutALookShowOpacityFive)
{
    SlideLayerUIController controls;
    // The control works in percent, so this is 5 out of 100, while a look stores its opacity as a
    // fraction from 0 to 1.
    EXPECT_EQ(controls.contentFilterOpacity(), 5.0f);
    EXPECT_EQ(controls.contentScaleFactor(), 100.0f);
    EXPECT_EQ(controls.bgColorWell()->color(), QColor(Qt::white));
    EXPECT_EQ(controls.contentFilterColorWell()->color(), QColor(Qt::black));
}

TEST_F(PanelLineShadowLayerTest, loadingALookShowsItWithoutReportingAnEdit)
{
    TGSlideLayersDataSource look;
    look.setBackgroundColor(QColor(Qt::darkGreen));
    look.setContentFilterColorOpacity(QColor(Qt::red), 0.25f);
    look.setBackgroundImageLayout(3);
    look.setContentScaleFactor(80.0f);
    SlideLayerUIController controls;
    RecordingLayerDelegate delegate;
    // Set before the look is, so that any report made while loading would be counted.
    controls.setDelegate(&delegate);
    controls.setClientDataSourceRef(&look);

    EXPECT_EQ(delegate.updates, 0);
    EXPECT_EQ(controls.bgColorWell()->color(), QColor(Qt::darkGreen));
    EXPECT_EQ(controls.contentFilterColorWell()->color(), QColor(Qt::red));
    // The look's 0.25 is shown as 25 percent.
    EXPECT_FLOAT_EQ(controls.contentFilterOpacity(), 25.0f);
    EXPECT_EQ(controls.bgImageLayoutPopUp()->currentData().toInt(), 3);
    EXPECT_EQ(controls.contentScaleFactor(), 80.0f);

    // The user's changes edit the look; colour and opacity keep each other.
    controls.contentFilterColorWell()->pickColor(QColor(Qt::blue));
    // The pick replaces the red but must carry the opacity of 0.25 along, because the look takes
    // both in one call.
    EXPECT_EQ(look.contentFilterColor(), QColor(Qt::blue));
    EXPECT_FLOAT_EQ(look.contentFilterOpacity(), 0.25f);
    // The other way round: 60 percent is stored as 0.6 and the blue picked before stays.
    controls.setContentFilterOpacity(60.0f);
    EXPECT_EQ(look.contentFilterColor(), QColor(Qt::blue));
    EXPECT_FLOAT_EQ(look.contentFilterOpacity(), 0.6f);
    controls.setBackgroundImageLayout(4);
    EXPECT_EQ(look.backgroundImageLayout(), 4);
    // Three changes were made above, but two reports are expected, so the count isn't simply one
    // for each edit of the look.
    EXPECT_EQ(delegate.updates, 2);
}

TEST_F(PanelLineShadowLayerTest, onlyTheStylesPreviewShowsContentForLayoutAndFilterTabs)
{
    SlideLayerUIController controls;
    auto parent = std::make_unique<QWidget>();
    controls.createLayersWithFrameParentWindow(QRectF(0, 0, 400, 300), parent.get());
    ASSERT_TRUE(controls.contentView());
    QTabWidget *tabs = controls.bgControlsTabView();
    // Finds a tab by its object name, so the test doesn't depend on the tabs' order. It answers -1
    // when there is none, and the two assertions below stop the test in that case.
    auto tabNamed = [tabs](const QString &identifier) {
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->widget(index)->objectName() == identifier)
                return index;
        }
        return -1;
    };
    ASSERT_GE(tabNamed(QStringLiteral("layout")), 0);
    ASSERT_GE(tabNamed(QStringLiteral("filter")), 0);

    // Outside the preview tab changes do nothing.
    controls.tabViewDidSelectTabViewItem(tabNamed(QStringLiteral("background")));
    // isHidden() is used rather than isVisible(): the parent is never shown, so isVisible() would
    // be false whatever the controls do.
    EXPECT_FALSE(controls.contentView()->isHidden());

    auto host = std::make_unique<QWidget>();
    controls.showBackgroundControlsInViewAtOrigin(
        host.get(), QPointF(), SlideLayerUIController::Placement::StylesPreview);
    // The same tab as before, but now with the styles preview placement, and this time the content
    // is hidden.
    controls.tabViewDidSelectTabViewItem(tabNamed(QStringLiteral("background")));
    EXPECT_TRUE(controls.contentView()->isHidden());
    controls.tabViewDidSelectTabViewItem(tabNamed(QStringLiteral("filter")));
    EXPECT_FALSE(controls.contentView()->isHidden());
    // Goes back to the background tab to hide the content again. Without this the layout check
    // would pass merely because the filter tab had already shown it.
    controls.tabViewDidSelectTabViewItem(tabNamed(QStringLiteral("background")));
    controls.tabViewDidSelectTabViewItem(tabNamed(QStringLiteral("layout")));
    EXPECT_FALSE(controls.contentView()->isHidden());
}

} // namespace

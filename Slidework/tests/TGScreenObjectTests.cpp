/*
 * Pins down how a bare screen object behaves without any of its derived kinds: defaults, copying,
 * hit testing, dirty areas, XML, selection handles and delegate messages. Each test builds its own
 * objects, so no state passes from one to the next. Several tests walk a table of cases and print
 * the failing one. Drawing is checked by painting into an image and reading one pixel back, and
 * delegate messages by small classes that each implement a different set of callbacks. Activities
 * for the version test are built from a minimal XML document.
 */
#include "Slidework/objects/TGScreenObject.h"

#include "Quizbase/TGActivity.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include "TGTestScreenObjects.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using TGTestXML::parsed;

TEST(TGScreenObjectTest, NewObjectHasTheDocumentedDefaults)
{
    TGScreenObject object;
    EXPECT_GT(object.screenObjectID(), 0u);
    // The ID is held in a 64-bit type but must be nonzero and fit in 32 bits.
    EXPECT_LE(object.screenObjectID(), quint64(0xFFFFFFFFu));
    EXPECT_EQ(object.screenObjectIDAsString(), QString::number(object.screenObjectID()));
    // QString tells null from empty: a new title is empty but not null, whereas the tooltip is
    // null.
    EXPECT_FALSE(object.title().isNull());
    EXPECT_TRUE(object.title().isEmpty());
    EXPECT_TRUE(object.toolTip().isNull());
    EXPECT_EQ(object.color(), QColor(0, 0, 0, 255));
    EXPECT_EQ(object.fillColor().alpha(), 0);
    EXPECT_DOUBLE_EQ(object.opacityLevel(), 1.0);
    // A new object already counts as changed by hand, so tests of this flag have to clear it
    // first.
    EXPECT_TRUE(object.styleCompatibleAttributesHaveBeenModified());
    EXPECT_FALSE(object.isLocked());
    EXPECT_FALSE(object.isSelected());
    EXPECT_FALSE(object.shadow().has_value());
    EXPECT_EQ(object.frame(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(object.angleOfRotation(), 0);
    EXPECT_EQ(object.superview(), nullptr);
    EXPECT_FALSE(object.objectData().isValid());
    EXPECT_TRUE(object.inspectorPropertiesClassName().isNull());
    EXPECT_EQ(TGScreenObject::instanceForXMLElement(TGXMLElement(QStringLiteral("ScreenObject"))), nullptr);
}

TEST(TGScreenObjectTest, ColoursFallBackAndMarkTheLookAsSetByHand)
{
    TGScreenObject object;
    // The flag starts out true, so without clearing it the check below would pass even if
    // setColor() never touched it.
    object.setStyleCompatibleAttributesHaveBeenModified(false);
    object.setColor(QColor());
    EXPECT_EQ(object.color(), QColor(Qt::black));
    EXPECT_TRUE(object.styleCompatibleAttributesHaveBeenModified());

    object.setStyleCompatibleAttributesHaveBeenModified(false);
    // The fill is clear by default. Making it red first shows that an invalid colour really resets
    // it to clear, whereas the line colour falls back to black.
    object.setFillColor(QColor(Qt::red));
    object.setFillColor(QColor());
    EXPECT_EQ(object.fillColor().alpha(), 0);
    EXPECT_TRUE(object.styleCompatibleAttributesHaveBeenModified());
}

TEST(TGScreenObjectTest, CopyOfTheBaseKeepsTitleColoursAndShadow)
{
    TGScreenObject object;
    object.setTitle(QStringLiteral("Star"));
    object.setColor(QColor(10, 20, 30));
    object.setFillColor(QColor(40, 50, 60, 70));
    object.setShadow(TGShadow(QSizeF(2, -2), 4, QColor(0, 0, 0, 128)));
    // The frame is set so that the last check can show it is left out of the copy.
    object.setFrame(QRectF(5, 5, 10, 10));

    std::unique_ptr<TGScreenObject> copy = object.copy();
    EXPECT_EQ(copy->title(), QStringLiteral("Star"));
    EXPECT_EQ(copy->color(), QColor(10, 20, 30));
    EXPECT_EQ(copy->fillColor(), QColor(40, 50, 60, 70));
    EXPECT_EQ(copy->shadow(), object.shadow());
    EXPECT_EQ(copy->frame(), QRectF(0, 0, 0, 0)); // geometry belongs to the kinds' copies
}

// One row of the hit test table; the name is printed when that row fails.
struct HitCase
{
    const char *name;
    QRectF frame;
    QPointF point;
    bool contains;
};

// A side of length zero could hardly be clicked, so the hit area reaches one unit beyond it: with
// the line at x = 10, 9 hits and 8 misses. An object with a real size gets no such margin. Its
// near edge counts as inside and its far edge does not, so a frame from 10 to 60 contains 10 but
// not 60.
TEST(TGScreenObjectTest, HitTestGrowsOnlyFlatObjects)
{
    const HitCase cases[] = {
        { "zero width, one unit left", { 10, 10, 0, 50 }, { 9, 20 }, true },
        { "zero width, on the line", { 10, 10, 0, 50 }, { 10, 20 }, true },
        { "zero width, two units left", { 10, 10, 0, 50 }, { 8, 20 }, false },
        { "zero height, one unit above", { 10, 10, 50, 0 }, { 20, 9 }, true },
        { "positive size, one unit left", { 10, 10, 50, 50 }, { 9, 20 }, false },
        { "positive size, one unit above", { 10, 10, 50, 50 }, { 20, 9 }, false },
        { "positive size, inside", { 10, 10, 50, 50 }, { 10, 10 }, true },
        { "positive size, on the far edge", { 10, 10, 50, 50 }, { 60, 20 }, false },
    };
    for (const HitCase &hit : cases) {
        TGScreenObject object;
        object.setFrame(hit.frame);
        EXPECT_EQ(object.containsPoint(hit.point), hit.contains) << hit.name;
    }

    TGScreenObject flat;
    flat.setFrame(QRectF(10, 10, 0, 50));
    // This area spans x from 8 to 9.5. It stops short of the line at 10 but overlaps the widened
    // area that starts at 9. The square below, with the same left edge, must not be caught by it.
    EXPECT_TRUE(flat.intersectsFrame(QRectF(8, 0, 1.5, 100)));
    // The return value tells whether the object was hit, and a hit also selects it.
    EXPECT_TRUE(flat.selectIfIntersectsFrame(QRectF(8, 0, 1.5, 100)));
    EXPECT_TRUE(flat.isSelected());
    TGScreenObject square;
    square.setFrame(QRectF(10, 10, 50, 50));
    EXPECT_FALSE(square.selectIfIntersectsFrame(QRectF(8, 0, 1.5, 100)));
    EXPECT_FALSE(square.selectIfContainsPoint(QPointF(9, 20)));
    EXPECT_FALSE(square.isSelected());
}

TEST(TGScreenObjectTest, MoveOfASelectedShadowedObjectDirtiesBothHandleAreasAndTheShadow)
{
    TGScreenObject object;
    object.setFrame(QRectF(100, 100, 50, 40));
    object.setShadow(TGShadow(QSizeF(5, -7), 2, QColor(0, 0, 0, 100)));
    object.select();
    ASSERT_TRUE(object.controlKnobs());
    // Taken before the move, since the old handle area must be repainted as well as the new one.
    const QRectF before = object.controlKnobs()->dirtyRect();

    object.moveTo(QPointF(300, 250));
    EXPECT_EQ(object.origin(), QPointF(300, 250));
    const QRectF after = object.controlKnobs()->dirtyRect();
    // The object moves from (100, 100) to (300, 250), which is a shift of 200 and 150.
    EXPECT_EQ(after, before.translated(200, 150)); // the handles followed the object
    // The dirty area joins the old and new handle areas and then widens them for the shadow. The
    // margin is the same on opposite sides whatever the sign of the offset, and 2 larger
    // vertically because the offset is 7 there against 5 horizontally.
    EXPECT_EQ(object.dirtyRect(), before.united(after).adjusted(-15, -17, 15, 17));
}

// The first call to dirtyRect() stores its result, and a later setFrame() leaves that stored value
// alone. moveTo() replaces it with the union of the frames before and after: (0, 0, 5, 5) and
// (100, 100, 5, 5) give (0, 0, 105, 105).
TEST(TGScreenObjectTest, DirtyRectIsComputedOnceAndReplacedOnlyByMoving)
{
    TGScreenObject object;
    object.setFrame(QRectF(10, 20, 30, 40));
    EXPECT_EQ(object.dirtyRect(), QRectF(10, 20, 30, 40));
    object.setFrame(QRectF(0, 0, 5, 5));
    EXPECT_EQ(object.dirtyRect(), QRectF(10, 20, 30, 40));
    object.moveTo(QPointF(100, 100));
    EXPECT_EQ(object.dirtyRect(), QRectF(0, 0, 105, 105));
}

// The opacity is written into the alpha of the line colour and the fill. A clear fill is skipped,
// since otherwise an object without a fill would gain a visible one.
TEST(TGScreenObjectTest, OpacityLeavesAClearFillClear)
{
    TGScreenObject object;
    object.setOpacityLevel(0.5);
    // QColor stores alpha as an integer, so 0.5 comes back slightly off and needs a tolerance.
    EXPECT_NEAR(object.color().alphaF(), 0.5, 0.01);
    EXPECT_EQ(object.fillColor().alpha(), 0);
    EXPECT_DOUBLE_EQ(object.opacityLevel(), 0.5);

    // With a visible fill the level now reaches both colours, and the red itself must stay at 255.
    object.setFillColor(QColor(255, 0, 0));
    object.setOpacityLevel(0.25);
    EXPECT_NEAR(object.fillColor().alphaF(), 0.25, 0.01);
    EXPECT_EQ(object.fillColor().red(), 255);
    EXPECT_NEAR(object.color().alphaF(), 0.25, 0.01);
}

// The word must be "true" in upper or lower case. Other values, an empty element and a missing one
// all clear the flag.
TEST(TGScreenObjectTest, StyleModifiedIsSetOnlyByTrueInAnyCase)
{
    const struct
    {
        const char *child;
        bool set;
    } cases[] = {
        { "<StyleModified>True</StyleModified>", true }, { "<StyleModified>true</StyleModified>", true },
        { "<StyleModified>TRUE</StyleModified>", true }, { "<StyleModified>tRuE</StyleModified>", true },
        { "<StyleModified>Yes</StyleModified>", false }, { "<StyleModified>False</StyleModified>", false },
        { "<StyleModified>1</StyleModified>", false }, { "<StyleModified/>", false }, { "", false },
        { "<Wrapper><StyleModified>True</StyleModified></Wrapper>", false }, // direct children only
    };
    for (const auto &testCase : cases) {
        auto element = parsed(QStringLiteral("<ScreenObject>%1</ScreenObject>").arg(QString::fromUtf8(testCase.child)));
        TGScreenObject object;
        // Starting from the opposite of the expected value proves that reading sets the flag in
        // both directions, instead of leaving it as it was.
        object.setStyleCompatibleAttributesHaveBeenModified(!testCase.set);
        EXPECT_TRUE(object.setScreenObjectDataForXMLElement(*element));
        EXPECT_EQ(object.styleCompatibleAttributesHaveBeenModified(), testCase.set) << testCase.child;
    }
}

TEST(TGScreenObjectTest, RotationIsWrittenTruncatedAndReadBack)
{
    const struct
    {
        qreal angle;
        const char *written;
    } cases[] = { { 45.9, "45" }, { -10.7, "-10" }, { 0, "0" }, { 359.99, "359" } };
    for (const auto &testCase : cases) {
        TGScreenObject object;
        object.setAngleOfRotation(testCase.angle);
        std::unique_ptr<TGXMLElement> element = object.screenObjectXMLElement();
        EXPECT_EQ(element->name(), QStringLiteral("ScreenObject"));
        // Rotation is the sole child the base object writes. Derived data must not leak in here.
        ASSERT_EQ(element->childElements().size(), 1);
        EXPECT_EQ(element->childElements().first()->name(), QStringLiteral("Rotation"));
        EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Rotation"), false),
            QString::fromUtf8(testCase.written));
        // For the base object the pasteboard form must match the saved form exactly.
        EXPECT_EQ(object.pasteboardXMLElement()->XMLString(), element->XMLString());

        TGScreenObject read;
        // No case uses 77, so a reader that ignored the element would be noticed.
        read.setAngleOfRotation(77);
        read.setScreenObjectDataForXMLElement(*element);
        EXPECT_EQ(read.angleOfRotation(), QString::fromUtf8(testCase.written).toInt());
    }

    TGScreenObject missing;
    // A missing element resets the angle to 0; the earlier 30 must not survive.
    missing.setAngleOfRotation(30);
    missing.setScreenObjectDataForXMLElement(*parsed(QStringLiteral("<ScreenObject/>")));
    EXPECT_EQ(missing.angleOfRotation(), 0);
}

// An object without a shadow still yields a Shadow element, just without attributes. Reading such
// an element back, or passing no attributes at all, removes the shadow.
TEST(TGScreenObjectTest, ShadowElementCarriesTheShadowAttributes)
{
    TGScreenObject object;
    std::unique_ptr<TGXMLElement> none = object.shadowXMLElement();
    EXPECT_EQ(none->name(), QStringLiteral("Shadow"));
    EXPECT_TRUE(none->attributes().isEmpty());

    const TGShadow shadow(QSizeF(4, -3), 6, QColor(10, 20, 30, 40));
    object.setShadow(shadow);
    std::unique_ptr<TGXMLElement> element = object.shadowXMLElement();
    EXPECT_FALSE(element->attributes().isEmpty());

    TGScreenObject read;
    read.setShadowForAttributes(element->attributesDictionary());
    EXPECT_EQ(read.shadow(), shadow);
    read.setShadowForAttributes(none->attributesDictionary());
    EXPECT_FALSE(read.shadow().has_value());
    // The shadow was just removed, so it is set again to give the nullopt call something to clear.
    read.setShadow(shadow);
    read.setShadowForAttributes(std::nullopt);
    EXPECT_FALSE(read.shadow().has_value());
}

// Whether a pixel at point differs from the clear background after drawing.
bool paintedAt(TGScreenObject &object, const QPointF &point)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before a painted pixel can be
    // recognised.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    object.drawWithControlKnobs(&painter, true);
    // Painting has to be finished before the image is read. The point must lie inside the 200 by
    // 200 image.
    painter.end();
    return qAlpha(image.pixel(point.toPoint())) > 0;
}

// A lock stops a new selection but does not undo an existing one. Handles are drawn for an object
// that is selected and unlocked, so both conditions matter when drawing.
TEST(TGScreenObjectTest, LockedObjectsTakeNoHandlesAndDrawNone)
{
    TGScreenObject locked;
    locked.setFrame(QRectF(50, 50, 100, 100));
    locked.setLocked(true);
    locked.select();
    EXPECT_FALSE(locked.isSelected());
    EXPECT_EQ(locked.controlKnobs(), nullptr);

    TGScreenObject object;
    object.setFrame(QRectF(50, 50, 100, 100));
    object.select();
    ASSERT_TRUE(object.isSelected());
    // Kept to compare addresses: a second select() must not replace the handles, or pointers to
    // them would go stale.
    TGControlKnobs *knobs = object.controlKnobs();
    object.select(); // selecting again keeps the same handles
    EXPECT_EQ(object.controlKnobs(), knobs);
    EXPECT_TRUE(paintedAt(object, QPointF(50, 50))); // knob 0

    object.setLocked(true); // locking does not deselect, but hides the handles
    EXPECT_TRUE(object.isSelected());
    EXPECT_FALSE(paintedAt(object, QPointF(50, 50)));

    object.setLocked(false);
    object.deselect();
    // The bare object paints nothing at its corner, so the pixel seen earlier came from the
    // handle.
    EXPECT_FALSE(paintedAt(object, QPointF(50, 50)));
}

TEST(TGScreenObjectTest, CleanUpDeselectsAndForgetsTheSuperview)
{
    QWidget view;
    TGScreenObject object;
    object.setSuperview(&view);
    object.select();
    object.cleanUp();
    EXPECT_FALSE(object.isSelected());
    EXPECT_EQ(object.superview(), nullptr);

    // A superview that goes away is forgotten rather than left dangling.
    auto transient = std::make_unique<QWidget>();
    object.setSuperview(transient.get());
    // This deletes the widget while the object still refers to it; superview() must then return
    // null.
    transient.reset();
    EXPECT_EQ(object.superview(), nullptr);
}

// The flipped y runs from the bottom of the superview to the bottom edge of the frame. That edge
// is at 100 + 40 = 140, so a view 300 high gives 160, and x is unchanged. Without a superview
// there is no height to measure from and the result is (0, 0).
TEST(TGScreenObjectTest, FlippedOriginIsMeasuredFromTheBottomOfTheSuperview)
{
    TGScreenObject object;
    object.setFrame(QRectF(30, 100, 50, 40));
    EXPECT_EQ(object.originWithFlippedYCoordinate(), QPointF(0, 0));
    QWidget view;
    view.resize(400, 300);
    object.setSuperview(&view);
    EXPECT_EQ(object.originWithFlippedYCoordinate(), QPointF(30, 300 - 140));
}

TEST(TGScreenObjectTest, GeometryHelpers)
{
    TGScreenObject object;
    object.setSize(QSizeF(40, 20));
    // The size must be set first, as half of it is subtracted from the centre: 100 - 20 = 80 and
    // 100 - 10 = 90.
    object.centerFrameAroundPoint(QPointF(100, 100));
    EXPECT_EQ(object.frame(), QRectF(80, 90, 40, 20));
    EXPECT_EQ(object.bounds(), QRectF(0, 0, 40, 20));

    TGScreenObject lower;
    lower.setOrigin(QPointF(0, 120));
    TGScreenObject level;
    level.setOrigin(QPointF(500, 90));
    // The frame's y is 90 after centring, so it sorts before 120. It ties with the object at y =
    // 90 even though their x differ, because x plays no part.
    EXPECT_EQ(object.compareYPosOfSlideObject(&lower), -1);
    EXPECT_EQ(lower.compareYPosOfSlideObject(&object), 1);
    EXPECT_EQ(object.compareYPosOfSlideObject(&level), 0);
}

// Implements the change callback but cannot supply an activity. It keeps the last sender as well
// as the codes, so a test can check who sent them.
class ChangeListener : public TGScreenObjectChangeDelegate
{
public:
    void screenObjectDidChange(TGScreenObject *object, TGScreenObjectChange code) override
    {
        lastObject = object;
        codes.append(code);
    }
    TGScreenObject *lastObject = nullptr;
    QList<int> codes;
};

// The counterpart of the listener: it supplies an activity but takes no change messages. The
// pointer is not owned and may be null.
class ActivityProvider : public TGActiveActivityDelegate
{
public:
    TGActivity *activeActivity() override { return activity; }
    TGActivity *activity = nullptr;
};

// Offers both callbacks through one delegate, so a single object can be told of changes and asked
// for the activity.
class EditorLikeDelegate : public ChangeListener, public ActivityProvider
{
};

// A valid delegate that implements neither callback; sending it a change must simply do nothing.
class SilentDelegate : public TGScreenObjectDelegate
{
};

// The object must find out which callbacks its delegate offers and skip the rest. Replacing the
// delegate stops messages to the previous one, which the unchanged counts of 1 show.
TEST(TGScreenObjectTest, OnlyCallbacksTheDelegateImplementsAreSent)
{
    TGScreenObject object;
    object.sendDelegateForChange(TGScreenObjectTextEditingDidEndChange); // no delegate: nothing

    ChangeListener listener;
    object.setDelegate(&listener);
    EXPECT_EQ(object.delegate(), &listener);
    object.sendDelegateForChange(TGScreenObjectPosterImageIsReadyChange);
    // The codes are compared as plain numbers, 6 here and 3 below, so reordering the enum makes
    // this test fail.
    EXPECT_EQ(listener.codes, QList<int>({ 6 }));
    EXPECT_EQ(listener.lastObject, &object);
    EXPECT_FALSE(object.activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5());

    SilentDelegate silent;
    object.setDelegate(&silent);
    object.sendDelegateForChange(TGScreenObjectTextEditingDidEndChange);
    EXPECT_EQ(listener.codes.size(), 1);

    EditorLikeDelegate editor;
    object.setDelegate(&editor);
    object.sendDelegateForChange(TGScreenObjectTextEditingDidEndChange);
    EXPECT_EQ(editor.codes, QList<int>({ 3 }));
    EXPECT_FALSE(object.activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5()); // no activity yet

    // Null is allowed and detaches the delegate, so the editor's count stays at 1.
    object.setDelegate(nullptr);
    object.sendDelegateForChange(TGScreenObjectTextEditingDidEndChange);
    EXPECT_EQ(editor.codes.size(), 1);
}

// Builds the smallest document needed for the version test, with the platform and both version
// numbers as attributes of the root. The document owns the root and is destroyed on return, so the
// activity must be usable without it. The result can be null, which the caller checks.
std::unique_ptr<TGActivity> activityCreatedOn(const QString &platform, int major, int minor)
{
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("Activity"));
    root->setAttributeWithStringValue(QStringLiteral("ID"), QStringLiteral("ACT-1"));
    root->setAttributeWithStringValue(QStringLiteral("OSPlatformCreatedOn"), platform);
    root->setAttributeWithStringValue(QStringLiteral("majorAXLDocumentVersion"), QString::number(major));
    root->setAttributeWithStringValue(QStringLiteral("minorAXLDocumentVersion"), QString::number(minor));
    TGXMLDocument document(std::move(root));
    return TGActivity::instanceForAXLActivityDocument(&document);
}

// The answer is yes for major version 1 with a minor version below 5, created on exactly "MacOS X"
// in upper or lower case. So 1.4 qualifies and 1.5 does not. Version 0.9 is also refused although
// it is a lower number, and the shorter "MacOS" does not match.
TEST(TGScreenObjectTest, AXLVersionTestNeedsAnOldMacDocument)
{
    const struct
    {
        const char *platform;
        int major;
        int minor;
        bool older;
    } cases[] = {
        { "MacOS X", 1, 4, true },
        { "macos x", 1, 0, true },
        { "MACOS X", 1, 4, true },
        { "MacOS X", 1, 5, false },
        { "MacOS X", 2, 0, false },
        { "MacOS X", 0, 9, false },
        { "Windows", 1, 4, false },
        { "MacOS", 1, 4, false },
        { "Linux", 1, 4, false },
    };
    for (const auto &testCase : cases) {
        std::unique_ptr<TGActivity> activity
            = activityCreatedOn(QString::fromUtf8(testCase.platform), testCase.major, testCase.minor);
        ASSERT_TRUE(activity);
        ActivityProvider provider;
        // The provider borrows the activity, which is declared first and therefore outlives both
        // the provider and the object.
        provider.activity = activity.get();
        TGScreenObject object;
        object.setDelegate(&provider);
        EXPECT_EQ(object.activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5(), testCase.older)
            << testCase.platform << " " << testCase.major << "." << testCase.minor;
    }

    // Without a delegate, or with one that can't answer the activity, the answer is no.
    std::unique_ptr<TGActivity> old = activityCreatedOn(QStringLiteral("MacOS X"), 1, 4);
    TGScreenObject object;
    EXPECT_FALSE(object.activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5());
    ChangeListener listener;
    object.setDelegate(&listener);
    EXPECT_FALSE(object.activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5());
}

} // namespace

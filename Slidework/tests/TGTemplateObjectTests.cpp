/*
 * Checks the placeholder box that stands on a slide until a picture or equation is chosen. The
 * tests drive it through its frame, its XML element, its drawing and the buttons it puts into a
 * host widget. A click on a button travels through the controls to the selection action, which
 * gets the placeholder and the button's tag. Button widgets go through Qt's deferred deletion, so
 * tests that watch them disappear must deliver those events themselves.
 */
#include "Slidework/objects/TGTemplateObject.h"

#include "Slidework/objects/TGTemplateObjectControls.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGXMLElement.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "TGMediaTestSupport.h"

namespace {

using TGMediaTest::drawn;
using TGMediaTest::parsed;

// A missing child gives an empty map, so a comparison with expected attributes fails as an
// ordinary mismatch instead of reading an empty optional.
QMap<QString, QString> attributesOf(const TGXMLElement &element, const QString &child)
{
    return element.attributesOfFirstChildElementNamedRecursiveSearch(child, false).value_or(QMap<QString, QString>());
}

// Counts by exact colour: a pixel even slightly off white, such as a softened edge, adds one.
int nonWhitePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) != QColor(Qt::white);
    return count;
}

// Within a pixel of the point (the buttons sit on whole pixels).
bool centredOn(const QWidget *widget, const QPointF &point)
{
    // The conversion to QRectF keeps half pixels. A widget at x 150 with width 101 has its centre
    // at 200.5 here, whereas QRect::center() would give 200.
    const QPointF centre = QRectF(widget->geometry()).center();
    return std::abs(centre.x() - point.x()) <= 1 && std::abs(centre.y() - point.y()) <= 1;
}

TEST(TGTemplateObjectTest, ANewPlaceholderIsFourHundredByThreeHundred)
{
    TGTemplateObject placeholder;
    EXPECT_EQ(placeholder.frame(), QRectF(0, 0, 400, 300));
    EXPECT_FALSE(placeholder.isHidden());
    EXPECT_TRUE(placeholder.isGraphicTemplate());
    EXPECT_TRUE(placeholder.inspectorPropertiesClassName().isNull());
    EXPECT_EQ(placeholder.templateBorderPath().boundingRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(placeholder.templateControls(), nullptr);

    // Exactly two children are expected, Position and Size, so any further element written for a
    // fresh placeholder fails here.
    const std::unique_ptr<TGXMLElement> element = placeholder.screenObjectXMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("ScreenObject"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("GraphicTemplate"));
    ASSERT_EQ(element->childElements().size(), 2);
    EXPECT_EQ(
        attributesOf(*element, QStringLiteral("Position")), (QMap<QString, QString> { { "X", "0" }, { "Y", "0" } }));
    EXPECT_EQ(attributesOf(*element, QStringLiteral("Size")),
        (QMap<QString, QString> { { "Width", "400" }, { "Height", "300" } }));
}

TEST(TGTemplateObjectTest, ElementsKeepOnlyWhereThePlaceholderStands)
{
    // Sizes are read as fractions but written as whole numbers cut towards zero: 250.7 becomes
    // "250", not "251", and -5.5 becomes "-5". The text "x" reads as 0.
    const struct
    {
        const char *xml;
        QRectF frame;
        const char *width;
        const char *height;
    } cases[] = {
        { "<ScreenObject Type=\"GraphicTemplate\"><Position X=\"10.9\" Y=\"20\"/><Size Width=\"250.7\" "
          "Height=\"100.2\"/>"
          "</ScreenObject>",
            QRectF(10.9, 20, 250.7, 100.2), "250", "100" },
        // Missing parts read as 0; rotation and style flags are not the placeholder's.
        { "<ScreenObject Type=\"GraphicTemplate\"><Rotation>45</Rotation><StyleModified>False</StyleModified>"
          "</ScreenObject>",
            QRectF(0, 0, 0, 0), "0", "0" },
        { "<ScreenObject Type=\"graphictemplate\"><Size Width=\"x\" Height=\"-5.5\"/></ScreenObject>",
            QRectF(0, 0, 0, -5.5), "0", "-5" },
    };
    for (const auto &testCase : cases) {
        // The object is made by the slide's factory, so this also covers the choice of class from
        // Type; the last case shows that letter case does not matter there.
        const std::unique_ptr<TGScreenObject> object
            = TGSlide::screenObjectForElement(*parsed(QString::fromUtf8(testCase.xml)));
        auto *placeholder = dynamic_cast<TGTemplateObject *>(object.get());
        ASSERT_TRUE(placeholder) << testCase.xml;
        EXPECT_EQ(placeholder->frame(), testCase.frame) << testCase.xml;
        EXPECT_EQ(placeholder->angleOfRotation(), 0);
        EXPECT_TRUE(placeholder->styleCompatibleAttributesHaveBeenModified());
        // A bounding rectangle has no negative size, so the frame is normalized before comparing:
        // height -5.5 at y 0 becomes height 5.5 at y -5.5.
        EXPECT_EQ(placeholder->templateBorderPath().boundingRect(), testCase.frame.normalized());
        const std::unique_ptr<TGXMLElement> element = placeholder->screenObjectXMLElement();
        // The second case supplies a rotation of 45, which must be gone after a round trip.
        EXPECT_FALSE(element->firstChildElementNamedRecursiveSearch(QStringLiteral("Rotation"), false));
        EXPECT_EQ(attributesOf(*element, QStringLiteral("Size")).value(QStringLiteral("Width")),
            QString::fromUtf8(testCase.width));
        EXPECT_EQ(attributesOf(*element, QStringLiteral("Size")).value(QStringLiteral("Height")),
            QString::fromUtf8(testCase.height));
    }
}

TEST(TGTemplateObjectTest, ButtonsStayCentredAndPassTheChoiceOn)
{
    QWidget view;
    view.resize(1600, 1200);
    // A child widget counts as visible only when its parent is shown, so the isVisible() checks
    // below depend on this call.
    view.show();
    QList<QPair<TGTemplateObject *, int>> choices;
    TGTemplateObject placeholder(
        [&choices](TGTemplateObject *object, int choice) {
            choices.append({ object, choice });
        },
        &view);
    TGTemplateObjectControls *controls = placeholder.templateControls();
    ASSERT_TRUE(controls);
    QWidget *matrix = controls->templateControlsMatrix();
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->parentWidget(), &view);
    EXPECT_TRUE(matrix->isVisible());
    // The default frame of 400 by 300 at the origin has its centre at (200, 150).
    EXPECT_TRUE(centredOn(matrix, QPointF(200, 150)));

    // The move starts from the origin, so the buttons must shift by exactly the new position. The
    // frame set afterwards has its centre at 100 + 600 / 2 = 400 and 100 + 400 / 2 = 300.
    const QPoint before = matrix->pos();
    placeholder.moveTo(QPointF(50, 20));
    EXPECT_EQ(matrix->pos(), before + QPoint(50, 20));
    placeholder.setFrame(QRectF(100, 100, 600, 400));
    EXPECT_TRUE(centredOn(matrix, QPointF(400, 300)));
    EXPECT_EQ(placeholder.templateBorderPath().boundingRect(), QRectF(100, 100, 600, 400));

    const struct
    {
        TGTemplateObject::ControlChoice tag;
    } cases[] = { { TGTemplateObject::PictureControlChoice }, { TGTemplateObject::EquationControlChoice } };
    for (const auto &testCase : cases) {
        QAbstractButton *button = controls->buttonWithTag(testCase.tag);
        ASSERT_TRUE(button) << testCase.tag;
        button->click();
    }
    // The recorded choices follow the order of the clicks and carry the tag values 0 and 1,
    // together with the placeholder itself.
    EXPECT_EQ(choices, (QList<QPair<TGTemplateObject *, int>> { { &placeholder, 0 }, { &placeholder, 1 } }));
    // A tag without a button gives null, so callers have to check the result.
    EXPECT_FALSE(controls->buttonWithTag(static_cast<TGTemplateObject::ControlChoice>(2)));

    // Hiding hides the buttons too.
    placeholder.setHidden(true);
    EXPECT_FALSE(matrix->isVisible());
    placeholder.setHidden(false);
    EXPECT_TRUE(matrix->isVisible());

    // Without a client a choice does nothing.
    placeholder.setControlTargetSelectionAction({});
    controls->buttonWithTag(TGTemplateObject::EquationControlChoice)->click();
    EXPECT_EQ(choices.size(), 2);
}

TEST(TGTemplateObjectTest, ButtonsFollowTheViewAndLeaveWithThePlaceholder)
{
    QWidget first;
    QWidget second;
    // Neither view is shown in this test, so the checks use isHidden(), which reflects explicit
    // hiding, rather than isVisible().
    auto placeholder = std::make_unique<TGTemplateObject>(TGTemplateObject::SelectionAction(), &first);
    placeholder->setHidden(true);
    QPointer<QWidget> oldMatrix = placeholder->templateControls()->templateControlsMatrix();

    // A new view gets new buttons, hidden as the placeholder is.
    placeholder->setSuperview(&second);
    // No event loop runs here, so widgets released with deleteLater() would stay alive; a null
    // receiver delivers the pending deletions for every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldMatrix.isNull());
    QWidget *matrix = placeholder->templateControls()->templateControlsMatrix();
    EXPECT_EQ(matrix->parentWidget(), &second);
    EXPECT_TRUE(matrix->isHidden());

    // No view keeps them.
    placeholder->setSuperview(nullptr);
    EXPECT_EQ(placeholder->templateControls()->templateControlsMatrix(), matrix);

    // The copy has buttons of its own in the same view.
    placeholder->setSuperview(&second);
    placeholder->setFrame(QRectF(10, 10, 200, 100));
    const std::unique_ptr<TGScreenObject> object = placeholder->copy();
    auto *copy = dynamic_cast<TGTemplateObject *>(object.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frame(), QRectF(10, 10, 200, 100));
    // The source is still hidden at this point: a copy takes over the frame but not the hidden
    // state.
    EXPECT_FALSE(copy->isHidden());
    ASSERT_TRUE(copy->templateControls());
    EXPECT_NE(
        copy->templateControls()->templateControlsMatrix(), placeholder->templateControls()->templateControlsMatrix());

    QPointer<QWidget> leaving = placeholder->templateControls()->templateControlsMatrix();
    placeholder.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leaving.isNull());

    // A view that goes first takes the buttons with it; the placeholder survives that.
    auto orphan = std::make_unique<TGTemplateObject>(TGTemplateObject::SelectionAction(), nullptr);
    {
        // The inner scope destroys the view while the placeholder lives on. Qt deletes the child
        // widgets along with it, so the controls must notice and report null, and the later move
        // must cope without buttons.
        QWidget shortLived;
        orphan->setSuperview(&shortLived);
    }
    EXPECT_EQ(orphan->templateControls()->templateControlsMatrix(), nullptr);
    orphan->moveTo(QPointF(5, 5));
    orphan.reset();
}

TEST(TGTemplateObjectTest, AChoiceMayReplaceThePlaceholder)
{
    // The editor takes the placeholder off the slide from inside the click.
    QWidget view;
    // Declared before the action is built, because the lambda captures this pointer by reference
    // and empties it during the click.
    std::unique_ptr<TGTemplateObject> placeholder;
    int choice = -1;
    placeholder = std::make_unique<TGTemplateObject>(
        [&placeholder, &choice](TGTemplateObject *, int tag) {
            // Stored before the reset, which destroys the placeholder that was given this action.
            choice = tag;
            placeholder.reset();
        },
        &view);
    placeholder->templateControls()->buttonWithTag(TGTemplateObject::EquationControlChoice)->click();
    EXPECT_EQ(choice, 1);
    EXPECT_FALSE(placeholder);
    // Delivers leftover deletions while the view still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TGTemplateObjectTest, TheBoxIsDrawnDashedUnlessHidden)
{
    TGTemplateObject placeholder;
    // The box covers x 10 to 110 and y 10 to 70, which leaves a white margin on the 130 by 90
    // canvas.
    placeholder.setFrame(QRectF(10, 10, 100, 60));
    QImage canvas = drawn(placeholder, QSize(130, 90));
    // Grey dashes on the border, nothing inside.
    const QColor onBorder = canvas.pixelColor(14, 10);
    EXPECT_NEAR(onBorder.red(), 128, 2);
    EXPECT_EQ(onBorder.red(), onBorder.blue());
    EXPECT_EQ(canvas.pixelColor(60, 40), QColor(Qt::white));
    // Walks along the top border and counts changes from white to coloured, so a dash several
    // pixels long counts once and a solid line would give at most one.
    int dashes = 0;
    for (int x = 10; x < 110; ++x)
        dashes += canvas.pixelColor(x, 10) != QColor(Qt::white) && canvas.pixelColor(x - 1, 10) == QColor(Qt::white);
    EXPECT_GE(dashes, 4);

    placeholder.select();
    // Selection adds handles, so more pixels are coloured than in the unselected picture.
    EXPECT_GT(nonWhitePixels(drawn(placeholder, QSize(130, 90))), nonWhitePixels(canvas));
    // Hidden and selected: nothing at all, not even the handles.
    placeholder.setHidden(true);
    EXPECT_EQ(nonWhitePixels(drawn(placeholder, QSize(130, 90))), 0);
}

TEST(TGTemplateObjectTest, TheSlideHidesItsPlaceholders)
{
    TGSlide slide;
    std::unique_ptr<TGScreenObject> object = std::make_unique<TGTemplateObject>();
    // The plain pointer is taken before addObject(), which receives the owning pointer by
    // reference and may empty it.
    auto *placeholder = static_cast<TGTemplateObject *>(object.get());
    ASSERT_TRUE(slide.addObject(object));
    slide.setGraphicTemplateObjectsHidden(true);
    EXPECT_TRUE(placeholder->isHidden());
    slide.setGraphicTemplateObjectsHidden(false);
    EXPECT_FALSE(placeholder->isHidden());
}

} // namespace

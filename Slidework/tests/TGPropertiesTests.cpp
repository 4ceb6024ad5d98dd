// The inspector panes, driven through their delegate without a person: fill from an object,
// edit a control, request an update, check the object.

#include "Slidework/inspectors/TGEquationProperties.h"
#include "Slidework/inspectors/TGImageProperties.h"
#include "Slidework/inspectors/TGLineProperties.h"
#include "Slidework/inspectors/TGLinkProperties.h"
#include "Slidework/inspectors/TGPenProperties.h"
#include "Slidework/inspectors/TGShapeProperties.h"
#include "Slidework/inspectors/TGTextProperties.h"
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Answers the object, applies the pane to it on every request (as the editor does) and records
// every call.
class FakeDelegate : public TGInspectorPropertiesObjectDelegate,
                     public TGInspectorPropertiesUpdateDelegate,
                     public TGInspectorPropertiesDialogDelegate
{
public:
    // The object is borrowed and must outlive the delegate's use. Null is a valid case: the
    // delegate still answers, but with nothing to show.
    explicit FakeDelegate(TGScreenObject *object = nullptr)
        : object(object)
    {
    }
    // Counts the request even when there is no object, so a test can tell how often a pane filled
    // itself. No object gives an invalid QVariant.
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *) override
    {
        ++objectRequests;
        return object ? QVariant::fromValue(object) : QVariant();
    }
    // Calls straight back into the pane, which writes its controls to the object before this
    // returns. Tests can therefore check the object right after an edit.
    void requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties) override
    {
        ++updateRequests;
        if (object)
            properties->applyPropertiesToObject(QVariant::fromValue(object));
    }
    // Opens nothing and keeps the names in order, so a test can check which dialogs were asked
    // for.
    void inspectorPropertiesRequestsOpenDialogNamed(TGInspectorProperties *, const QString &name) override
    {
        dialogs.append(name);
    }

    TGScreenObject *object = nullptr;
    int objectRequests = 0;
    int updateRequests = 0;
    QStringList dialogs;
};

// Answers only the object: fills work, updates are never requested.
class ObjectOnlyDelegate : public TGInspectorPropertiesObjectDelegate
{
public:
    explicit ObjectOnlyDelegate(TGScreenObject *object)
        : object(object)
    {
    }
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *) override { return QVariant::fromValue(object); }
    TGScreenObject *object;
};

// Adds the optional dash menu interface to the basic delegate. A pane detects it by type, so
// LineDelegate and FakeDelegate give the cases with and without a menu.
class LineDelegate : public FakeDelegate, public TGLinePropertiesDashStyleDelegate
{
public:
    using FakeDelegate::FakeDelegate;
    // Clears first so that a repeated fill does not double the entries. Each style's number is
    // stored as item data, which is how the tests find and read a style whatever its position in
    // the menu.
    void linePropertiesApplyDashStyleMenuToPopupButton(TGLineProperties *, QComboBox *popUp) override
    {
        ++menuRequests;
        popUp->clear();
        for (int tag = 0; tag <= 4; ++tag)
            popUp->addItem(TGDrawingObject::stringForLineDashStyle(TGDrawingObject::LineDashStyle(tag)), tag);
    }
    int menuRequests = 0;
};

// Adds the optional text interfaces and applies the changes to the object, as well as recording
// them. What the pane shows afterwards therefore comes from a changed object.
class TextDelegate : public FakeDelegate,
                     public TGTextPropertiesTextTypeDelegate,
                     public TGTextPropertiesBulletTypeDelegate,
                     public TGTextPropertiesBulletTypeSource
{
public:
    using FakeDelegate::FakeDelegate;
    void textPropertiesTextTypeDidChange(TGTextProperties *, TGText::TextType textType) override
    {
        textTypes.append(textType);
        if (auto *text = dynamic_cast<TGText *>(object))
            text->setTextType(textType);
    }
    void textPropertiesBulletTypeDidChange(TGTextProperties *, TGBulletedText::BulletType bulletType) override
    {
        bulletTypes.append(bulletType);
        if (auto *bulleted = dynamic_cast<TGBulletedText *>(object))
            bulleted->setBulletType(bulletType);
    }
    // Falls back to a round bullet when the object is no bulleted text, since the interface has no
    // way to say "none".
    TGBulletedText::BulletType bulletTypeForTextProperties(TGTextProperties *) override
    {
        auto *bulleted = dynamic_cast<TGBulletedText *>(object);
        return bulleted ? bulleted->bulletType() : TGBulletedText::RoundBullet;
    }
    QList<int> textTypes;
    QList<int> bulletTypes;
};

// Setting the text from code does not make Qt send editingFinished, the signal the panes act on,
// so the end of editing is signalled by hand.
void editField(QLineEdit *field, const QString &text)
{
    field->setText(text);
    Q_EMIT field->editingFinished();
}

QImage solidImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

} // namespace

TEST(TGShapePropertiesTest, FillsFromTheShapeAndWritesEditedFieldsBack)
{
    TGShape shape(TGShape::RectangleShapeType, QPointF(10.7, 20.2), 2.0f, QColor(Qt::blue), QColor(Qt::yellow));
    shape.setFrame(QRectF(10.7, 20.2, 100.9, 50.5));
    shape.setOpacityLevel(0.25);
    // Read after the opacity was set; read earlier, its alpha would not match the colour that the
    // pane is given.
    const QColor color = shape.color(); // the opacity is the colour's alpha
    FakeDelegate delegate(&shape);
    TGShapeProperties pane;
    pane.setDelegate(&delegate);

    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.xField()->text(), "10"); // shown truncated toward zero
    EXPECT_EQ(pane.widthField()->text(), "100");
    EXPECT_EQ(TGPropertiesSupport::colorWellColor(pane.colorWell()), color);
    // The shape stores a fraction and the pane shows a percentage, so 0.25 appears as 25.
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 25.0f);
    EXPECT_EQ(pane.opacityControl()->value(), 25);
    EXPECT_EQ(delegate.updateRequests, 1); // the fill's opacity asks for an update

    editField(pane.xField(), "30");
    editField(pane.heightField(), "80.5");
    EXPECT_EQ(delegate.updateRequests, 3);
    // An edit writes the whole frame back from the fields, so y becomes 20 although only x and the
    // height were edited: 20.2 was shown as 20.
    EXPECT_EQ(shape.frame().topLeft(), QPointF(30, 20));
    // Truncation applies when a field is filled, not when it is read, so a typed 80.5 is stored in
    // full.
    EXPECT_DOUBLE_EQ(shape.frame().height(), 80.5);
    EXPECT_DOUBLE_EQ(shape.opacityLevel(), 0.25);
    EXPECT_EQ(shape.color(), color); // the colour goes through the colour panel only

    // A click on the colour well asks for the colour dialog, as the two show calls do for theirs;
    // the recorded order confirms one request for each.
    pane.colorWell()->click();
    pane.showLineWidthPanel();
    pane.showShadowPanel();
    EXPECT_EQ(delegate.dialogs, QStringList({ "color", "line width", "shadow" }));
}

TEST(TGShapePropertiesTest, OpacityIsClampedToAPercentAndStoredAsAFraction)
{
    TGShape shape(TGShape::RectangleShapeType, QPointF(0, 0), 1.0f, QColor(Qt::black), QColor());
    shape.setFrame(QRectF(0, 0, 40, 40));
    FakeDelegate delegate(&shape);
    TGShapeProperties pane;
    pane.setDelegate(&delegate);
    pane.updatePropertiesWithDelegate();

    // Typed values are percentages: 150 is cut to 100 and stored as 1.0, -5 becomes 0, and 40 is
    // stored as 0.4. NaN needs handling of its own, since it fails every ordinary comparison; here
    // it must end up as 0.
    const struct
    {
        float typed;
        double stored;
    } cases[] = { { 150, 1.0 }, { -5, 0.0 }, { 40, 0.4 }, { NAN, 0.0 } };
    for (const auto &c : cases) {
        pane.setOpacityLevel(c.typed);
        // The percentage passes through a float, so the stored fraction is compared with a
        // tolerance.
        EXPECT_NEAR(shape.opacityLevel(), c.stored, 1e-6) << c.typed;
        EXPECT_NEAR(pane.opacityLevel(), c.stored * 100, 1e-4) << c.typed;
    }
    pane.opacityControl()->setValue(70); // the control goes through the setter
    EXPECT_NEAR(shape.opacityLevel(), 0.7, 1e-6);
}

TEST(TGShapePropertiesTest, NoObjectOrNoDelegateAnswerClearsAndAsksNothing)
{
    TGShape shape(TGShape::RectangleShapeType, QPointF(5, 5), 1.0f, QColor(Qt::green), QColor());
    shape.setFrame(QRectF(5, 5, 60, 60));
    TGShapeProperties pane;
    // Implements neither the update nor the dialog interface, so the edit and the panel call below
    // have nobody to ask and must simply return.
    ObjectOnlyDelegate objectOnly(&shape);
    pane.setDelegate(&objectOnly);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.xField()->text(), "5");
    editField(pane.xField(), "99");
    pane.showColorPanel();
    EXPECT_EQ(shape.frame().x(), 5); // no update delegate: the object stays

    // Replaces a delegate whose object had filled the pane with 5 and 60. The zeros below
    // therefore show that the old values were cleared.
    FakeDelegate none; // answers, but with no object
    pane.setDelegate(&none);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.xField()->text(), "0");
    EXPECT_EQ(pane.heightField()->text(), "0");
    EXPECT_EQ(TGPropertiesSupport::colorWellColor(pane.colorWell()), QColor(Qt::black));
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 100.0f);

    // A pane of the wrong kind shows nothing of the object.
    TGLine line(QColor(Qt::red), 1.0f, QPointF(3, 3));
    // The delegate does return an object, but a line does not suit a shape pane, so it is treated
    // like no object at all.
    FakeDelegate wrongKind(&line);
    pane.setDelegate(&wrongKind);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.xField()->text(), "0");
}

TEST(TGLinePropertiesTest, FillsPointsCapsAndDashStyleAndMovesBothEnds)
{
    TGLine line(QColor(Qt::red), 3.0f, QPointF(10.5, 20));
    line.setEndPoint(QPointF(110, 220.25));
    line.setAnchorStyleEndCapStyle(TGLine::RoundLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    line.setLineDashStyle(TGDrawingObject::DashLineDashStyle);
    line.setOpacityLevel(0.5);
    LineDelegate delegate(&line);
    TGLineProperties pane;
    pane.setDelegate(&delegate);
    EXPECT_TRUE(pane.delegateRespondsToApplyDashStyleMenu());

    pane.updatePropertiesWithDelegate();
    // The menu is asked for during the fill, and it has to arrive before the line's style can be
    // selected in it.
    EXPECT_EQ(delegate.menuRequests, 1);
    // The dash style has the number 2, found through the item data and not through the position in
    // the list.
    EXPECT_EQ(pane.dashStylePopUp()->currentData().toInt(), 2);
    EXPECT_EQ(pane.anchorXField()->text(), "10.5");
    EXPECT_EQ(pane.endYField()->text(), "220.25");
    // Round caps carry the tag 3 and arrows the tag 5. The two ends are set differently, so
    // swapped pop-ups would be noticed.
    EXPECT_EQ(pane.selectedAnchorTag(), 3);
    EXPECT_EQ(pane.selectedEndCapTag(), 5);
    EXPECT_EQ(pane.endCapPopUp()->currentData().toInt(), 5);
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 50.0f);
    EXPECT_EQ(TGPropertiesSupport::colorWellColor(pane.colorWell()), line.color());
    // The fill writes the same values back.
    EXPECT_EQ(line.origin(), QPointF(10.5, 20));
    EXPECT_EQ(line.endPoint(), QPointF(110, 220.25));
    EXPECT_EQ(line.lineDashStyle(), 2);
    EXPECT_DOUBLE_EQ(line.opacityLevel(), 0.5);

    // Typing alone changes nothing; the end of editing in a coordinate field moves both ends.
    const int requests = delegate.updateRequests;
    pane.anchorXField()->setText("0");
    pane.endXField()->setText("300");
    EXPECT_EQ(line.origin().x(), 10.5);
    // The signal comes from the end field alone, yet the anchor's new x of 0 is applied too,
    // because an update reads all the coordinate fields.
    Q_EMIT pane.endXField()->editingFinished();
    EXPECT_EQ(delegate.updateRequests, requests + 1);
    EXPECT_EQ(line.origin(), QPointF(0, 20));
    EXPECT_EQ(line.endPoint(), QPointF(300, 220.25));

    pane.dashStylePopUp()->setCurrentIndex(pane.dashStylePopUp()->findData(4));
    // Changing the index from code does not send Qt's activated signal, so the choice is applied
    // by calling the pane directly.
    pane.setDashStyle();
    pane.setSelectedAnchorTag(TGLine::SquareLineCapStyle);
    EXPECT_EQ(line.lineDashStyle(), 4);
    EXPECT_EQ(line.anchorCapStyle(), 1);
    // Changing the anchor must leave the arrow at the other end as it was.
    EXPECT_EQ(line.endCapStyle(), 5);
}

TEST(TGLinePropertiesTest, WithoutADashMenuTheLineKeepsItsDashStyle)
{
    TGLine line(QColor(Qt::black), 1.0f, QPointF(0, 0));
    line.setEndPoint(QPointF(50, 50));
    line.setLineDashStyle(TGDrawingObject::DashDotLineDashStyle);
    FakeDelegate delegate(&line); // no dash-style menu
    TGLineProperties pane;
    pane.setDelegate(&delegate);
    EXPECT_FALSE(pane.delegateRespondsToApplyDashStyleMenu());
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.dashStylePopUp()->count(), 0);
    // An empty pop-up's data reads as 0, so writing it back would reset the line from style 3 to
    // 0. The pane has to leave the style alone when it has no menu.
    EXPECT_EQ(line.lineDashStyle(), 3);

    FakeDelegate none;
    pane.setDelegate(&none);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.anchorXField()->text(), "0");
    EXPECT_EQ(pane.selectedEndCapTag(), 0);
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 100.0f);
}

TEST(TGImagePropertiesTest, ShowsNameTypeAndReferenceAndWritesOnlyTheTitle)
{
    TGImage image(solidImage(40, 30), QPointF(12, 14));
    image.setTitle("Sunset");
    image.setPathExtension("png");
    image.setFileReference("0123456789abcdef0123456789abcdef");
    image.setOpacityLevel(0.8);
    FakeDelegate delegate(&image);
    TGImageProperties pane;
    pane.setDelegate(&delegate);

    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.nameField()->text(), "Sunset");
    EXPECT_EQ(pane.imageTypeField()->text(), "png");
    EXPECT_EQ(pane.MD5Field()->text(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(pane.widthField()->text(), "40");
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 80.0f);

    // Changed before the name is edited, so that the update which follows sees the altered text.
    // The image's reference must stay the same, because it ties the image to its stored file.
    pane.MD5Field()->setText("ffff");
    editField(pane.nameField(), "Sunrise");
    EXPECT_EQ(image.title(), "Sunrise");
    EXPECT_EQ(image.fileReference(), "0123456789abcdef0123456789abcdef");

    editField(pane.widthField(), "80");
    EXPECT_DOUBLE_EQ(image.frame().width(), 80);
    // A new width keeps the top left corner where it was; the image grows to the right.
    EXPECT_EQ(image.frame().topLeft(), QPointF(12, 14));

    FakeDelegate none;
    pane.setDelegate(&none);
    pane.updatePropertiesWithDelegate();
    EXPECT_TRUE(pane.nameField()->text().isEmpty());
    EXPECT_TRUE(pane.MD5Field()->text().isEmpty());
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 100.0f);
}

TEST(TGTextPropertiesTest, FillsTypeAndFrameAndWritesOnlySizeAndPosition)
{
    TGText text;
    text.setTextType(TGText::Heading);
    text.setFrame(QRectF(20.5, 30, 540, 60));
    // Remembered because this pane has no say over colour: later edits of size and position must
    // leave it unchanged.
    const QColor color = text.color();
    TextDelegate delegate(&text);
    TGTextProperties pane;
    pane.setDelegate(&delegate);
    EXPECT_TRUE(pane.delegateRespondsToTextTypeDidChange());
    EXPECT_TRUE(pane.delegateRespondsToBulletTypeDidChange());
    EXPECT_TRUE(pane.delegateRespondsToBulletTypeForController());

    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.textTypePopUp()->currentData().toInt(), int(TGText::Heading));
    EXPECT_EQ(pane.xField()->text(), "20.5"); // texts show float frames
    EXPECT_TRUE(pane.bulletBox()->isHidden());
    // Filling a text pane asks for no update, unlike the shape pane, whose opacity setter does.
    EXPECT_EQ(delegate.updateRequests, 0);
    // The bullet delegate is left alone for plain text, even though it could answer.
    EXPECT_TRUE(delegate.bulletTypes.isEmpty());

    editField(pane.widthField(), "600");
    editField(pane.yField(), "100");
    EXPECT_EQ(text.frame().topLeft(), QPointF(20.5, 100));
    EXPECT_DOUBLE_EQ(text.size().width(), 600);
    EXPECT_EQ(text.color(), color);

    // Choosing a type hands it to the delegate, then the pane shows the (converted) object again.
    const int fills = delegate.objectRequests;
    pane.textTypePopUp()->setCurrentIndex(pane.textTypePopUp()->findData(int(TGText::Body2)));
    pane.setTextType();
    // The pane does not convert the text itself. The delegate does so, and the extra object
    // request shows that the pane then reads the result again.
    EXPECT_EQ(delegate.textTypes, QList<int>({ TGText::Body2 }));
    EXPECT_EQ(delegate.objectRequests, fills + 1);
    EXPECT_EQ(pane.textTypePopUp()->currentData().toInt(), int(TGText::Body2));
}

TEST(TGTextPropertiesTest, BulletedTextShowsItsBulletTypeThroughTheDelegate)
{
    TGBulletedText bulleted;
    bulleted.setBulletType(TGBulletedText::UppercaseRoman);
    TextDelegate delegate(&bulleted);
    TGTextProperties pane;
    pane.setDelegate(&delegate);
    pane.updatePropertiesWithDelegate();
    EXPECT_FALSE(pane.bulletBox()->isHidden());
    // Filling the pane reports the bullet type it has just read, so the delegate hears 13 once
    // although nobody changed it. Applying that value again leaves the text as it was.
    EXPECT_EQ(delegate.bulletTypes, QList<int>({ 13 }));
    EXPECT_EQ(pane.bulletType(), 13);
    EXPECT_EQ(pane.bulletTypePopUp()->currentData().toInt(), 13);

    pane.setBulletType(TGBulletedText::DecimalNumber);
    EXPECT_EQ(bulleted.bulletType(), 10);

    // Without a delegate answer the bullet type reads 11; a nil fill selects Body1 and keeps the box.
    FakeDelegate plain;
    // The plain delegate lacks the bullet interfaces and has no object, so the bulleted text is
    // now out of the pane's reach.
    pane.setDelegate(&plain);
    EXPECT_FALSE(pane.delegateRespondsToBulletTypeForController());
    EXPECT_EQ(pane.bulletType(), 11);
    pane.setBulletType(TGBulletedText::LowercaseAlpha);
    // Still 10: without a bullet delegate the new type has nowhere to go.
    EXPECT_EQ(bulleted.bulletType(), 10);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.textTypePopUp()->currentData().toInt(), int(TGText::Body1));
    EXPECT_EQ(pane.xField()->text(), "0");
    EXPECT_FALSE(pane.bulletBox()->isHidden());
}

TEST(TGFramePropertiesTest, PenAndEquationPanesWriteFrameAndOpacity)
{
    TGPen pen(solidImage(30, 20), QPointF(4, 6));
    pen.setOpacityLevel(0.6);
    {
        // The delegate and pane live in this block only, while the pen outside it keeps the
        // changes.
        FakeDelegate delegate(&pen);
        TGPenProperties pane;
        pane.setDelegate(&delegate);
        pane.updatePropertiesWithDelegate();
        EXPECT_EQ(pane.xField()->text(), "4");
        EXPECT_FLOAT_EQ(pane.opacityLevel(), 60.0f);
        editField(pane.xField(), "44");
        EXPECT_EQ(pen.frame().x(), 44);
        pane.setOpacityLevel(10);
        EXPECT_NEAR(pen.opacityLevel(), 0.1, 1e-6);
        FakeDelegate none;
        pane.setDelegate(&none);
        pane.updatePropertiesWithDelegate();
        EXPECT_EQ(pane.xField()->text(), "0");
        // The last value set stays when there is no object, whereas the shape, line and image
        // panes go back to 100.
        EXPECT_FLOAT_EQ(pane.opacityLevel(), 10.0f); // unchanged without an object
    }
    TGEquation equation(QByteArray("<math/>"), solidImage(50, 20), QPointF(8, 9));
    {
        TGEquationProperties pane;
        // A new pane starts fully opaque before any delegate is set.
        EXPECT_FLOAT_EQ(pane.opacityLevel(), 100.0f);
        FakeDelegate delegate(&equation);
        pane.setDelegate(&delegate);
        pane.updatePropertiesWithDelegate();
        editField(pane.heightField(), "40");
        EXPECT_DOUBLE_EQ(equation.frame().height(), 40);
        // The height changed alone, so the corner must still be at (8, 9).
        EXPECT_EQ(equation.frame().topLeft(), QPointF(8, 9));
    }
}

TEST(TGLinkPropertiesTest, ShowsTheURLWithTheSameToolTipAndOpacityWithoutAnUpdate)
{
    TGLinkImage link(QUrl("https://example.org/page?x=1"), QPointF(100, 100));
    link.setOpacityLevel(0.3);
    FakeDelegate delegate(&link);
    TGLinkProperties pane;
    pane.setDelegate(&delegate);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.linkField()->text(), "https://example.org/page?x=1");
    // The full address is repeated as the tool tip, so it can be read when the field is too narrow
    // for it.
    EXPECT_EQ(pane.linkField()->toolTip(), pane.linkField()->text());
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 30.0f);
    // The opacity is shown without going through a setter that requests an update, so merely
    // selecting a link does not write to it.
    EXPECT_EQ(delegate.updateRequests, 0);

    editField(pane.xField(), "7");
    EXPECT_EQ(delegate.updateRequests, 1);
    EXPECT_EQ(link.frame().x(), 7);
    // Moving the link writes its frame back and must not disturb the opacity it was read with.
    EXPECT_NEAR(link.opacityLevel(), 0.3, 1e-6);

    // A link of no known kind leaves the pane as it was.
    TGLinkImage unknown(QPointF(0, 0));
    // The object is a link image, but one made without a URL. The pane keeps the earlier address
    // and x value, where a shape pane given an unsuitable object clears its fields.
    FakeDelegate other(&unknown);
    pane.setDelegate(&other);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.linkField()->text(), "https://example.org/page?x=1");
    EXPECT_EQ(pane.xField()->text(), "7");
}

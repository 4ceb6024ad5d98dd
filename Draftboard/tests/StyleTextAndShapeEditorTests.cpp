// The style editor's text and shape tabs: the sample layout, the bullet cap, selecting a level by
// clicking its sample, colour drops, the defaults, and a picture of every tab of the panel.
#include "DraftboardFixture.h"

#include "Draftboard/panels/ShadowController.h"
#include "Draftboard/styles/StyleBackgroundController.h"
#include "Draftboard/styles/StyleFilesController.h"
#include "Draftboard/styles/StyleShapeController.h"
#include "Draftboard/styles/StyleTextController.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/text/TGTextNode.h"
#include "Toolbelt/TGShadow.h"
#include "Widgetry/TGKeyPanel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The controllers get a pointer to the look and edit it in place. As a member it outlives the
// controllers, which are locals of the tests, and the tests read results straight from it.
class StyleTabEditorTest : public DraftboardTest
{
protected:
    void SetUp() override
    {
        DraftboardTest::SetUp();
        // The text controller shows the look's text nodes, so they have to exist before any test
        // calls setupControls. The tests expect three of them.
        m_look.createDefaultAttributedTextNodes();
    }
    TGSlideLayersDataSource m_look;
};

// Starts with bounds far too low for three samples and follows the layout with a running y that
// repeats the rule: 50 points before each sample and 50 after the last.
TEST_F(StyleTabEditorTest, SamplesStackFiftyPointsApartAndTheBoundsGrowToHoldThem)
{
    StyleTextController text;
    text.setupControls(&m_look);
    text.textPreview()->setScaleWidthFactorHeightFactor(1600, 100);
    text.setTextNodePositions();
    const QList<TGTextNode *> levels = text.orderedTextNodes();
    ASSERT_EQ(levels.size(), 3);
    qreal y = 50;
    for (const TGTextNode *level : levels) {
        EXPECT_DOUBLE_EQ(level->origin().y(), y) << level->title().toStdString();
        EXPECT_DOUBLE_EQ(level->origin().x(), 480) << "30 % of the width";
        // With heights of 40, 60 and 80, for example, the samples would start at 50, 140 and 250,
        // and y would end at 380, the height the bounds must grow to.
        y += 50 + level->size().height();
    }
    EXPECT_DOUBLE_EQ(text.textPreview()->bounds().height(), y);
    EXPECT_DOUBLE_EQ(text.textPreview()->bounds().width(), 1600);

    // Taller bounds stay as they are.
    text.textPreview()->setScaleWidthFactorHeightFactor(1600, 1200);
    text.setTextNodePositions();
    EXPECT_DOUBLE_EQ(text.textPreview()->bounds().height(), 1200);
}

// The cap is the character that follows a number or letter in a list. The field holds one
// character, and typing another replaces the old one instead of being rejected.
TEST_F(StyleTabEditorTest, TheBulletCapKeepsTheCharacterTypedAfterIt)
{
    StyleTextController text;
    text.setupControls(&m_look);
    text.setBullet(TGBulletTypes::UppercaseAlpha);
    const struct
    {
        const char *name;
        QString typed;
        QString cap;
    } rows[] = {
        { "a parenthesis after the dot", QStringLiteral(".)"), QStringLiteral(")") },
        { "a character outside the BMP stays whole", QStringLiteral(".") + QString::fromUcs4(U"\U0001F600", 1),
            QString::fromUcs4(U"\U0001F600", 1) },
        { "one character is kept", QStringLiteral("-"), QStringLiteral("-") },
        { "an empty cap", QString(), QString() },
    };
    for (const auto &row : rows) {
        text.bulletCapField()->setText(row.typed);
        // The handler is called directly, so the test does not depend on which signal of the field
        // leads to it. It must correct the field and pass the same cap to the look.
        text.controlTextDidChange();
        EXPECT_EQ(text.bulletCapField()->text(), row.cap) << row.name;
        EXPECT_EQ(m_look.bulletCap(), row.cap) << row.name;
    }

    // An arrow takes no cap, so the field is emptied and disabled. Going back to a numbered bullet
    // enables it again but does not bring the old cap back.
    text.bulletCapField()->setText(QStringLiteral("."));
    text.setBullet(TGBulletTypes::ArrowBullet);
    EXPECT_FALSE(text.bulletCapField()->isEnabled());
    EXPECT_TRUE(text.bulletCapField()->text().isEmpty());
    text.setBullet(TGBulletTypes::DecimalNumber);
    EXPECT_TRUE(text.bulletCapField()->isEnabled());
    EXPECT_TRUE(text.bulletCapField()->text().isEmpty());
}

// Uses the middle sample, which has a neighbour on both sides, so a hit test that is off by one
// level would be noticed.
TEST_F(StyleTabEditorTest, AClickSelectsTheSampleUnderItAndAClickBetweenDeselects)
{
    StyleTextController text;
    text.setupControls(&m_look);
    // The click points are computed from the sample frames, so the layout must be done first.
    text.setTextNodePositions();
    const QList<TGTextNode *> levels = text.orderedTextNodes();
    ASSERT_EQ(levels.size(), 3);
    // Red differs from the black shown without a selection, so the colour well can only show it if
    // it follows the selected level.
    levels.at(1)->setColor(Qt::red);

    text.viewDidReceiveMouseDownEventAtPoint(text.textPreview(), nullptr, levels.at(1)->frame().center());
    EXPECT_EQ(text.selectedTextNode(), levels.at(1));
    EXPECT_TRUE(text.fontComboBox()->isEnabled());
    EXPECT_EQ(text.fontComboBox()->currentText(), levels.at(1)->fontName());
    EXPECT_EQ(text.textColorWellColor(), QColor(Qt::red));
    text.setColor(StyleTextController::TextColorWell, Qt::blue);
    EXPECT_EQ(levels.at(1)->color(), QColor(Qt::blue));

    // Halfway between the bottom of the first sample and the top of the second. With the 50 point
    // gap that is 25 points from either, clear of both.
    const QPointF between(
        levels.at(1)->frame().center().x(), (levels.at(0)->frame().bottom() + levels.at(1)->frame().top()) / 2);
    text.viewDidReceiveMouseDownEventAtPoint(text.textPreview(), nullptr, between);
    // Without a selection the controls are disabled and the colour well goes back to black. The
    // middle level keeps its blue, even when a colour is set afterwards.
    EXPECT_EQ(text.selectedTextNode(), nullptr);
    EXPECT_FALSE(text.fontComboBox()->isEnabled());
    EXPECT_FALSE(text.textApplicationCell(0)->isEnabled());
    EXPECT_EQ(text.textColorWellColor(), QColor(Qt::black));
    text.setColor(StyleTextController::TextColorWell, Qt::green);
    EXPECT_EQ(levels.at(1)->color(), QColor(Qt::blue)) << "no level, no edit";
}

// Where the drop lands decides which colour changes, line or fill. Each row states both, so a drop
// that also touched the other colour fails.
TEST_F(StyleTabEditorTest, AColourDropColoursTheSampleItLandsOn)
{
    StyleShapeController shapes;
    m_look.setForegroundColor(Qt::darkGray);
    m_look.setFillColor(Qt::white);
    shapes.setupControls(&m_look);
    QMimeData colour;
    colour.setColorData(QColor(Qt::magenta));
    const struct
    {
        const char *name;
        QPointF point;
        QColor line;
        QColor fill;
    } rows[] = {
        { "the line takes the line colour", QPointF(800, 210), Qt::magenta, Qt::white },
        { "the rectangle takes the fill", QPointF(1200, 840), Qt::darkGray, Qt::magenta },
        { "a miss changes nothing", QPointF(800, 1150), Qt::darkGray, Qt::white },
    };
    for (const auto &row : rows) {
        // The look keeps what the last drop changed, so both colours are put back before each row.
        m_look.setForegroundColor(Qt::darkGray);
        m_look.setFillColor(Qt::white);
        // True is expected for the miss as well: the result tells that the drag carried a colour,
        // not that a sample was hit.
        EXPECT_TRUE(shapes.acceptDropAtPointInView(&colour, row.point, shapes.sampleView())) << row.name;
        EXPECT_EQ(m_look.foregroundColor(), row.line) << row.name;
        EXPECT_EQ(m_look.fillColor(), row.fill) << row.name;
    }
    QMimeData noColour;
    // The word "red" is plain text and not colour data, so the drop is refused although it names a
    // colour.
    noColour.setText(QStringLiteral("red"));
    EXPECT_FALSE(shapes.acceptDropAtPointInView(&noColour, QPointF(800, 210), shapes.sampleView()));
}

// The defaults cover shadow, line width and the kinds that take a shadow. Line and fill colour are
// left as they were, which is why both start with unusual values.
TEST_F(StyleTabEditorTest, ShapeDefaultsAndShadowKinds)
{
    StyleShapeController shapes;
    m_look.setForegroundColor(Qt::red);
    m_look.setFillColor(Qt::blue);
    m_look.setLineWidth(9);
    m_look.setShadow(TGShadow(QSizeF(4, 4), 3, Qt::black));
    shapes.setupControls(&m_look);
    shapes.setToDefault();
    EXPECT_FALSE(m_look.shadow().has_value());
    // Resetting removes the shadow but marks all five kinds, 0 to 4, so a shadow set later applies
    // to each of them.
    EXPECT_EQ(m_look.indexesOfObjectTypesWithShadow(), (QSet<int> { 0, 1, 2, 3, 4 }));
    EXPECT_FLOAT_EQ(m_look.lineWidth(), 4.0f);
    EXPECT_EQ(m_look.foregroundColor(), QColor(Qt::red));
    EXPECT_EQ(m_look.fillColor(), QColor(Qt::blue));
    EXPECT_EQ(shapes.wellColor(StyleShapeController::LineColorWell), QColor(Qt::red));
    EXPECT_EQ(shapes.wellColor(StyleShapeController::FillColorWell), QColor(Qt::blue));

    // Leaving out a kind changes the look only: the samples keep showing the shadow.
    shapes.setShadow(TGShadow(QSizeF(4, 4), 3, Qt::black));
    // Takes kind 1 out of the set of five while the shadow itself stays in place.
    shapes.applyShadow(1, false);
    EXPECT_FALSE(m_look.indexesOfObjectTypesWithShadow().contains(1));
    for (const TGScreenObject *sample : shapes.shapes())
        EXPECT_TRUE(sample->shadow().has_value());
}

// Checks both directions: opening the panel loads the look's shadow into it, and a change in the
// panel goes back to the look.
TEST_F(StyleTabEditorTest, TheShadowPanelShowsTheShapesShadowAndGivesItsOwnToTheLook)
{
    StyleShapeController shapes;
    m_look.setShadow(TGShadow(QSizeF(4, -2), 3, Qt::black));
    shapes.setupControls(&m_look);
    QPushButton *shadowButton = nullptr;
    // The button is found by its label, so a change of that text makes the assertion below fail
    // before anything is clicked.
    for (QPushButton *button : shapes.shapeStyleTabViewItem()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Shadow..."))
            shadowButton = button;
    ASSERT_TRUE(shadowButton);
    shadowButton->click();
    ShadowController *panel = ShadowController::sharedController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->shadow().shadowBlurRadius(), 3) << "the panel opens on the look's shadow";
    panel->setBlurRadius(7);
    ASSERT_TRUE(m_look.shadow());
    EXPECT_EQ(m_look.shadow()->shadowBlurRadius(), 7);
    // The offset was not touched in the panel, so keeping (4, -2) shows that the other values of
    // the shadow survive a change of the blur.
    EXPECT_EQ(m_look.shadow()->shadowOffset(), QSizeF(4, -2));
    // The panel is shared and would outlive the shapes controller and the look it reports to, so
    // it is released before both go away.
    ShadowController::releaseSharedController();
}

// Unlike the other tests, this one works on the data source of the shared StyleController, because
// the image is stored with the style selected there.
TEST_F(StyleTabEditorTest, ABackgroundImageGoesToTheSelectedStyle)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("sky.png"));
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 200));
    ASSERT_TRUE(image.save(picture));

    StyleController &controller = StyleController::sharedInstance();
    StyleBackgroundController background;
    background.setupControls(controller.stylesDataSource());
    // No style selected: nothing is asked and nothing changes.
    EXPECT_FALSE(background.loadBackgroundImage());
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());

    TGSlideLayersDataSource look;
    TGStyle style(QStringLiteral("B"));
    ASSERT_TRUE(StylesImportExportManager::saveStyleDocument(style.styleDocumentForDataSource(&look).get()));
    // The style was saved straight to disk, so the list has to be read again before it can be
    // selected; the next line relies on the refresh selecting it.
    controller.filesController().refreshStyleFilesList();
    ASSERT_TRUE(controller.filesController().selectedStyle());
    // The answer must be queued before the call that asks for a file, since the question is
    // answered from the queue.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ picture }));
    ASSERT_TRUE(background.loadBackgroundImage());
    EXPECT_EQ(TGModal::presentedRequests().value(0).title, QStringLiteral("Load Background Image Style"));
    const QString stored = controller.stylesDataSource()->backgroundImageMD5WithPathExtension(true);
    // The image is stored under its MD5 with extension, not as "sky.png", and must be among the
    // media files of style "B".
    EXPECT_TRUE(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath("B", false).contains(stored));
    EXPECT_FALSE(controller.stylesDataSource()->backgroundImage().isNull());
}

// Writes pictures for people to look at. The test itself checks only that each tab can be grabbed
// and saved, not what it looks like.
TEST_F(StyleTabEditorTest, PicturesOfEveryTabOfTheStyleEditor)
{
    TGSlideLayersDataSource look;
    look.setBackgroundColor(QColor(60, 90, 160));
    TGStyle style(QStringLiteral("P"));
    style.setTitle(QStringLiteral("Pictured"));
    ASSERT_TRUE(StylesImportExportManager::saveStyleDocument(style.styleDocumentForDataSource(&look).get()));
    StyleController &controller = StyleController::sharedInstance();
    controller.filesController().refreshStyleFilesList();
    // The panel draws from the shared data source, so the style has to be applied to it before the
    // panel is shown, or the pictures would not show this style.
    controller.filesController().applySelectedStyleToSharedStyleDataSource();
    controller.showStyles();
    controller.stylesPanel()->resize(640, 640);
    // The environment variable takes precedence; without it the folder compiled in as a macro is
    // used.
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    QTabWidget *tabs = controller.stylesTabView();
    ASSERT_EQ(tabs->count(), 4);
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        // Lets the page just switched to lay itself out and paint before it is grabbed.
        QCoreApplication::processEvents();
        // The identifier becomes part of the file name, so each tab needs its own or a later
        // picture would replace an earlier one.
        const QString identifier = tabs->widget(index)->property("identifier").toString();
        const QImage picture = controller.stylesPanel()->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("style-editor-%1.png").arg(identifier))));
    }
}

} // namespace

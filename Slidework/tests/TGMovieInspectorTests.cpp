// The movie and symbol inspector panes, driven through a fake delegate.

#include "Slidework/inspectors/TGMovieProperties.h"
#include "Slidework/inspectors/TGSymbolProperties.h"
#include "Slidework/media/TGFlashMovie.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGSymbol.h"
#include "TGFlashTestSupport.h"
#include "Testkit/TGScopedEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Plays both delegate roles for a pane: it hands over the object to show, and when the pane
// reports an edit it has the pane write its values straight into that object. Tests can therefore
// edit a control and read the result from the object.
class ApplyingDelegate : public TGInspectorPropertiesObjectDelegate, public TGInspectorPropertiesUpdateDelegate
{
public:
    explicit ApplyingDelegate(TGScreenObject *object)
        : object(object)
    {
    }
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *) override
    {
        // With no object the answer is an invalid QVariant, not a variant holding a null pointer.
        return object ? QVariant::fromValue(object) : QVariant();
    }
    void requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties) override
    {
        // Counted before the null check, so a request made while there is no object still shows
        // up.
        ++updateRequests;
        if (object)
            properties->applyPropertiesToObject(QVariant::fromValue(object));
    }
    // Not owned; the object has to outlive its use through this delegate.
    TGScreenObject *object = nullptr;
    int updateRequests = 0;
};

// Builds a complete settings map, with "PlayTransparently" fixed at 0, so that comparing whole
// maps also reveals a key that was added, dropped or changed by accident.
QVariantMap playback(int visible, int controller, int repeat, int fullScreen, int autoplay, int delay)
{
    return { { "Visible", visible }, { "ShowController", controller }, { "Repeat", repeat },
        { "FullScreen", fullScreen }, { "Autoplay", autoplay }, { "Delay", delay }, { "PlayTransparently", 0 } };
}

} // namespace

TEST(TGMoviePropertiesTest, ShowsThePlaybackSettingsAndWritesThemBack)
{
    // The file need not exist for this test: the type field's "mov" matches the path's extension.
    TGMovie movie(QUrl::fromLocalFile(QStringLiteral("/nowhere/clip.mov")), QPointF(10, 20));
    movie.setTitle("Clip");
    movie.setSize(QSizeF(320, 240));
    movie.setMovieProperties(playback(0, 1, 0, 1, 1, 4));
    ApplyingDelegate delegate(&movie);
    TGMovieProperties pane;
    pane.setDelegate(&delegate);

    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(delegate.updateRequests, 0); // showing the object writes nothing back
    EXPECT_EQ(pane.nameField()->text(), "Clip");
    EXPECT_EQ(pane.movieTypeField()->text(), "mov");
    EXPECT_EQ(pane.widthField()->text(), "320");
    EXPECT_FALSE(pane.hideDuringPresentation()); // "Visible" NO shows NO: not inverted
    EXPECT_TRUE(pane.showMovieControls());
    EXPECT_TRUE(pane.playFullScreen());
    EXPECT_TRUE(pane.autoPlay());
    EXPECT_EQ(pane.delayBeforeAutoPlay(), 4);
    EXPECT_FALSE(pane.isFlashMovie());
    EXPECT_FALSE(pane.playTransparentlyButton()->isEnabled());
    EXPECT_TRUE(pane.moviePropertiesBox()->isEnabled());
    EXPECT_EQ(movie.movieProperties(), playback(0, 1, 0, 1, 1, 4));

    // The setter sends its request at once, which takes the count from 0 to 1 and stores the value
    // in the movie.
    pane.setPlayContinuously(true);
    EXPECT_EQ(delegate.updateRequests, 1);
    EXPECT_EQ(movie.movieProperties().value("Repeat").toInt(), 1);
    pane.delayField()->setText("9");
    // QLineEdit::setText() doesn't emit editingFinished, so the test emits it to stand for the
    // user leaving the field.
    Q_EMIT pane.delayField()->editingFinished();
    EXPECT_EQ(movie.movieProperties().value("Delay").toInt(), 9);
    pane.nameField()->setText("Renamed");
    Q_EMIT pane.nameField()->editingFinished();
    EXPECT_EQ(movie.title(), "Renamed");

    // No object: cleared flags, the delay stays.
    ApplyingDelegate none(nullptr);
    pane.setDelegate(&none);
    pane.updatePropertiesWithDelegate();
    EXPECT_TRUE(pane.nameField()->text().isEmpty());
    EXPECT_FALSE(pane.showMovieControls());
    EXPECT_FALSE(pane.autoPlay());
    // The 9 is left over from the edit above; a reset would have cleared it along with the flags.
    EXPECT_EQ(pane.delayBeforeAutoPlay(), 9);
}

class TGMovieFlashPropertiesTest : public TGFlashTest::FlashTest
{
};

TEST_F(TGMovieFlashPropertiesTest, FlashMoviesAreMarkedAndDynamicObjectsCantChangeTheirSettings)
{
    TGFlashMovie flash(QUrl::fromLocalFile(QStringLiteral("/nowhere/game.swf")), QPointF(0, 0));
    ApplyingDelegate delegate(&flash);
    TGMovieProperties pane;
    pane.setDelegate(&delegate);
    pane.updatePropertiesWithDelegate();
    EXPECT_TRUE(pane.isFlashMovie());
    EXPECT_TRUE(pane.playTransparentlyButton()->isEnabled());
    // Selecting a new movie (transparent, without the setting) neither reloads it nor makes it opaque.
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(delegate.updateRequests, 0);
    // Writing settings back could make the Flash view load again, so the load count is checked
    // along with the request count.
    EXPECT_EQ(TGFlashTest::record().loads, 0);
    EXPECT_TRUE(flash.flashMovieView()->isTransparent());

    // Three spellings of one extension show that the check for dynamic objects ignores case.
    for (const char *extension : { "tdo", "TDO", "Tdo" }) {
        TGMovie dynamic(QUrl::fromLocalFile(QStringLiteral("/nowhere/quiz.") + extension), QPointF(0, 0));
        ApplyingDelegate dynamicDelegate(&dynamic);
        // The pane is reused, so each round replaces the delegate before updating; the one from
        // the round before has already been destroyed.
        pane.setDelegate(&dynamicDelegate);
        pane.updatePropertiesWithDelegate();
        EXPECT_FALSE(pane.moviePropertiesBox()->isEnabled()) << extension;
        EXPECT_FALSE(pane.autoPlayOptionsBox()->isEnabled()) << extension;
    }
}

TEST(TGSymbolPropertiesTest, PickingASymbolGivesItToTheObjectAndKeepsItSelected)
{
    QTemporaryDir support;
    ASSERT_TRUE(support.isValid());
    // Set before the symbol and the pane are created, so that they look for symbols in the
    // temporary folder and find just the two pictures written below.
    TGScopedEnvironment supportDirectory("TANAGER_SUPPORT_DIR", QFile::encodeName(support.path()));
    const QString symbols = support.filePath(QStringLiteral("Symbols"));
    ASSERT_TRUE(QDir().mkpath(symbols));
    for (const auto &[name, color] : { std::pair { "Star", Qt::black }, std::pair { "Moon", Qt::blue } }) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QDir(symbols).filePath(QString::fromLatin1(name) + ".png"), "PNG"));
    }

    TGSymbol symbol(QStringLiteral("Star"), QPointF(10, 10));
    // The object stores opacity as a fraction and the pane shows a percentage: 0.5 here is
    // expected as 50 below, while a pane without an object starts at 100.
    symbol.setOpacityLevel(0.5);
    ApplyingDelegate delegate(&symbol);
    TGSymbolProperties pane;
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 100.0f);
    pane.setDelegate(&delegate);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.xField()->text(), "10");
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 50.0f);
    EXPECT_EQ(symbol.title(), "Star");

    TGSymbolPicker *picker = pane.symbolPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->symbolPickerView(), nullptr);
    // Sharing ownership keeps the cell alive even if the grid drops it during the update, so the
    // address compared later can't belong to a new cell.
    std::shared_ptr<TGGridCell> moon;
    for (const auto &cell : picker->symbolPickerView()->cells()) {
        if (cell->title() == QLatin1String("Moon"))
            moon = cell;
    }
    ASSERT_TRUE(moon);
    // Calls the picker's selection callback directly, in place of a mouse click on the grid.
    picker->gridViewSelectedCell(picker->symbolPickerView(), moon);
    EXPECT_EQ(symbol.title(), "Moon");
    // Compares addresses, not titles: the very cell that was picked must still be selected after
    // the symbol has changed.
    EXPECT_EQ(picker->selectedSymbolCell(), moon.get());
    // A lower bound, so the pane is free to send more requests than two for one pick.
    EXPECT_GE(delegate.updateRequests, 2);

    ApplyingDelegate none(nullptr);
    pane.setDelegate(&none);
    pane.updatePropertiesWithDelegate();
    // Without an object the position falls back to 0 and the opacity to 100, so nothing of the
    // symbol's 10 and 50 stays behind.
    EXPECT_EQ(pane.xField()->text(), "0");
    EXPECT_FLOAT_EQ(pane.opacityLevel(), 100.0f);
}

/*
 * Exercises movie objects on a slide without decoding real video. A fixture swaps the shared
 * player factory for scripted players, so the ending of a URL decides whether a file opens at once
 * (.mov), opens when the test says so (.mp4) or does not open. Movies come from a media file name
 * or from slide XML; the tests then drive play, pause, stop and cleanUp and compare the calls the
 * player recorded, the geometry of the live view and the XML written back. A superview is set
 * before play because the live view becomes its child.
 */
#include "Slidework/media/TGMovie.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/media/TGQuickTimeMovie.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/slide/TGSlide.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGView.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "TGMediaTestSupport.h"

namespace {

using TGMediaTest::drawn;
using TGMediaTest::parsed;
using TGMediaTest::solidImage;
using TGTestXML::childNames;

// A movie file as a scripted media layer opens it: 120 x 90, 2.5 s, a red poster.
class FakePlayer : public TGMoviePlayer
{
public:
    // Doubles as the frame size of a newly made movie, so 120 x 90 turns up again in the tests of
    // default frames.
    QSizeF naturalSize() const override { return QSizeF(120, 90); }
    // The poster is ten times smaller than the natural size, so a test can tell which of the two a
    // value came from, and drawing it into a frame has to scale it.
    QImage posterImage() const override { return solidImage(QSize(12, 9), Qt::red); }
    qint64 durationInMilliseconds() const override { return m_duration; }
    // Borrowed pointer, kept so that tests can compare it with the movie's current view; the
    // player does not own or call it.
    void setVideoOutput(TGMovieView *output) override { m_output = output; }
    // Play, pause and rewind append to one shared list, so a test can check their order as well as
    // their number.
    void play() override { m_calls << QStringLiteral("play"); }
    void pause() override { m_calls << QStringLiteral("pause"); }
    void gotoBeginning() override { m_calls << QStringLiteral("rewind"); }
    void setLoops(bool loops) override { m_loops = loops; }
    bool loops() const override { return m_loops; }
    // Sends the base class's end notice as if playback had run out. Nothing is recorded here, so a
    // later entry in m_calls can come only from the movie's reaction to the notice.
    void reachEnd() const { movieDidEnd(); }

    QStringList m_calls;
    TGMovieView *m_output = nullptr;
    bool m_loops = false;
    qint64 m_duration = 2500;
};

// A file that opens in the background: loaded (or failed) when the test says so.
class LaterPlayer : public FakePlayer
{
public:
    // Turns true after a failure as well, because finish() sets m_loaded in both cases. The
    // getters below therefore test both flags before they report real values.
    bool isLoaded() const override { return m_loaded; }
    bool hasFailed() const override { return m_failed; }
    QString errorString() const override { return m_failed ? QStringLiteral("damaged") : QString(); }
    QSizeF naturalSize() const override { return m_loaded && !m_failed ? QSizeF(120, 90) : QSizeF(0, 0); }
    QImage posterImage() const override { return m_loaded && !m_failed ? FakePlayer::posterImage() : QImage(); }
    // Reports -1 while the duration is unknown, which the movie turns into a length of 0.
    qint64 durationInMilliseconds() const override { return m_loaded && !m_failed ? m_duration : -1; }
    // Both flags are set before movieDidLoad(), because the movie reads size, poster and error in
    // response to that notice. With the order reversed it would still see an unopened file.
    void finish(bool failed)
    {
        m_loaded = true;
        m_failed = failed;
        movieDidLoad();
    }
    bool m_loaded = false;
    bool m_failed = false;
};

// Keeps the change codes in order of arrival, so a test can check that one event led to exactly
// one notice.
class ChangeRecorder : public TGScreenObjectChangeDelegate
{
public:
    void screenObjectDidChange(TGScreenObject *, TGScreenObjectChange code) override { codes.append(code); }
    QList<int> codes;
};

// Holds the factory swap and the helpers that build movies. Movies have to be created inside a
// test body, after SetUp() has installed the scripted factory.
class TGMovieTest : public testing::Test
{
protected:
    // The current factory is saved before it is replaced; otherwise TearDown() would have nothing
    // to put back and later tests in the same program would get fake players.
    void SetUp() override
    {
        m_mediaLayer = TGQuickTimeMovie::moviePlayerFactory();
        // The path's ending is compared with case. An .mp4 gives a player that waits for finish(),
        // a .mov gives one that is ready at once, and any other ending gives null, which stands
        // for a file that cannot be opened.
        TGQuickTimeMovie::setMoviePlayerFactory([](const QUrl &url) -> std::unique_ptr<TGMoviePlayer> {
            if (url.path().endsWith(QLatin1String(".mp4")))
                return std::make_unique<LaterPlayer>();
            if (!url.path().endsWith(QLatin1String(".mov")))
                return nullptr; // only .mov files open
            return std::make_unique<FakePlayer>();
        });
    }
    void TearDown() override { TGQuickTimeMovie::setMoviePlayerFactory(m_mediaLayer); }

    TGQuickTimeMovie::MoviePlayerFactory m_mediaLayer;

    // Goes through TGMovie::movieForURL() rather than a constructor, so the choice of movie kind
    // is part of what is tested. The result is handed over under its concrete type.
    static std::unique_ptr<TGQuickTimeMovie> quickTimeMovie(const QString &fileName = QStringLiteral("abc123.mov"))
    {
        std::unique_ptr<TGMovie> movie = TGMovie::movieForURL(TGMediaManager::localMediaURLForFileName(fileName));
        auto *quickTime = dynamic_cast<TGQuickTimeMovie *>(movie.get());
        EXPECT_TRUE(quickTime);
        // Gives up ownership before the same pointer is wrapped again; without this two smart
        // pointers would delete one movie.
        movie.release();
        return std::unique_ptr<TGQuickTimeMovie>(quickTime);
    }
    // The cast is unchecked, so the movie must have been made through the fixture's factory from a
    // .mov or .mp4 file. It must also still have its view: movieView() is null after cleanUp().
    static FakePlayer *player(const TGQuickTimeMovie &movie)
    {
        return static_cast<FakePlayer *>(movie.movieView()->movie());
    }
    // Takes the same route as a slide loading its objects. The parsed element is destroyed on
    // return, so the object is used after its XML is gone. Null means the element was refused.
    static std::unique_ptr<TGScreenObject> read(const QString &xml)
    {
        const std::unique_ptr<TGXMLElement> element = parsed(xml);
        return TGSlide::screenObjectForElement(*element);
    }
};

// Builds a movie element with the frame (10, 20, 300, 200), deliberately unlike the natural 120 x
// 90. Without a properties argument it has no Properties child at all.
QString movieElement(const QString &properties, const QString &reference = QStringLiteral("abc123"),
    const QString &extension = QStringLiteral("mov"))
{
    // The placeholders are numbered because the extension stands before the reference in the text.
    // All three values go in with one arg() call, so a percent sign inside a value is not taken
    // for another placeholder.
    return QStringLiteral("<ScreenObject Type=\"Movie\"><Position X=\"10\" Y=\"20\"/>"
                          "<Size Width=\"300\" Height=\"200\"/><Shadow/>"
                          "<Movie Name=\"Clip\" FileExtension=\"%2\" Reference=\"%1\"/>%3</ScreenObject>")
        .arg(reference, extension, properties);
}

TEST_F(TGMovieTest, TheFileExtensionChoosesTheKind)
{
    // Mixed-case rows show that the kind is chosen without regard to case. A path without an
    // extension is neither Flash nor TDO and falls through to QuickTime.
    const struct
    {
        const char *path;
        bool flash;
        bool tdo;
    } rows[] = {
        { "/m/a.swf", true, false },
        { "/m/a.SWF", true, false },
        { "/m/a.Swf", true, false },
        { "/m/a.tdo", false, true },
        { "/m/a.TDO", false, true },
        { "/m/a.mov", false, false },
        { "/m/a.mp4", false, false },
        { "/m/noextension", false, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const QString path = QString::fromLatin1(row.path);
        EXPECT_EQ(TGMovie::isFlashMovieAtPath(path), row.flash);
        EXPECT_EQ(TGMovie::isTDOMovieAtPath(path), row.tdo);
        // Flash files go to the Flash kinds (tested with them); everything else plays as QuickTime.
        if (!row.flash && !row.tdo) {
            // The temporary owner lives until the end of the statement, so the cast still looks at
            // an existing movie.
            EXPECT_TRUE(dynamic_cast<TGQuickTimeMovie *>(TGMovie::movieForPath(path).get()));
        }
    }
    // An empty path matches no kind, and an empty URL or path gives no movie. That differs from a
    // named file that fails to open, which still gives a movie object.
    EXPECT_FALSE(TGMovie::isFlashMovieAtPath(QString()));
    EXPECT_FALSE(TGMovie::isTDOMovieAtPath(QString()));
    EXPECT_EQ(TGMovie::movieForURL(QUrl()), nullptr);
    EXPECT_EQ(TGMovie::movieForPath(QString()), nullptr);
    EXPECT_FALSE(TGMovie::registerMovieKindForPathExtension(QStringLiteral("swf2"), nullptr));
}

TEST_F(TGMovieTest, ANewMovieNamesItsFileAndTakesTheDefaults)
{
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    EXPECT_EQ(movie->fileReference(), QStringLiteral("abc123"));
    EXPECT_EQ(movie->pathExtension(), QStringLiteral("mov"));
    EXPECT_EQ(movie->title(), QStringLiteral(""));
    EXPECT_EQ(movie->frame(), QRectF(0, 0, 120, 90)); // the natural size
    EXPECT_EQ(movie->posterImage().size(), QSize(12, 9));
    EXPECT_EQ(movie->length(), 2500);
    EXPECT_FALSE(movie->isActive());
    EXPECT_FALSE(movie->isPaused());
    // Without a client the movie is its own target; a double click then toggles playback, as a
    // later test shows.
    EXPECT_EQ(movie->clientTarget(), movie.get());
    EXPECT_EQ(movie->inspectorPropertiesClassName(), QStringLiteral("TGMovieProperties"));
    EXPECT_EQ(movie->mediaFileNames(), QStringList { QStringLiteral("abc123.mov") });
    EXPECT_EQ(movie->mediaFileNamesCountedBySlide(), movie->mediaFileNames());
    // Tells the slide to leave out its style flag for movies; the slide test checks the written
    // XML for this.
    EXPECT_FALSE(movie->slideAppendsStyleModified());
    EXPECT_TRUE(movie->autoPlay());
    EXPECT_EQ(movie->delay(), 1);
    // Flags are stored as the integers 0 and 1. These defaults belong to newly made movies; one
    // read from XML gets 0 for whatever is missing.
    const QVariantMap defaults { { TGMovieVisibleKey, 1 }, { TGMovieShowControllerKey, 0 }, { TGMovieRepeatKey, 0 },
        { TGMovieFullScreenKey, 0 }, { TGMovieAutoplayKey, 1 }, { TGMovieDelayKey, 1 } };
    EXPECT_EQ(movie->movieProperties(), defaults);

    // Callers change entries in place; setMovieProperties replaces them all.
    movie->movieProperties()[TGMovieDelayKey] = 4;
    // The edit above reaches the movie because movieProperties() returns its own map by reference,
    // and delay() looks the value up on each call.
    EXPECT_EQ(movie->delay(), 4);
    // After this the map has a single entry, so the delay reads as 0. The default of 1 is not
    // filled in again.
    movie->setMovieProperties({ { TGMovieAutoplayKey, 0 } });
    EXPECT_EQ(movie->movieProperties().size(), 1);
    EXPECT_FALSE(movie->autoPlay());
    EXPECT_EQ(movie->delay(), 0);
}

TEST_F(TGMovieTest, AFileThatCannotBeOpenedGivesAnEmptyMovieWithAPlaceholderPoster)
{
    // The scripted factory returns null for .avi, yet movieForURL() still returns a movie, one
    // that has no player behind it.
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie(QStringLiteral("def456.avi"));
    EXPECT_EQ(movie->size(), QSizeF(0, 0));
    EXPECT_EQ(movie->posterImage(), TGQuickTimeMovie::placeholderPosterImage());
    EXPECT_EQ(movie->length(), 0);
    QWidget slideView;
    movie->setSuperview(&slideView);
    movie->play(); // an empty view
    // Being active follows from the view being put on the slide, not from a file actually playing,
    // so stop() has something to undo here too.
    EXPECT_TRUE(movie->isActive());
    movie->stop();
    EXPECT_FALSE(movie->isActive());
}

TEST_F(TGMovieTest, SizeAndPosterArriveWhenTheFileIsOpen)
{
    // The .mp4 ending selects the waiting player, so the first checks see the movie while its file
    // is still opening.
    std::unique_ptr<TGQuickTimeMovie> inserted = quickTimeMovie(QStringLiteral("abc123.mp4"));
    ChangeRecorder recorder;
    inserted->setDelegate(&recorder);
    EXPECT_EQ(inserted->size(), QSizeF(0, 0));
    // While the file is opening the poster is null. The placeholder is reserved for files that
    // failed, so callers can tell "not yet" from "will not come".
    EXPECT_TRUE(inserted->posterImage().isNull());
    EXPECT_EQ(inserted->length(), 0);
    static_cast<LaterPlayer *>(inserted->moviePlayer())->finish(false);
    EXPECT_EQ(inserted->size(), QSizeF(120, 90));
    EXPECT_EQ(inserted->posterImage().size(), QSize(12, 9));
    // Size and poster both changed, but the delegate hears one notice with a single code.
    EXPECT_EQ(recorder.codes, QList<int> { TGScreenObjectPosterImageIsReadyChange });

    // A movie read from a document keeps its stored size.
    std::unique_ptr<TGScreenObject> object
        = read(movieElement(QString(), QStringLiteral("abc123"), QStringLiteral("mp4")));
    auto *stored = dynamic_cast<TGQuickTimeMovie *>(object.get());
    ASSERT_TRUE(stored);
    static_cast<LaterPlayer *>(stored->moviePlayer())->finish(false);
    // The stored 300 x 200 wins over the natural 120 x 90. Otherwise opening a document would undo
    // the size the user gave the movie.
    EXPECT_EQ(stored->size(), QSizeF(300, 200));
    EXPECT_FALSE(stored->posterImage().isNull());

    // A damaged file: logged, with the placeholder poster.
    std::unique_ptr<TGQuickTimeMovie> damaged = quickTimeMovie(QStringLiteral("bad999.mp4"));
    // Capturing starts before finish(), because the message is logged during that call.
    TGLogCapture log;
    static_cast<LaterPlayer *>(damaged->moviePlayer())->finish(true);
    EXPECT_TRUE(log.contains(QStringLiteral("\"bad999.mp4\" could not be opened: damaged")));
    EXPECT_EQ(damaged->posterImage(), TGQuickTimeMovie::placeholderPosterImage());
    EXPECT_EQ(damaged->size(), QSizeF(0, 0));
}

TEST_F(TGMovieTest, TheElementHoldsFrameFileAndPropertiesButNoRotationOrStyleFlag)
{
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    movie->setTitle(QStringLiteral("Clip"));
    // The fractions tell truncation from other roundings: 10.9 is written as 10 where rounding
    // gives 11, -3.7 as -3 where a floor gives -4, and 300.6 as 300.
    movie->setFrame(QRectF(10.9, -3.7, 300.6, 200.2));
    // Set so that its absence means something: the child list below has no Rotation element even
    // though the movie is turned.
    movie->setAngleOfRotation(30);
    movie->movieProperties()[TGMovieRepeatKey] = 2; // only exactly 1 is true
    movie->movieProperties()[TGMovieFullScreenKey] = 1;
    const std::unique_ptr<TGXMLElement> element = movie->screenObjectXMLElement();
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Movie"));
    // Compares the whole list, so an extra child or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(childNames(*element),
        (QStringList { QStringLiteral("Position"), QStringLiteral("Size"), QStringLiteral("Shadow"),
            QStringLiteral("Movie"), QStringLiteral("Properties") }));
    const TGXMLElement *position = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Position"), false);
    EXPECT_EQ(position->stringValueOfAttributeForName(QStringLiteral("X")), QStringLiteral("10"));
    EXPECT_EQ(position->stringValueOfAttributeForName(QStringLiteral("Y")), QStringLiteral("-3"));
    const TGXMLElement *size = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Size"), false);
    EXPECT_EQ(size->stringValueOfAttributeForName(QStringLiteral("Width")), QStringLiteral("300"));
    // The title becomes Name, while the file name abc123.mov is split into Reference and
    // FileExtension and joined again on reading.
    const TGXMLElement *file = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Movie"), false);
    EXPECT_EQ(file->stringValueOfAttributeForName(QStringLiteral("Name")), QStringLiteral("Clip"));
    EXPECT_EQ(file->stringValueOfAttributeForName(QStringLiteral("FileExtension")), QStringLiteral("mov"));
    EXPECT_EQ(file->stringValueOfAttributeForName(QStringLiteral("Reference")), QStringLiteral("abc123"));
    const TGXMLElement *properties
        = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Properties"), false);
    // Six properties become five children, since autoplay and delay share the AutoPlay element as
    // its Play and Delay attributes.
    EXPECT_EQ(childNames(*properties),
        (QStringList { QStringLiteral("Visible"), QStringLiteral("Repeat"), QStringLiteral("ShowController"),
            QStringLiteral("FullScreen"), QStringLiteral("AutoPlay") }));
    const auto text = [properties](const char *name) {
        return properties->stringValueOfFirstChildElementNamedRecursiveSearch(QString::fromLatin1(name), false);
    };
    EXPECT_EQ(text("Visible"), QStringLiteral("True"));
    // The stored value 2 is written as False, so a caller must use exactly 1 to switch a flag on.
    EXPECT_EQ(text("Repeat"), QStringLiteral("False"));
    EXPECT_EQ(text("ShowController"), QStringLiteral("False"));
    EXPECT_EQ(text("FullScreen"), QStringLiteral("True"));
    const TGXMLElement *autoPlay = properties->firstChildElementNamedRecursiveSearch(QStringLiteral("AutoPlay"), false);
    EXPECT_EQ(autoPlay->stringValueOfAttributeForName(QStringLiteral("Play")), QStringLiteral("True"));
    EXPECT_EQ(autoPlay->stringValueOfAttributeForName(QStringLiteral("Delay")), QStringLiteral("1"));
}

TEST_F(TGMovieTest, TheDispatcherReadsTheElementBack)
{
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    movie->setTitle(QStringLiteral("Clip"));
    // Whole numbers are needed here: the writer drops fractions, and a frame such as 10.9 would
    // not compare equal after the round trip.
    movie->setFrame(QRectF(10, 20, 300, 200));
    movie->setShadow(TGShadow(QSizeF(3, -4), 2, Qt::blue));
    // Apart from full screen, each value differs from the new-movie default. A reader that ignored
    // the XML and kept the defaults would fail the comparison below.
    movie->setMovieProperties({ { TGMovieVisibleKey, 0 }, { TGMovieShowControllerKey, 1 }, { TGMovieRepeatKey, 1 },
        { TGMovieFullScreenKey, 0 }, { TGMovieAutoplayKey, 0 }, { TGMovieDelayKey, 7 } });

    const std::unique_ptr<TGXMLElement> element = movie->screenObjectXMLElement();
    std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
    auto *read = dynamic_cast<TGQuickTimeMovie *>(object.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frame(), movie->frame());
    EXPECT_EQ(read->shadow(), movie->shadow());
    EXPECT_EQ(read->title(), QStringLiteral("Clip"));
    EXPECT_EQ(read->fileName(), QStringLiteral("abc123.mov"));
    EXPECT_EQ(read->movieProperties(), movie->movieProperties());
    EXPECT_EQ(read->posterImage().size(), QSize(12, 9)); // the file is opened again

    // A copy is the same movie under an ID of its own.
    std::unique_ptr<TGScreenObject> copied = movie->copy();
    auto *copy = dynamic_cast<TGQuickTimeMovie *>(copied.get());
    ASSERT_TRUE(copy);
    // The copy is a separate object, and comparing the XML text covers frame, shadow, title, file
    // and properties in one step.
    EXPECT_NE(copy, movie.get());
    EXPECT_EQ(copy->screenObjectXMLElement()->XMLString(), element->XMLString());
}

TEST_F(TGMovieTest, PropertiesAreReadFromEitherSpellingAndMissingOnesAreZero)
{
    // The rows fix how text is read: "True" and "yes" give 1, "false" and "False" give 0. A value
    // nested in another element is still found, and a missing one gives 0, so a movie without
    // Properties is neither visible nor set to start by itself.
    const struct
    {
        const char *name;
        QString properties;
        QVariantMap expected;
    } rows[] = {
        { "AutoPlay",
            QStringLiteral(
                "<Properties><Visible>True</Visible><Repeat>false</Repeat><ShowController>yes</ShowController>"
                "<FullScreen>False</FullScreen><AutoPlay Play=\"True\" Delay=\"5\"/></Properties>"),
            { { TGMovieVisibleKey, 1 }, { TGMovieRepeatKey, 0 }, { TGMovieShowControllerKey, 1 },
                { TGMovieFullScreenKey, 0 }, { TGMovieAutoplayKey, 1 }, { TGMovieDelayKey, 5 } } },
        { "Autoplay, nested",
            QStringLiteral("<Properties><Group><Repeat>True</Repeat></Group><Autoplay Play=\"True\" Delay=\"3\"/>"
                           "</Properties>"),
            { { TGMovieVisibleKey, 0 }, { TGMovieRepeatKey, 1 }, { TGMovieShowControllerKey, 0 },
                { TGMovieFullScreenKey, 0 }, { TGMovieAutoplayKey, 1 }, { TGMovieDelayKey, 3 } } },
        { "no Properties", QString(),
            { { TGMovieVisibleKey, 0 }, { TGMovieRepeatKey, 0 }, { TGMovieShowControllerKey, 0 },
                { TGMovieFullScreenKey, 0 }, { TGMovieAutoplayKey, 0 }, { TGMovieDelayKey, 0 } } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TGScreenObject> object = read(movieElement(row.properties));
        auto *movie = dynamic_cast<TGMovie *>(object.get());
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->movieProperties(), row.expected);
        // Reading the properties must leave the geometry alone, whichever form they came in.
        EXPECT_EQ(movie->frame(), QRectF(10, 20, 300, 200));
        // The writer always spells it AutoPlay.
        const std::unique_ptr<TGXMLElement> written = movie->screenObjectXMLElement();
        EXPECT_TRUE(written->firstChildElementNamedRecursiveSearch(QStringLiteral("AutoPlay"), true));
        // Relies on element names being matched by case; otherwise the search would find the
        // AutoPlay element and this check would fail.
        EXPECT_FALSE(written->firstChildElementNamedRecursiveSearch(QStringLiteral("Autoplay"), true));
    }
}

TEST_F(TGMovieTest, ElementsThatNameNoMediaFileAreRefused)
{
    // The reference and extension together become the name of a file in the media folder, so a
    // value with a path separator, a leading dot or no text is refused, as is an element without a
    // Movie child.
    const struct
    {
        const char *name;
        QString xml;
    } rows[] = {
        { "parent folder", movieElement(QString(), QStringLiteral("..")) },
        { "path", movieElement(QString(), QStringLiteral("../../etc/passwd")) },
        { "hidden", movieElement(QString(), QStringLiteral(".profile")) },
        { "empty reference", movieElement(QString(), QStringLiteral("")) },
        { "unsafe extension", movieElement(QString(), QStringLiteral("abc123"), QStringLiteral("mov/../x")) },
        { "no Movie child", QStringLiteral("<ScreenObject Type=\"Movie\"><Position X=\"1\" Y=\"2\"/></ScreenObject>") },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh capture for each row keeps a message logged for an earlier row from satisfying
        // the check.
        TGLogCapture log;
        EXPECT_EQ(read(row.xml), nullptr);
        EXPECT_FALSE(log.messages().isEmpty());
    }
    // A reference written with an extension still names the file.
    std::unique_ptr<TGScreenObject> object = read(movieElement(QString(), QStringLiteral("abc123.old")));
    auto *movie = dynamic_cast<TGMovie *>(object.get());
    ASSERT_TRUE(movie);
    // The reference "abc123.old" loses its own ending and takes the one from FileExtension, giving
    // abc123.mov and not abc123.old.mov.
    EXPECT_EQ(movie->fileName(), QStringLiteral("abc123.mov"));
}

TEST_F(TGMovieTest, OnASlideAMovieKeepsItsOwnElementAndReleasesItsMediaFileWhenDeleted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile source(folder.filePath(QStringLiteral("clip.mov")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // The contents do not matter, because the scripted player does not read the file. It has to
    // exist so that the media manager can store it.
    source.write("not really a movie");
    // Closing flushes the buffered bytes to disk before the manager takes the file by its path.
    source.close();
    const QString activityID = QStringLiteral("MOVIE-TESTS");
    const QString stored = TGMediaManager::addMovieWithPathForActivityID(source.fileName(), activityID);
    ASSERT_FALSE(stored.isNull());
    // The name is read from the stored path, since the manager chooses it and it need not be
    // clip.mov.
    const QString fileName = QFileInfo(stored).fileName();
    // Confirms that the file is listed beforehand; otherwise its absence at the end would not show
    // that deleting the movie removed it.
    ASSERT_TRUE(
        TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(activityID, false).contains(fileName));

    TGSlide slide;
    slide.setActivityID(activityID);
    // The base name of the stored file goes in as Reference and movieElement() adds "mov", so the
    // movie on the slide points at exactly the stored file.
    const QString slideXML = QStringLiteral("<Slide Type=\"Question\"><ScreenObjects>%1</ScreenObjects></Slide>")
                                 .arg(movieElement(QString(), QFileInfo(stored).completeBaseName()));
    ASSERT_TRUE(slide.implementSlideElement(parsed(slideXML).get()));
    ASSERT_EQ(slide.count(), 1);
    auto *movie = dynamic_cast<TGMovie *>(slide.contents().constFirst());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->fileName(), fileName);

    const std::unique_ptr<TGXMLElement> written = slide.slideElement();
    // The search has to go into nested elements here, since ScreenObject lies inside
    // ScreenObjects.
    const TGXMLElement *object = written->firstChildElementNamedRecursiveSearch(QStringLiteral("ScreenObject"), true);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->firstChildElementNamedRecursiveSearch(QStringLiteral("StyleModified"), false));
    EXPECT_FALSE(object->firstChildElementNamedRecursiveSearch(QStringLiteral("Rotation"), false));

    // Removing the movie from its slide also removes its media file from the activity. The name
    // was copied earlier, so the check below does not need the movie.
    slide.deleteObject(movie);
    EXPECT_FALSE(
        TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(activityID, false).contains(fileName));
}

TEST_F(TGMovieTest, ThePosterFillsTheFrameUnlessTheLiveViewCoversIt)
{
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    // The frame covers x from 10 to 50 and y from 10 to 40. The points (12, 12) and (48, 38) lie
    // just inside opposite corners and must be red; (5, 5) and (55, 45) lie outside and stay
    // white.
    movie->setFrame(QRectF(10, 10, 40, 30));
    QImage canvas = drawn(*movie, QSize(60, 50));
    EXPECT_EQ(canvas.pixelColor(12, 12), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(48, 38), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(55, 45), QColor(Qt::white));

    QWidget slideView;
    movie->setSuperview(&slideView);
    movie->play();
    ASSERT_TRUE(movie->isActive());
    canvas = drawn(*movie, QSize(60, 50)); // with handles asked for: the live view shows instead
    // (30, 25) is the centre of the frame, 10 + 40/2 and 10 + 30/2. White there means the poster
    // was skipped.
    EXPECT_EQ(canvas.pixelColor(30, 25), QColor(Qt::white));
    // Without handles (an image of the slide) the poster is drawn.
    QImage plain(60, 50, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the background is filled before anything is drawn on
    // it.
    plain.fill(Qt::white);
    QPainter painter(&plain);
    movie->drawWithControlKnobs(&painter, false);
    // Painting is finished before the pixels are read.
    painter.end();
    EXPECT_EQ(plain.pixelColor(30, 25), QColor(Qt::red));
}

TEST_F(TGMovieTest, PlayPauseStopAndTheEndOfTheMovie)
{
    // Declared before the movie, so it outlives it and the movie's clean-up at the end still finds
    // its superview.
    QWidget slideView;
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    movie->setSuperview(&slideView);
    movie->setFrame(QRectF(10, 20, 120, 90));
    movie->movieProperties()[TGMovieRepeatKey] = 1;
    FakePlayer *fake = player(*movie);
    // The player is given its view when the movie is made, before the first play().
    EXPECT_EQ(fake->m_output, movie->movieView());
    EXPECT_EQ(movie->objectData().value<QObject *>(), movie->movieView());

    // Nothing to pause or stop while not playing.
    movie->pause();
    movie->stop();
    // Neither call reached the player; a rewind here would show that stop() ignores the idle
    // state.
    EXPECT_TRUE(fake->m_calls.isEmpty());

    movie->select();
    movie->play();
    EXPECT_TRUE(movie->isActive());
    EXPECT_EQ(movie->movieView()->parentWidget(), &slideView);
    EXPECT_EQ(movie->movieWindow(), slideView.window());
    EXPECT_EQ(movie->controlKnobs()->knobOffset(), 10.0);
    // The repeat property is passed to the player by play(), not when the map is edited.
    EXPECT_TRUE(fake->m_loops);
    // No controller bar asked for: the view is exactly the frame.
    EXPECT_FALSE(movie->movieView()->isControllerVisible());
    EXPECT_EQ(movie->height(), 90);
    EXPECT_EQ(QRectF(movie->movieView()->geometry()), movie->frame());

    // Moving a playing movie moves its view.
    movie->moveTo(QPointF(50, 60));
    EXPECT_EQ(movie->movieView()->geometry().topLeft(), QPoint(50, 60));

    // Pause, then play resumes without applying the settings again.
    movie->movieProperties()[TGMovieShowControllerKey] = 1;
    // The controller setting was changed just before this pause. It must have no effect on
    // resuming, because settings are applied when a movie starts and not when it continues.
    movie->pause();
    EXPECT_TRUE(movie->isPaused());
    movie->pause();
    movie->play();
    EXPECT_FALSE(movie->isPaused());
    EXPECT_FALSE(movie->movieView()->isControllerVisible());
    // The second pause() left no entry, so pausing an already paused movie does not reach the
    // player.
    EXPECT_EQ(fake->m_calls, (QStringList { QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("play") }));

    // Stop rewinds and hides the view; the next play applies the settings again.
    movie->stop();
    EXPECT_FALSE(movie->isActive());
    // The view is taken off the slide but still exists, ready for the next play().
    EXPECT_EQ(movie->movieView()->parentWidget(), nullptr);
    EXPECT_EQ(movie->movieWindow(), nullptr);
    // Skips the three calls already checked. Stopping pauses first and then rewinds.
    EXPECT_EQ(fake->m_calls.mid(3), (QStringList { QStringLiteral("pause"), QStringLiteral("rewind") }));
    movie->play();
    EXPECT_TRUE(movie->movieView()->isControllerVisible());
    // Checks isHidden() and not isVisible(), because the slide view is never shown in this test
    // and Qt counts a child of an unshown window as not visible.
    EXPECT_FALSE(movie->movieView()->controllerBar()->isHidden());
    // The bar lies below the picture; the object keeps its size.
    EXPECT_EQ(movie->height(), 90);
    // The position comes from the earlier move to (50, 60). The bar's height is added to the view
    // only, so the frame that gets saved stays at 90.
    EXPECT_EQ(movie->movieView()->geometry(), QRect(50, 60, 120, 90 + TGMovieView::controllerBarHeight));

    // The end of the movie shows the poster again without rewinding.
    fake->m_calls.clear();
    // Unlike stop(), reaching the end sends neither pause nor rewind to the player, yet the movie
    // becomes inactive in the same way.
    fake->reachEnd();
    EXPECT_FALSE(movie->isActive());
    EXPECT_TRUE(fake->m_calls.isEmpty());

    // After this the movie has neither view nor superview, and later calls such as length() and
    // play() must cope with that.
    movie->cleanUp();
    EXPECT_EQ(movie->movieView(), nullptr);
    EXPECT_EQ(movie->superview(), nullptr);
    EXPECT_EQ(movie->length(), 0);
    movie->play(); // nothing left to play
    EXPECT_FALSE(movie->isActive());
}

TEST_F(TGMovieTest, ADoubleClickTogglesUnlessAClientTakesIt)
{
    QWidget slideView;
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    movie->setSuperview(&slideView);
    movie->performDoubleClickAction();
    // The first double click plays and the second stops; it does not pause.
    EXPECT_TRUE(movie->isActive());
    movie->performDoubleClickAction();
    EXPECT_FALSE(movie->isActive());

    int clientClicks = 0;
    TGMovie *clicked = nullptr;
    // The target argument serves as an identity and needs only to be non-null, so the address of
    // the counter will do. The movie passes itself to the action.
    movie->setTargetDoubleClickAction(&clientClicks, [&clientClicks, &clicked](TGMovie *m) {
        ++clientClicks;
        clicked = m;
    });
    movie->performDoubleClickAction();
    EXPECT_EQ(clientClicks, 1);
    EXPECT_EQ(clicked, movie.get());
    // The client's action replaces the built-in toggle, so the movie must not start as well.
    EXPECT_FALSE(movie->isActive());

    movie->setTargetDoubleClickAction(nullptr, [&clientClicks](TGMovie *) { ++clientClicks; });
    movie->performDoubleClickAction();
    // A null target disables the action even though a callable was supplied, so the count stays at
    // 1.
    EXPECT_EQ(clientClicks, 1);
}

TEST_F(TGMovieTest, AMovieWhoseViewGoesAwayStopsAndPlaysAgainInTheNextView)
{
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    FakePlayer *fake = player(*movie);
    {
        // Leaving this block destroys the slide view, and Qt deletes its child widgets with it,
        // including the live view of the playing movie.
        QWidget slideView;
        movie->setSuperview(&slideView);
        movie->play();
        ASSERT_TRUE(movie->isActive());
    }
    EXPECT_FALSE(movie->isActive());
    // Losing the view has the same effect on the player as stop(): a pause followed by a rewind.
    EXPECT_EQ(
        fake->m_calls, (QStringList { QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("rewind") }));
    // The player outlives the view, so the file need not be opened again and its length stays
    // known.
    EXPECT_EQ(movie->moviePlayer(), fake);
    EXPECT_EQ(movie->length(), 2500);

    QWidget nextView;
    movie->setSuperview(&nextView);
    movie->play();
    ASSERT_TRUE(movie->isActive());
    EXPECT_EQ(movie->movieView()->parentWidget(), &nextView);
    // The player has to be pointed at the new view; its old output no longer exists.
    EXPECT_EQ(fake->m_output, movie->movieView());
    EXPECT_EQ(fake->m_calls.last(), QStringLiteral("play"));
    // The next view was declared after the movie and is destroyed first, so the movie lets go of
    // it here.
    movie->cleanUp();
}

TEST_F(TGMovieTest, TheLiveViewLiesOverTheFrameInTheViewsPixels)
{
    // A content size of 1600 x 1200 in a frame of 800 x 600 gives a scale of 0.5. The movie's
    // frame (200, 100, 400, 300) therefore becomes (100, 50, 200, 150) in pixels.
    TGView halfScale(QRectF(0, 0, 800, 600), QSizeF(1600, 1200), {});
    std::unique_ptr<TGQuickTimeMovie> movie = quickTimeMovie();
    movie->setSuperview(&halfScale);
    movie->setFrame(QRectF(200, 100, 400, 300));
    movie->play();
    ASSERT_TRUE(movie->isActive());
    EXPECT_EQ(movie->movieView()->geometry(), QRect(100, 50, 200, 150));
    movie->moveTo(QPointF(0, 0));
    EXPECT_EQ(movie->movieView()->geometry(), QRect(0, 0, 200, 150));
    movie->cleanUp();
}

TEST_F(TGMovieTest, PlayingAndSavingAgainNeverGrowsTheSavedSize)
{
    QWidget slideView;
    std::unique_ptr<TGXMLElement> element = parsed(movieElement(QStringLiteral(
        "<Properties><ShowController>False</ShowController><AutoPlay Play=\"True\" Delay=\"1\"/></Properties>")));
    // Each pass reads the XML that the previous pass wrote. Had playing added the controller bar's
    // height to the object, the saved height would rise above 200 from pass to pass.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
        auto *movie = dynamic_cast<TGQuickTimeMovie *>(object.get());
        ASSERT_TRUE(movie);
        movie->setSuperview(&slideView);
        movie->play();
        movie->stop();
        element = movie->screenObjectXMLElement();
        const TGXMLElement *size = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Size"), false);
        EXPECT_EQ(size->stringValueOfAttributeForName(QStringLiteral("Height")), QStringLiteral("200"));
        // Takes this pass's view off the shared slide view before the next movie is created.
        movie->cleanUp();
    }
}

} // namespace

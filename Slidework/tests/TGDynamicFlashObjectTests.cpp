/*
 * Checks an object that plays a configurable flash movie, and the sheet that edits its
 * configuration, against a recording player: the answers put in the record stand for the movie's
 * replies, and the recorded calls show what it was asked. Configuration XML goes out through
 * SetData as plain markup and comes back through GetData as Base64 in a string element. The movie
 * speaks to the program through callHostFunction, with an invoke element whose name selects the
 * effect. The record and the usable-player switch are shared state, so answers have to be in place
 * before the step that loads, toggles or ends a movie.
 */
#include "Slidework/media/TGDynamicFlashObject.h"

#include "Slidework/media/TGTDOConfigurationDialog.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/slide/TGSlide.h"
#include "TGFlashTestSupport.h"
#include "TGMediaTestSupport.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGKeyWindow.h"
#include "Widgetry/TGView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TGFlashTest;
using TGMediaTest::mediaFile;

namespace {

// The entity makes whole-string comparisons notice XML that was unescaped, or escaped a second
// time, on its way to the movie and back.
const QString kConfig = QStringLiteral("<Config><Item>1 &amp; 2</Item></Config>");

QString stringAnswer(const QString &text)
{
    // The text goes in without escaping, so anything with markup characters has to be encoded by
    // the caller first.
    return QStringLiteral("<string>%1</string>").arg(text);
}

QString base64Answer(const QString &xml)
{
    // Base64 uses letters, digits, +, / and =, none of which needs escaping in XML, so the result
    // fits into the string element as it is. For example, <A/> becomes PEEvPg==.
    return stringAnswer(QString::fromLatin1(xml.toUtf8().toBase64()));
}

class ChangeRecorder : public TGScreenObjectChangeDelegate
{
public:
    // Keeps the codes in order of arrival, so that comparing the whole list also catches a
    // repeated or unexpected change.
    void screenObjectDidChange(TGScreenObject *, TGScreenObjectChange code) override { codes.append(code); }
    QList<int> codes;
};

class SheetRecorder : public TGTDOConfigurationDialogDelegate
{
public:
    void tdoConfigDidEndReturnCodeContextInfo(
        QWidget *, TGTDOConfigurationDialog::ReturnCode returnCode, void *) override
    {
        // An empty list means that the sheet has not reported its end; the enum is kept as int so
        // that it compares with the expected lists.
        codes.append(returnCode);
    }
    QList<int> codes;
};

class TGDynamicFlashObjectTests : public FlashTest
{
protected:
    void SetUp() override
    {
        FlashTest::SetUp();
        // The player stands in for a usable Flash Player.
        TGFlashMovie::setFailedInit(false);
    }
    void TearDown() override
    {
        // The switch is static and outlives the fixture, so it is put back here; otherwise a later
        // test in the same process would start with a player that counts as usable.
        TGFlashMovie::setFailedInit(true);
        FlashTest::TearDown();
    }

    // Makes the object by way of the movie factory, so the .tdo extension has to lead to the right
    // class. ASSERT macros can't be used in a function that returns a value, hence the null
    // result, which callers must check.
    std::unique_ptr<TGDynamicFlashObject> object()
    {
        std::unique_ptr<TGMovie> movie
            = TGMovie::movieForPath(mediaFile(QByteArrayLiteral("FWS tdo"), QStringLiteral("tdo")));
        auto *tdo = dynamic_cast<TGDynamicFlashObject *>(movie.get());
        EXPECT_NE(tdo, nullptr);
        if (!tdo)
            return nullptr;
        // Ownership is given up after the cast has succeeded; on the failing path above, the movie
        // pointer still owns the object and deletes it.
        movie.release();
        return std::unique_ptr<TGDynamicFlashObject>(tdo);
    }

    // As a fixture member the view outlives the objects that the test bodies create and place in
    // it.
    TGView m_slideView { QRectF(0, 0, 1600, 1200), QSizeF(1600, 1200), {} };
};

} // namespace

TEST_F(TGDynamicFlashObjectTests, TdoFilesInAnyCaseMakeObjectsThatLoopAndDontPlayByThemselves)
{
    for (const char *name : { "a.tdo", "b.TDO" }) {
        // The test doesn't create these files, so the class has to be chosen from the name alone.
        std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(QStringLiteral("/media/") + QLatin1String(name));
        auto *tdo = dynamic_cast<TGDynamicFlashObject *>(movie.get());
        ASSERT_NE(tdo, nullptr) << name;
        EXPECT_EQ(tdo->movieProperties().value(TGMovieRepeatKey).toInt(), 1);
        EXPECT_EQ(tdo->movieProperties().value(TGMovieAutoplayKey).toInt(), 0);
        EXPECT_EQ(tdo->movieProperties().value(TGMovieVisibleKey).toInt(), 1);
        EXPECT_EQ(tdo->configurationData(), QStringLiteral(""));
        EXPECT_EQ(tdo->configTDOReference(), QStringLiteral(""));
        EXPECT_EQ(tdo->mediaFileNames().size(), 1); // no configuration movie: no ".cfg" name
    }
}

TEST_F(TGDynamicFlashObjectTests, LoadingHandsTheMovieItsOwnDataBackAndTheReadyCallMakesThePoster)
{
    // The answer and the delegate are in place before setSuperview, the step that makes the object
    // talk to its movie. No configuration has been set, so the data has to come from GetData.
    record().answers.insert(QStringLiteral("GetData"), base64Answer(kConfig));
    auto tdo = object();
    ASSERT_TRUE(tdo);
    ChangeRecorder recorder;
    tdo->setDelegate(&recorder);
    tdo->setFrame(QRectF(0, 0, 200, 100));
    tdo->setSuperview(&m_slideView);
    // Fatal, because the checks below index the list: ask for the data, hand it back, then start.
    ASSERT_EQ(record().calls.size(), 3);
    EXPECT_EQ(record().calls[0], QStringLiteral("<invoke name=\"GetData\"/>"));
    // The XML goes in as it stands, not escaped.
    EXPECT_EQ(record().calls[1],
        QStringLiteral("<invoke name=\"SetData\"><arguments><string>%1</string></arguments></invoke>").arg(kConfig));
    EXPECT_EQ(record().calls[2], QStringLiteral("<invoke name=\"startAnimation\"/>"));
    // It keeps running until its movie is ready.
    EXPECT_TRUE(tdo->isActive());
    EXPECT_TRUE(tdo->posterImage().isNull());

    ESFlashView *view = tdo->flashMovieView();
    // This is the movie calling the program. The name is matched without regard to case: capitals
    // here, small letters in the toggle test.
    EXPECT_EQ(view->callHostFunction(QStringLiteral("<invoke name=\"FLASHREADY\" returntype=\"xml\"/>")),
        QStringLiteral("ok"));
    EXPECT_FALSE(tdo->isActive());
    ASSERT_FALSE(tdo->posterImage().isNull());
    // The poster takes the size of the frame set above, 200 by 100.
    EXPECT_EQ(tdo->posterImage().size(), QSize(200, 100));
    EXPECT_EQ(tdo->configurationData(), kConfig);
    EXPECT_EQ(recorder.codes, QList<int> { TGScreenObjectPosterImageIsReadyChange });

    TGLogCapture log;
    EXPECT_EQ(view->callHostFunction(QStringLiteral("<invoke name=\"trace\"><arguments>hello</arguments></invoke>")),
        QStringLiteral("ok"));
    EXPECT_TRUE(log.contains(QStringLiteral("hello")));
    // A request that can't be parsed is answered with err, while the well-formed trace above got
    // ok.
    EXPECT_EQ(view->callHostFunction(QStringLiteral("<invoke name=")), QStringLiteral("err"));
    tdo->cleanUp();
}

TEST_F(TGDynamicFlashObjectTests, ToggleKeepsPlayingWithTheStoredDataAndStopTakesItBack)
{
    auto tdo = object();
    ASSERT_TRUE(tdo);
    tdo->setFrame(QRectF(0, 0, 200, 100));
    // Set before the object enters the view, so that the movie gets this configuration and not one
    // of its own.
    tdo->setConfigurationData(kConfig);
    tdo->setSuperview(&m_slideView);
    tdo->flashMovieView()->callHostFunction(QStringLiteral("<invoke name=\"flashready\"/>"));
    ASSERT_FALSE(tdo->isActive());

    // Dropping the calls made while loading leaves just those caused by the toggle for the SetData
    // check.
    record().calls.clear();
    tdo->performDoubleClickAction();
    EXPECT_TRUE(tdo->isActive());
    EXPECT_TRUE(tdo->keepPlaying());
    EXPECT_TRUE(record().calls.contains(
        QStringLiteral("<invoke name=\"SetData\"><arguments><string>%1</string></arguments></invoke>").arg(kConfig)));
    // A ready call while kept playing leaves it playing.
    tdo->flashMovieView()->callHostFunction(QStringLiteral("<invoke name=\"flashready\"/>"));
    EXPECT_TRUE(tdo->isActive());

    const QString edited = QStringLiteral("<Config><Item>3</Item></Config>");
    // Queued between start and stop: the second double click ends the playing and must fetch the
    // movie's current data, replacing the stored configuration.
    record().answers.insert(QStringLiteral("GetData"), base64Answer(edited));
    tdo->performDoubleClickAction();
    EXPECT_FALSE(tdo->isActive());
    EXPECT_FALSE(tdo->keepPlaying());
    EXPECT_EQ(tdo->configurationData(), edited);
    tdo->cleanUp();
}

TEST_F(TGDynamicFlashObjectTests, MalformedAnswersAreLoggedAndGiveEmptyResults)
{
    auto tdo = object();
    ASSERT_TRUE(tdo);
    struct Row
    {
        QString answer;
        QString logged;
    };
    // The rows fail at successive stages: no answer at all, a string that isn't Base64, Base64
    // that decodes to XML with an unclosed element, and an answer that isn't XML. An empty logged
    // text means that any message will do.
    const Row rows[] = {
        { QString(),
            QStringLiteral("You must implement the function GetData in the first frame of your flash object") },
        { stringAnswer(QStringLiteral("%%% not base64")), QStringLiteral("could not be decoded from Base64") },
        { base64Answer(QStringLiteral("<Config><Unclosed></Config>")), QString() },
        { QStringLiteral("not xml at all"), QString() },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.answer.toStdString());
        // A new capture for each row keeps a message from an earlier row from satisfying this one.
        TGLogCapture log;
        record().answers.insert(QStringLiteral("GetData"), row.answer);
        EXPECT_EQ(tdo->data(), QStringLiteral(""));
        EXPECT_FALSE(log.messages().isEmpty());
        if (!row.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(row.logged));
        }
    }
    // A missing startAnimation is not a required function: nothing is logged.
    TGLogCapture log;
    tdo->startAnimation();
    EXPECT_TRUE(log.messages().isEmpty());

    // GetAnswer takes the same route as GetData: the string is decoded from Base64 and the XML
    // inside is returned as text.
    record().answers.insert(QStringLiteral("GetAnswer"), base64Answer(QStringLiteral("<Answer>B</Answer>")));
    EXPECT_EQ(tdo->answer(), QStringLiteral("<Answer>B</Answer>"));
}

TEST_F(TGDynamicFlashObjectTests, WithoutAUsableFlashPlayerTheMovieIsNotAskedAnything)
{
    auto tdo = object();
    ASSERT_TRUE(tdo);
    tdo->setTitle(QStringLiteral("Quiz"));
    // With a good answer waiting, the empty result below can only come from the failed player, not
    // from a movie that had nothing to say.
    record().answers.insert(QStringLiteral("GetData"), base64Answer(kConfig));
    TGFlashMovie::setFailedInit(true);
    TGLogCapture log;
    EXPECT_EQ(tdo->data(), QStringLiteral(""));
    // Unlike data, which comes back empty, answer gives a fixed text when the player is unusable.
    EXPECT_EQ(tdo->answer(), QStringLiteral("Flash Object Failed"));
    tdo->setData(kConfig);
    tdo->startAnimation();
    EXPECT_TRUE(record().calls.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("SetData called for Quiz")));
}

TEST_F(TGDynamicFlashObjectTests, ElementRoundTripsConfigurationAndReference)
{
    auto tdo = object();
    ASSERT_TRUE(tdo);
    tdo->setTitle(QStringLiteral("Quiz"));
    // An object without configuration writes neither the ConfigurationData child nor the
    // ConfigReference attribute.
    auto bare = tdo->screenObjectXMLElement();
    EXPECT_EQ(bare->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("ConfigurableFlashObject"));
    EXPECT_EQ(bare->firstChildElementNamedRecursiveSearch(QStringLiteral("ConfigurationData"), false), nullptr);
    const TGXMLElement *bareMovie = bare->firstChildElementNamedRecursiveSearch(QStringLiteral("Movie"), false);
    ASSERT_NE(bareMovie, nullptr);
    EXPECT_FALSE(bareMovie->hasAttribute(QStringLiteral("ConfigReference")));
    auto bareRead = TGSlide::screenObjectForElement(*bare);
    auto *bareTDO = dynamic_cast<TGDynamicFlashObject *>(bareRead.get());
    ASSERT_NE(bareTDO, nullptr);
    // isNull is stricter than isEmpty: what was absent in the XML must not come back as an empty
    // string.
    EXPECT_TRUE(bareTDO->configurationData().isNull());
    EXPECT_TRUE(bareTDO->configTDOReference().isNull());

    tdo->setConfigurationData(kConfig);
    tdo->setConfigTDOReference(QStringLiteral("0123abcd"));
    auto element = tdo->screenObjectXMLElement();
    const QList<TGXMLElement *> children = element->childElements();
    ASSERT_FALSE(children.isEmpty());
    EXPECT_EQ(children.last()->name(), QStringLiteral("ConfigurationData"));
    // Reading through TGSlide also checks that the written element leads back to this class, which
    // the cast confirms.
    auto read = TGSlide::screenObjectForElement(*element);
    auto *readTDO = dynamic_cast<TGDynamicFlashObject *>(read.get());
    ASSERT_NE(readTDO, nullptr);
    EXPECT_EQ(readTDO->configurationData(), kConfig);
    EXPECT_EQ(readTDO->configTDOReference(), QStringLiteral("0123abcd"));
    // The reference is kept without an extension; .cfg is added when the media files are listed,
    // after the movie's own file.
    EXPECT_EQ(readTDO->mediaFileNames(), QStringList({ tdo->fileName(), QStringLiteral("0123abcd.cfg") }));

    // A reference that would leave the media folder is refused.
    element->firstChildElementNamedRecursiveSearch(QStringLiteral("Movie"), false)
        ->setAttributeWithStringValue(QStringLiteral("ConfigReference"), QStringLiteral("../../etc/x"));
    TGLogCapture log;
    // Refusal costs the object its reference alone: reading still succeeds and gives an object of
    // the same class.
    auto refused = TGSlide::screenObjectForElement(*element);
    auto *refusedTDO = dynamic_cast<TGDynamicFlashObject *>(refused.get());
    ASSERT_NE(refusedTDO, nullptr);
    EXPECT_TRUE(refusedTDO->configTDOReference().isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("Refused the configuration reference")));
}

TEST_F(TGDynamicFlashObjectTests, MalformedConfigurationIsLoggedOnWritingAndTheRestIsWritten)
{
    auto tdo = object();
    ASSERT_TRUE(tdo);
    tdo->setTitle(QStringLiteral("Quiz"));
    tdo->setConfigurationData(QStringLiteral("<Config><Open></Config>"));
    // The capture starts after the setter, so the message has to come from writing the element,
    // where the unclosed Open element makes the configuration unusable.
    TGLogCapture log;
    auto element = tdo->screenObjectXMLElement();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Error adding configuration data while serializing dynamic flash object: Quiz")));
    EXPECT_EQ(element->firstChildElementNamedRecursiveSearch(QStringLiteral("ConfigurationData"), false), nullptr);
    EXPECT_NE(element->firstChildElementNamedRecursiveSearch(QStringLiteral("Properties"), false), nullptr);
}

TEST_F(TGDynamicFlashObjectTests, ConfigurationMovieIsFoundInTheMediaLibraryOrTheDynamicObjectsFolder)
{
    auto tdo = object();
    ASSERT_TRUE(tdo);
    tdo->setTitle(QStringLiteral("Quiz.tdo"));
    // No reference is set and no matching file has been written yet, so there is nothing to
    // configure with.
    EXPECT_FALSE(tdo->canBeConfigured());

    const QString folder = TGFileManager::tdoDirectory();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(QStringLiteral("Quiz.cfg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FWS cfg");
    file.close();
    // Without a reference the title decides: Quiz.tdo leads to Quiz.cfg in the dynamic objects
    // folder.
    EXPECT_EQ(tdo->configURL(), QUrl::fromLocalFile(file.fileName()));

    const QString stored = mediaFile(QByteArrayLiteral("FWS stored cfg"), QStringLiteral("cfg"));
    // completeBaseName cuts off .cfg, the form a reference has. Quiz.cfg still exists at this
    // point, so the next check shows that a reference goes before the title.
    tdo->setConfigTDOReference(QFileInfo(stored).completeBaseName());
    EXPECT_EQ(tdo->configURL(), QUrl::fromLocalFile(stored));

    // A title that is a path is not followed.
    tdo->setConfigTDOReference(QString());
    tdo->setTitle(QStringLiteral("../Quiz.tdo"));
    // Quiz.cfg is still in the folder, so an empty URL shows that the title was turned down as a
    // whole and not shortened to its last part.
    EXPECT_TRUE(tdo->configURL().isEmpty());
    file.remove();
}

TEST_F(TGDynamicFlashObjectTests, ConfigurationSheetEndsOnlyBySaveOrCloseWithItsArgument)
{
    const QString movie = mediaFile(QByteArrayLiteral("FWS sheet cfg"), QStringLiteral("cfg"));
    TGKeyWindow editorWindow(QRectF(0, 0, 800, 600));
    struct Row
    {
        QString request;
        QList<int> codes;
    };
    // Just the argument ok means saved; another argument, or none, means cancelled. The request
    // name may be in any case, and a name other than save or close is acknowledged but leaves the
    // sheet open.
    const Row rows[] = {
        { QStringLiteral("<invoke name=\"save\"><arguments><string>Cancel</string></arguments></invoke>"),
            { TGTDOConfigurationDialog::CancelledReturnCode } },
        { QStringLiteral("<invoke name=\"CLOSE\"><arguments><string>ok</string></arguments></invoke>"),
            { TGTDOConfigurationDialog::SavedReturnCode } },
        { QStringLiteral("<invoke name=\"save\"/>"), { TGTDOConfigurationDialog::CancelledReturnCode } },
        { QStringLiteral("<invoke name=\"progress\"><arguments>50</arguments></invoke>"), {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.request.toStdString());
        // Resetting comes before queuing the answer, because it clears the answers too; it also
        // makes the load count below start from zero.
        record() = PlayerRecord();
        record().answers.insert(QStringLiteral("GetData"), base64Answer(kConfig));
        // Declared before the dialog, so that the delegate is destroyed after the dialog that
        // points to it.
        SheetRecorder recorder;
        TGTDOConfigurationDialog dialog(QUrl::fromLocalFile(movie));
        dialog.setDelegate(&recorder);
        // Has to be set before the sheet is shown, since showing it loads the movie and sends this
        // text through SetData.
        dialog.setConfigurationData(QStringLiteral("<Config/>"));
        dialog.showTDOConfigurationDialogAsSheetInWindow(&editorWindow);
        EXPECT_EQ(record().loads, 1);
        EXPECT_TRUE(dialog.isSheetShown());
        EXPECT_TRUE(record().calls.contains(
            QStringLiteral("<invoke name=\"SetData\"><arguments><string><Config/></string></arguments></invoke>")));
        EXPECT_TRUE(dialog.sheetWindow()->isWindow());
        EXPECT_EQ(dialog.sheetWindow()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog.flashMovieView()->callHostFunction(row.request), QStringLiteral("ok"));
        // The delegate hears of it once the movie's call has returned.
        EXPECT_TRUE(recorder.codes.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.codes, row.codes);
        EXPECT_EQ(dialog.isSheetShown(), row.codes.isEmpty());
        if (!row.codes.isEmpty()) {
            // The movie's data has replaced the <Config/> set above, after a cancel as well as
            // after a save; whoever reads it has to go by the return code.
            EXPECT_EQ(dialog.configurationData(), kConfig);
        }
    }

    // Without a usable player the sheet can't be ended by the movie.
    SheetRecorder recorder;
    TGTDOConfigurationDialog dialog(QUrl::fromLocalFile(movie));
    dialog.setDelegate(&recorder);
    dialog.showTDOConfigurationDialogAsSheetInWindow(&editorWindow);
    // The player fails after the sheet is already up, so the request that would otherwise save is
    // answered with err and nothing ends.
    TGFlashMovie::setFailedInit(true);
    EXPECT_EQ(dialog.flashMovieView()->callHostFunction(
                  QStringLiteral("<invoke name=\"save\"><arguments><string>ok</string></arguments></invoke>")),
        QStringLiteral("err"));
    EXPECT_TRUE(recorder.codes.isEmpty());
    EXPECT_TRUE(dialog.isSheetShown());
}

namespace {

// Releases the dialog in its callback, as the editor does.
class ReleasingDelegate : public TGTDOConfigurationDialogDelegate
{
public:
    void tdoConfigDidEndReturnCodeContextInfo(QWidget *, TGTDOConfigurationDialog::ReturnCode returnCode, void *) override
    {
        code = int(returnCode);
        // Destroys the dialog while it is still calling this method, so the dialog must not touch
        // its own members once the callback returns. The code is stored first.
        dialog.reset();
    }
    // The editor is both the owner and the delegate of the dialog.
    std::unique_ptr<TGTDOConfigurationDialog> dialog;
    int code = 0;
};

} // namespace

TEST_F(TGDynamicFlashObjectTests, TheEditorMayReleaseTheSheetInItsCallback)
{
    const QString movie = mediaFile(QByteArrayLiteral("FWS release cfg"), QStringLiteral("cfg"));
    TGKeyWindow editorWindow(QRectF(0, 0, 800, 600));
    editorWindow.show();
    ReleasingDelegate editor;
    editor.dialog = std::make_unique<TGTDOConfigurationDialog>(QUrl::fromLocalFile(movie));
    editor.dialog->setDelegate(&editor);
    editor.dialog->showTDOConfigurationDialogAsSheetInWindow(&editorWindow);
    EXPECT_EQ(QApplication::activeModalWidget(), editor.dialog->sheetWindow());
    // A QPointer turns null when its object is destroyed, which lets the end of the test see that
    // the view went with the dialog.
    const QPointer<ESFlashView> view(editor.dialog->flashMovieView());
    EXPECT_EQ(view->callHostFunction(
                  QStringLiteral("<invoke name=\"save\"><arguments><string>ok</string></arguments></invoke>")),
        QStringLiteral("ok"));
    // The dialog must still exist here: releasing it during callHostFunction would destroy the
    // view in the middle of its own call. The callback runs when events are processed.
    EXPECT_TRUE(editor.dialog);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.code, TGTDOConfigurationDialog::SavedReturnCode);
    EXPECT_FALSE(editor.dialog);
    EXPECT_FALSE(view);
    // No modal window may stay behind, or the editor window would remain blocked.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(TGDynamicFlashObjectTests, ToggleThroughTheMovieInterfaceIsTheObjectsOwn)
{
    auto tdo = object();
    ASSERT_TRUE(tdo);
    tdo->setFrame(QRectF(0, 0, 200, 100));
    tdo->setSuperview(&m_slideView);
    tdo->flashMovieView()->callHostFunction(QStringLiteral("<invoke name=\"flashready\"/>"));
    TGMovie *movie = tdo.get();
    // Called through the base class pointer, so the object's own toggle, which sets keepPlaying,
    // has to be reached by virtual dispatch. The ready call before it has stopped the first run.
    movie->toggle();
    EXPECT_TRUE(tdo->keepPlaying());
    EXPECT_TRUE(tdo->isActive());
    tdo->cleanUp();
}

TEST_F(TGDynamicFlashObjectTests, ConfigurationSheetRunsNoMovieFromOutsideItsFolders)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString path = elsewhere.filePath(QStringLiteral("Downloaded.cfg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and can be read, so the load count of zero below comes from where it lies
    // and not from a missing file.
    file.write("FWS");
    file.close();
    TGLogCapture log;
    TGTDOConfigurationDialog dialog(QUrl::fromLocalFile(path));
    dialog.reload();
    EXPECT_EQ(record().loads, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load flash movie at URL")));
}

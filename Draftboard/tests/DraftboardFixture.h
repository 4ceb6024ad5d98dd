/*
 * Gives each editor test a known starting state and the means to see what the editor did. SetUp
 * and TearDown both go through resetSharedState, which drops the shared controllers and installs a
 * factory whose scripted client is remembered in a static pointer, so a test can steer a remote
 * service it did not create itself. PeerApplication and NotificationRecorder collect distributed
 * and local notifications in lists that are read afterwards. The static helpers write activities
 * to the library as XML and turn documents, questions and alerts into plain values to compare.
 */
#pragma once

// Shared set-up of the editor's tests: an empty library per test, every shared controller made
// anew, local notifications recorded, and other applications of the suite played by further
// connections to the test process's own session bus.

#include "Draftboard/StandInJournal.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/presentation/FullScreenControls.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/PresentationManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/presentation/UtilityControlManager.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGNotificationCenter.h"
#include "Platform/TGUserDefaults.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGWorkingCopyWriter.h"
#include "ScriptedRemoteServiceClient.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Another application on the bus, owning the bus name of its bundle identifier.
class PeerApplication
{
public:
    // The members are initialised in their declaration order, so the centre is built on a
    // connection that is already open. Each living peer needs its own connection name:
    // connectToBus hands back the existing connection when the name is taken, and two peers would
    // then share one.
    PeerApplication(const QString &connectionName, const QString &bundleIdentifier)
        : m_name(connectionName)
        , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
        , m_center(std::make_unique<TGDistributedNotificationCenter>(m_connection))
    {
        // An empty identifier gives a peer without a bus name. Registration also yields false when
        // another connection holds the name, so a test that depends on the name should check
        // ownsName() first.
        if (!bundleIdentifier.isEmpty())
            m_owner = m_connection.registerService(
                TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier));
    }
    ~PeerApplication()
    {
        // Reset by hand because member order would destroy m_heard before the centre, whose
        // observers write into it. disconnectFromBus then gives up the connection name, while the
        // connection itself stays open until m_connection, the last reference here, is destroyed.
        m_center.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }

    bool ownsName() const { return m_owner; }
    TGDistributedNotificationCenter &center() { return *m_center; }
    // Records every notification of the name that reaches this application.
    void listen(const QString &name)
    {
        m_center->addObserver(name, QString(), [this](const TGDistributedNotification &n) { m_heard << n; });
    }
    const QList<TGDistributedNotification> &heard() const { return m_heard; }
    QList<TGDistributedNotification> heard(const QString &name) const
    {
        QList<TGDistributedNotification> matching;
        for (const auto &n : m_heard) {
            if (n.name == name)
                matching << n;
        }
        return matching;
    }
    // Runs the event loop until m_heard holds at least count notifications of the name, and
    // returns false after timeout milliseconds. The count starts with the peer's life, not with
    // the call: if one has already been heard, waiting for the next needs a count of 2. A name
    // that was never passed to listen() can only time out.
    bool waitFor(const QString &name, int count = 1, int timeout = 5000)
    {
        return QTest::qWaitFor([&] { return heard(name).size() >= count; }, timeout);
    }

private:
    QString m_name;
    QDBusConnection m_connection;
    std::unique_ptr<TGDistributedNotificationCenter> m_center;
    QList<TGDistributedNotification> m_heard;
    bool m_owner = false;
};

// The local notifications posted while it lives, in order.
class NotificationRecorder
{
public:
    explicit NotificationRecorder(const QStringList &names)
    {
        // One observer per name, all appending to the same list, so the order between different
        // names is kept.
        for (const QString &name : names)
            m_tokens << TGNotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const TGNotification &n) { m_notifications << n; });
    }
    ~NotificationRecorder()
    {
        // The default centre outlives the recorder, and the callbacks hold its this pointer; an
        // observer left behind would write into a destroyed list.
        for (const auto token : m_tokens)
            TGNotificationCenter::defaultCenter().removeObserver(token);
    }
    QStringList names() const
    {
        QStringList list;
        for (const auto &n : m_notifications)
            list << n.name;
        return list;
    }
    const QList<TGNotification> &notifications() const { return m_notifications; }
    // Forgets what was recorded but keeps observing, so a test can separate its preparations from
    // the step it checks.
    void clear() { m_notifications.clear(); }

private:
    QList<TGNotificationCenter::Token> m_tokens;
    QList<TGNotification> m_notifications;
};

// A subclass that overrides SetUp or TearDown must call the version here, or state from the
// previous test reaches its own.
class DraftboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here makes the framework skip the test body, though TearDown still runs.
        ASSERT_TRUE(TGDistributedNotificationCenter::defaultCenter().isConnected());
        resetSharedState();
        // An update of the last test's working copy still under way would write into the new
        // support folder, which would then hold an unsaved working copy.
        TGWorkingCopyWriter::sharedWriter().discardWaiting();
        QDir(TGFileManager::localTanagerSupportDirectory()).removeRecursively();
        // What an earlier test's untitled activity left for the next run.
        TGUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("UnnamedUntitledActivityID"));
        TGMediaManager::wipeOutMediaCache();
        // The environment belongs to the whole process, so a value set by one test would otherwise
        // reach the next.
        qunsetenv("TANAGER_SUPPORT_FILES_DIR");
    }
    void TearDown() override
    {
        resetSharedState();
        TGWorkspace::sharedWorkspace().setURLOpenerForTesting({});
        TGWorkspace::sharedWorkspace().setActivationHandler({});
    }
    // The remote service of the current remote-session controller: a scripted one that grants
    // no client status unless the test says so.
    static ScriptedRemoteServiceClient *&scriptedClient()
    {
        // Does not own the client. It is returned by reference so that the factory and the reset
        // can assign to it.
        static ScriptedRemoteServiceClient *client = nullptr;
        return client;
    }
    static ScriptedRemoteServiceClient &remoteService()
    {
        // Asking for the controller first makes it exist, and with it the client that the factory
        // records; otherwise the pointer could still be null. The returned reference must not be
        // kept across a reset.
        RemoteSessionController::sharedInstance();
        return *scriptedClient();
    }
    static void resetSharedState()
    {
        QuestionManager::releaseSharedInstance();
        SlideController::releaseSharedInstance();
        RemoteSessionController::resetSharedInstance();
        SlideNavigationController::releaseSharedInstance();
        FullScreenControls::releaseSharedInstance();
        UtilityControlManager::releaseSharedInstance();
        PresentationHost::setSharedForTesting(nullptr);
        PresentationManager::resetPresenterRemoteShift();
        TGUserDefaults::standardUserDefaults().removeObjectForKey(TGPresentationSettings::DefaultsKey);
        // Cleared once the controller is reset, since the client it pointed to belonged to that
        // controller's side.
        scriptedClient() = nullptr;
        RemoteSessionController::setRemoteServiceClientFactory([] {
            auto client = std::make_unique<ScriptedRemoteServiceClient>();
            client->clientStatus = 0;
            // The address is noted before ownership leaves with the return value.
            scriptedClient() = client.get();
            return client;
        });
        StyleController::releaseSharedInstance();
        TemplateLayoutController::releaseSharedInstance();
        // Comes last so that entries written while the controllers above are released do not show
        // up in the next test.
        StandInJournal::clear();
    }

    QuestionManager &manager() { return QuestionManager::sharedInstance(); }
    SlideController &slideController() { return *SlideController::sharedInstance(); }

    // A library activity with the given Question elements; returns its ID.
    static QString addLibraryActivity(
        const QString &title, const QString &questionsXML = QString(), quint32 testNumber = 0)
    {
        std::unique_ptr<TGActivity> activity = TGActivity::activity();
        activity->setTitle(title);
        // Zero means that the activity keeps the number it was created with.
        if (testNumber)
            activity->setTestNumber(testNumber);
        std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
        // Tests for null, not for empty: the default argument adds no Questions element, while an
        // empty but non-null string adds one without children.
        if (!questionsXML.isNull()) {
            QString error;
            std::unique_ptr<TGXMLElement> questions = TGXMLElement::elementWithXMLString(
                QStringLiteral("<Questions>") + questionsXML + QStringLiteral("</Questions>"), &error);
            // An ASSERT cannot be used in a function that returns a value. When the XML does not
            // parse, the test is marked as failed and the activity is still written, without these
            // questions.
            EXPECT_TRUE(questions) << error.toStdString();
            if (questions)
                document->rootElement()->appendChild(std::move(questions));
        }
        EXPECT_TRUE(TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString()));
        return activity->activityID();
    }
    // Builds one Question element; several results can be joined and passed to addLibraryActivity.
    // The first slide is of type Question and later ones are Answer, so ID 7 with two slides gets
    // the thumbnails T7-0 and T7-1. The type is inserted unescaped and must be valid inside an XML
    // attribute.
    static QString questionXML(quint32 id, const QString &type, int slides = 1)
    {
        QString xml
            = QStringLiteral("<Question ID=\"%1\" Type=\"%2\" ProductCode=\"0\" Points=\"1\" TimeLimit=\"20\"><Slides>")
                  .arg(id)
                  .arg(type);
        for (int i = 0; i < slides; ++i)
            xml += QStringLiteral("<Slide Type=\"%1\"><ThumbnailID>T%2-%3</ThumbnailID></Slide>")
                       .arg(i == 0 ? QStringLiteral("Question") : QStringLiteral("Answer"))
                       .arg(id)
                       .arg(i);
        return xml + QStringLiteral("</Slides></Question>");
    }
    static QString pathOf(const QString &activityID)
    {
        return TGActivityFileManager::activityAXLPathForActivityID(activityID);
    }
    // The library's own document of the activity (not the working copy's).
    static std::unique_ptr<TGXMLDocument> libraryDocument(const QString &activityID)
    {
        const QString directory = QDir(TGActivityFileManager::activitiesDirectory()).filePath(activityID);
        return TGXMLDocument::documentWithContentsOfFile(
            TGActivityFileManager::activityAXLPathForActivityDirectory(directory));
    }
    // Returns -1 when there is no document or root, and 0 when the document merely has no
    // Questions element, so a test can tell the two apart.
    static int questionCount(const TGXMLDocument *document)
    {
        if (!document || !document->rootElement())
            return -1;
        const TGXMLElement *questions
            = document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false);
        return questions ? int(questions->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false).size())
                         : 0;
    }
    static QStringList questionIDs()
    {
        QStringList ids;
        for (const LocalQuestion *question : QuestionManager::sharedInstance().questions())
            ids << QString::number(question->questionID());
        return ids;
    }
    static QStringList alertTitles()
    {
        QStringList titles;
        for (const TGModalRequest &request : TGModal::presentedRequests())
            titles << request.title;
        return titles;
    }
};

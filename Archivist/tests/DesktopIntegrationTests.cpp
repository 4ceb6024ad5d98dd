// What the desktop is told: which program takes which of the suite's documents, and documents
// handed to a second start of Archivist.
#include "ArchivistFixture.h"

#include "Archivist/app/DocumentHandover.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGWorkspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QRegularExpression>
#include <QTest>

namespace {

// The line is cut by hand: mid(9) skips the nine characters of "MimeType=", and SkipEmptyParts
// drops the empty piece after a closing semicolon, so "MimeType=a/b;c/d;" gives two types. The
// first such line counts, and without one the list is empty.
QStringList mimeTypesOf(const QString &desktopFile)
{
    // Desktop entries separate values with ";", which an INI reader takes for a comment.
    const QByteArray content
        = TGTestFiles::readFile(QStringLiteral(TG_ARCHIVIST_DESKTOP_DIR) + QLatin1Char('/') + desktopFile);
    for (const QByteArray &line : content.split('\n')) {
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

// MIME type -> glob of the suite's MIME package.
QMap<QString, QString> definedTypes()
{
    QMap<QString, QString> types;
    const auto document
        = TGXMLDocument::documentWithContentsOfFile(QStringLiteral(TG_ARCHIVIST_DESKTOP_DIR) + "/tanager-suite.xml");
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is noted and
    // the empty map goes back to the caller.
    EXPECT_TRUE(document);
    if (!document)
        return types;
    for (const TGXMLElement *type : document->rootElement()->childElementsNamedRecursiveSearch("mime-type", false)) {
        const auto glob = type->attributesOfFirstChildElementNamedRecursiveSearch("glob", false);
        // One glob is taken for each type. A type without a glob is kept with a null string, which
        // then shows up as an extra entry in the comparison of all globs.
        types.insert(type->stringValueOfAttributeForName("type"), glob ? glob->value("pattern") : QString());
    }
    return types;
}

} // namespace

TEST_F(ArchivistTest, DesktopHandsEachDocumentToItsProgram)
{
    const QMap<QString, QString> types = definedTypes();
    QStringList globs = types.values();
    // values() comes in the order of the MIME types, not of the globs, so it is sorted to match
    // the expected list.
    globs.sort();
    EXPECT_EQ(globs, (QStringList { "*.axl", "*.tgn", "*.tgp", "*.tgs", "*.tgt", "*.tgx" }));
    // Six globs are defined and five are claimed, two by Archivist and three by Draftboard.
    // "*.tgn" is in neither list, so a program that began to claim it would fail here.
    const struct
    {
        const char *desktopFile;
        QStringList globs;
    } cases[] = {
        { "com.Tanager.Archivist.desktop", { "*.tgp", "*.tgx" } },
        { "com.Tanager.Draftboard.desktop", { "*.axl", "*.tgs", "*.tgt" } },
    };
    for (const auto &c : cases) {
        QStringList claimed;
        for (const QString &type : mimeTypesOf(QString::fromUtf8(c.desktopFile))) {
            // value() below returns an empty string for an unknown type. This check names the
            // type, where the comparison of the lists would merely differ.
            EXPECT_TRUE(types.contains(type)) << c.desktopFile << ": " << type.toStdString();
            claimed << types.value(type);
        }
        claimed.sort();
        EXPECT_EQ(claimed, c.globs) << c.desktopFile;
    }
}

TEST_F(ArchivistTest, PackagesHandedToASecondStartReachTheRunningArchivist)
{
    QStringList received;
    // The callback writes to received, which is declared first and so outlives the handover
    // object.
    DocumentHandover handover([&](const QStringList &paths) { received = paths; });
    ASSERT_TRUE(handover.isListening());
    // The call below is addressed to this well-known name, so the bus needs an owner for it before
    // the call is sent.
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(
        TGDistributedNotificationCenter::busNameForBundleIdentifier(TGArchivistBundleIdentifier)));

    // The second start, as another connection.
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second-start"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        TGDistributedNotificationCenter::busNameForBundleIdentifier(TGArchivistBundleIdentifier),
        QStringLiteral("/com/Tanager/Archivist/Documents"), QStringLiteral("com.Tanager.Archivist.Documents"),
        QStringLiteral("OpenFiles"));
    // The list is streamed as one argument, an array of strings, and not as one argument for each
    // path.
    call << QStringList { QStringLiteral("/home/x/Unit.tgp"), QStringLiteral("/home/x/b.tgx") };
    // Caller and receiver share this thread. A blocking call would hold up the event loop that has
    // to deliver it, so the call is sent without waiting and qWaitFor then runs the loop.
    second.asyncCall(call);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, (QStringList { "/home/x/Unit.tgp", "/home/x/b.tgx" }));
    QDBusConnection::disconnectFromBus(QStringLiteral("second-start"));
    // The session bus connection lasts as long as the process, so the name and the object path are
    // given back. Otherwise a later test would find Archivist's name already taken.
    QDBusConnection::sessionBus().unregisterService(
        TGDistributedNotificationCenter::busNameForBundleIdentifier(TGArchivistBundleIdentifier));
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/com/Tanager/Archivist/Documents"));
}

// These run on a real session bus (the test scripts start one with dbus-run-session). Another
// application is played by a second connection of this process, which has a bus name of its own.
#include "Platform/TGDistributedNotificationCenter.h"
#include "Testkit/TGTestSupport.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

const QString OpenActivity = QStringLiteral("open activity");
// Used both as a notification object, which is compared exactly as spelt, and as the source of a
// bus name, which is lowercased.
const QString Archivist = QStringLiteral("com.Tanager.Archivist");

// Another application on the bus: its own connection and centre.
class Peer
{
public:
    // Qt keeps connections by name, so each peer needs a name of its own to get a separate
    // connection, with its own unique bus name, instead of sharing one.
    explicit Peer(const QString &connectionName)
        : m_name(connectionName)
        , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
        , m_center(std::make_unique<TGDistributedNotificationCenter>(m_connection))
    {
    }
    ~Peer()
    {
        // The centre works on the connection, so it goes first, while the connection is still
        // open.
        m_center.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }

    QDBusConnection &connection() { return m_connection; }
    TGDistributedNotificationCenter &center() { return *m_center; }
    // Makes this peer the owner of the identifier's bus name; false when another connection holds
    // it.
    bool own(const QString &bundleIdentifier)
    {
        return m_connection.registerService(
            TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier));
    }

private:
    QString m_name;
    // Declared before the centre because members are built in this order and the centre is
    // constructed from the connection.
    QDBusConnection m_connection;
    std::unique_ptr<TGDistributedNotificationCenter> m_center;
};

// Listens on the process-wide default centre, which outlives each test. Tokens are therefore
// collected and removed in TearDown; an observer left behind would write into a list of a finished
// test.
class TGDistributedNotificationCenterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so a missing bus shows up as
        // this message rather than as a series of timeouts.
        ASSERT_TRUE(TGDistributedNotificationCenter::defaultCenter().isConnected())
            << "no session bus: run the tests under dbus-run-session";
    }
    void TearDown() override
    {
        for (const auto token : m_tokens)
            TGDistributedNotificationCenter::defaultCenter().removeObserver(token);
    }
    // The observer keeps only the pointer, so the list must live as long as notifications can be
    // delivered during the test.
    void observe(const QString &name, const QString &object, QList<TGDistributedNotification> *heard,
        TGDistributedNotificationCenter::SenderCheck check = TGDistributedNotificationCenter::SenderCheck::AnySender)
    {
        const auto token = TGDistributedNotificationCenter::defaultCenter().addObserver(
            name, object, [heard](const TGDistributedNotification &n) { heard->append(n); }, check);
        // Token 0 means that the centre refused the observer, so it is not collected.
        ASSERT_NE(token, 0u);
        m_tokens << token;
    }
    // Notifications travel through the bus daemon: a marker posted last and heard shows that
    // everything before it has been delivered (the bus keeps one sender's order).
    void flush(TGDistributedNotificationCenter &from)
    {
        bool heard = false;
        const auto token = TGDistributedNotificationCenter::defaultCenter().addObserver(
            QStringLiteral("test marker"), QString(), [&](const TGDistributedNotification &) { heard = true; });
        // The marker must come from the centre whose posts are awaited: order holds per sender, so
        // a test with two posters flushes both.
        ASSERT_TRUE(from.postNotificationName(QStringLiteral("test marker"), QString()));
        // The wait runs the event loop, which is what lets the notification be delivered; it ends
        // as soon as the marker is heard, or after five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard; }, 5000));
        TGDistributedNotificationCenter::defaultCenter().removeObserver(token);
    }

    QList<TGDistributedNotificationCenter::Token> m_tokens;
};

} // namespace

TEST_F(TGDistributedNotificationCenterTest, PropertyListUserInfoSurvivesTheBus)
{
    Peer archivist(QStringLiteral("archivist-roundtrip"));
    QList<TGDistributedNotification> heard;
    observe(OpenActivity, QString(), &heard);

    const QVariantMap nested { { QStringLiteral("depth"), 2 },
        { QStringLiteral("names"), QStringList { QStringLiteral("a") } } };
    // Each value targets a different loss on the way: 4294967295 does not fit a signed 32-bit
    // integer, 1 << 40 (1099511627776) needs 64 bits, and the data holds a zero byte, hence its
    // explicit length of 3. The lists and the map check nesting, mixed types and emptiness.
    const QVariantMap userInfo {
        { QStringLiteral("activityID"), QStringLiteral("A1B2") },
        { QStringLiteral("present"), true },
        { QStringLiteral("groupID"), 4294967295u },
        { QStringLiteral("big"), qint64(1) << 40 },
        { QStringLiteral("ratio"), 0.25 },
        { QStringLiteral("data"), QByteArray("\x00\x01\xff", 3) },
        { QStringLiteral("paths"), QStringList { QStringLiteral("/a b/c.tgr"), QStringLiteral("d") } },
        { QStringLiteral("mixed"), QVariantList { 1, QStringLiteral("two"), false } },
        { QStringLiteral("empty"), QVariantList {} },
        { QStringLiteral("nested"), nested },
    };
    ASSERT_TRUE(archivist.center().postNotificationName(OpenActivity, Archivist, userInfo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 5000));

    const TGDistributedNotification &n = heard.first();
    EXPECT_EQ(n.name, OpenActivity);
    EXPECT_EQ(n.object, Archivist);
    // The sender is reported under its unique connection name, not under a well-known name; this
    // peer never claimed one.
    EXPECT_EQ(n.senderBusName, archivist.connection().baseService());
    EXPECT_EQ(n.userInfo.value(QStringLiteral("activityID")).toString(), QStringLiteral("A1B2"));
    // The type is checked as well as the value, because a boolean that came back as the number 1
    // would still pass toBool().
    EXPECT_EQ(n.userInfo.value(QStringLiteral("present")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(n.userInfo.value(QStringLiteral("present")).toBool());
    EXPECT_EQ(n.userInfo.value(QStringLiteral("groupID")).toUInt(), 4294967295u);
    EXPECT_EQ(n.userInfo.value(QStringLiteral("big")).toLongLong(), qint64(1) << 40);
    // 0.25 is exact in binary, so any difference would come from the transport and not from
    // rounding.
    EXPECT_DOUBLE_EQ(n.userInfo.value(QStringLiteral("ratio")).toDouble(), 0.25);
    EXPECT_EQ(n.userInfo.value(QStringLiteral("data")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(n.userInfo.value(QStringLiteral("paths")).toStringList(),
        (QStringList { QStringLiteral("/a b/c.tgr"), QStringLiteral("d") }));
    EXPECT_EQ(n.userInfo.value(QStringLiteral("mixed")).toList(), (QVariantList { 1, QStringLiteral("two"), false }));
    // Presence is tested separately, since a missing key would also read as an empty list.
    EXPECT_TRUE(n.userInfo.contains(QStringLiteral("empty")));
    EXPECT_TRUE(n.userInfo.value(QStringLiteral("empty")).toList().isEmpty());
    const QVariantMap nestedBack = n.userInfo.value(QStringLiteral("nested")).toMap();
    EXPECT_EQ(nestedBack.value(QStringLiteral("depth")).toInt(), 2);
    EXPECT_EQ(nestedBack.value(QStringLiteral("names")).toStringList(), QStringList { QStringLiteral("a") });
}

TEST_F(TGDistributedNotificationCenterTest, ObserversPickByNameAndObjectAndHearTheirOwnProcess)
{
    Peer keystone(QStringLiteral("keystone-filter"));
    QList<TGDistributedNotification> anyObject, archivistOnly, otherName;
    observe(OpenActivity, QString(), &anyObject);
    observe(OpenActivity, Archivist, &archivistOnly);
    // Stays empty to the end, which shows that the filter by name works even for an observer that
    // accepts any object.
    observe(QStringLiteral("SessionEnded"), QString(), &otherName);

    keystone.center().postNotificationName(OpenActivity, Archivist);
    keystone.center().postNotificationName(OpenActivity, QStringLiteral("com.tanager.archivist")); // exact match only
    keystone.center().postNotificationName(OpenActivity, QString());
    // The posting process hears its own posts too.
    TGDistributedNotificationCenter::defaultCenter().postNotificationName(OpenActivity, Archivist);
    // Both senders are flushed because the bus orders messages only within one connection; a
    // single marker would say nothing about the other sender's posts.
    flush(keystone.center());
    flush(TGDistributedNotificationCenter::defaultCenter());

    // Posts from two connections may arrive interleaved: count what came, not where.
    ASSERT_EQ(anyObject.size(), 4);
    // A null and an empty QString compare equal, so isNull() is compared too; otherwise an object
    // that arrived as "" would pass for a missing one.
    const auto countObject = [&](const QString &object) {
        return std::count_if(anyObject.cbegin(), anyObject.cend(), [&](const TGDistributedNotification &n) {
            return n.object == object && n.object.isNull() == object.isNull();
        });
    };
    EXPECT_EQ(countObject(QString()), 1); // posted without an object: null, not ""
    // One from the peer and one from this process. With the lowercase post and the one without an
    // object, that makes the four heard by the unfiltered observer.
    EXPECT_EQ(countObject(Archivist), 2);
    EXPECT_EQ(countObject(QStringLiteral("com.tanager.archivist")), 1);
    // The lowercase spelling is left out here although it maps to the same bus name: object
    // filters compare text, not bus names.
    EXPECT_EQ(archivistOnly.size(), 2);
    EXPECT_TRUE(otherName.isEmpty());
}

TEST_F(TGDistributedNotificationCenterTest, SenderCheckAcceptsOnlyTheOwnerOfTheObjectsBusName)
{
    Peer archivist(QStringLiteral("archivist-owner"));
    Peer impostor(QStringLiteral("archivist-impostor"));
    ASSERT_TRUE(archivist.own(Archivist));
    EXPECT_FALSE(impostor.own(Archivist)); // the name has one owner

    QList<TGDistributedNotification> checked, unchecked;
    // Two observers with the same name and object differ only in the check, so any difference in
    // what they hear comes from it.
    observe(OpenActivity, Archivist, &checked, TGDistributedNotificationCenter::SenderCheck::SenderOwnsObjectName);
    observe(OpenActivity, Archivist, &unchecked);

    TGLogCapture log;
    // The impostor posts first with "x" and the owner second with "y", so the content of the
    // single accepted notification shows whose it was.
    impostor.center().postNotificationName(
        OpenActivity, Archivist, { { QStringLiteral("activityID"), QStringLiteral("x") } });
    archivist.center().postNotificationName(
        OpenActivity, Archivist, { { QStringLiteral("activityID"), QStringLiteral("y") } });
    flush(archivist.center());
    flush(impostor.center());

    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked.first().userInfo.value(QStringLiteral("activityID")).toString(), QStringLiteral("y"));
    EXPECT_EQ(unchecked.size(), 2); // an observer without the check still hears both
    // One refusal is logged: the observer with the check rejects the impostor's post, and the one
    // without it has nothing to reject.
    EXPECT_EQ(log.count(QStringLiteral("Ignored the notification \"open activity\"")), 1);

    // Once the owner has gone, nobody speaks for it.
    archivist.connection().unregisterService(TGDistributedNotificationCenter::busNameForBundleIdentifier(Archivist));
    archivist.center().postNotificationName(OpenActivity, Archivist);
    flush(archivist.center());
    EXPECT_EQ(checked.size(), 1);

    // Without an object there is no bus name whose owner could be compared, so the combination is
    // refused with token 0.
    EXPECT_EQ(TGDistributedNotificationCenter::defaultCenter().addObserver(
                  OpenActivity, QString(), [](const TGDistributedNotification &) {},
                  TGDistributedNotificationCenter::SenderCheck::SenderOwnsObjectName),
        0u);
}

TEST_F(TGDistributedNotificationCenterTest, RemovalTakesEffectAtOnceEvenDuringDelivery)
{
    Peer peer(QStringLiteral("removal"));
    auto &center = TGDistributedNotificationCenter::defaultCenter();
    int first = 0, second = 0;
    // Declared ahead of both observers because the first one captures it by reference; it gets its
    // value when the second is added, before anything is delivered.
    TGDistributedNotificationCenter::Token secondToken = 0;
    const auto firstToken = center.addObserver(OpenActivity, QString(), [&](const TGDistributedNotification &) {
        ++first;
        center.removeObserver(secondToken); // the second must not run for this very post
    });
    // Added after the first, and the test depends on delivery in that order: were the second
    // called first, it would have counted the post before being removed.
    secondToken = center.addObserver(OpenActivity, QString(), [&](const TGDistributedNotification &) { ++second; });
    const int before = center.observerCount();

    peer.center().postNotificationName(OpenActivity, QString());
    flush(peer.center());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The marker observer inside flush is added and removed again, so the difference of one is the
    // second observer alone.
    EXPECT_EQ(center.observerCount(), before - 1);

    center.removeObserver(firstToken);
    center.removeObserver(firstToken); // twice is harmless
    peer.center().postNotificationName(OpenActivity, QString());
    flush(peer.center());
    // The second post was delivered, as the flush shows, yet the count stays at 1 because the
    // first observer was gone by then.
    EXPECT_EQ(first, 1);
}

TEST_F(TGDistributedNotificationCenterTest, RefusesWhatIsNotAPropertyListAndMalformedSignals)
{
    Peer peer(QStringLiteral("refusals"));
    QList<TGDistributedNotification> heard;
    observe(OpenActivity, QString(), &heard);

    // Four posts must fail before anything is sent: a date, an invalid value, an invalid value
    // nested in a map inside a list, and an empty name. The nested one shows that containers are
    // checked all the way down. Dates are refused here although user defaults can store them.
    TGLogCapture log;
    EXPECT_FALSE(peer.center().postNotificationName(
        OpenActivity, QString(), { { QStringLiteral("when"), QDateTime::currentDateTime() } }));
    EXPECT_FALSE(
        peer.center().postNotificationName(OpenActivity, QString(), { { QStringLiteral("nothing"), QVariant() } }));
    EXPECT_FALSE(peer.center().postNotificationName(OpenActivity, QString(),
        { { QStringLiteral("deep"), QVariantList { QVariantMap { { QStringLiteral("x"), QVariant() } } } } }));
    EXPECT_FALSE(peer.center().postNotificationName(QString(), QString()));

    // A signal of the right name but the wrong shape, as any bus client could send.
    QDBusMessage malformed = QDBusMessage::createSignal(QStringLiteral("/com/Tanager/DistributedNotificationCenter"),
        QStringLiteral("com.Tanager.DistributedNotificationCenter"), QStringLiteral("Notification"));
    // Carries a string and an integer only. It is sent on the raw connection, because the centre's
    // own post method could not produce such a message.
    malformed << OpenActivity << 42;
    ASSERT_TRUE(peer.connection().send(malformed));
    // The peer's centre uses the same connection as the raw signal, so the marker arrives after
    // it. Hearing the marker also shows that the receiver still works after the bad message.
    flush(peer.center());
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("ignored a malformed notification")));
}

// Needs no bus and so does without the fixture: the conversion is a static function of the text
// alone.
TEST(TGDistributedNotificationCenterNames, BusNamesForBundleIdentifiers)
{
    // Covers lowercasing, trimming, a space turned into "_" and empty parts dropped. D-Bus names
    // need at least two parts, so "Keystone" becomes "app.keystone", and no part may begin with a
    // digit, so "3D Viewer" becomes "_3d_viewer". A null busName marks input with no usable part,
    // for which the result must be null and not merely empty.
    const struct
    {
        const char *bundleIdentifier;
        const char *busName;
    } rows[] = {
        { "com.Tanager.Draftboard", "com.tanager.draftboard" },
        { "com.tanager.Scoreslip", "com.tanager.scoreslip" },
        { "com.Tanager.RosterHub", "com.tanager.rosterhub" },
        { " com.Tanager.Archivist ", "com.tanager.archivist" },
        { "com.Tanager.3D Viewer", "com.tanager._3d_viewer" },
        { "org..example.", "org.example" },
        { "Keystone", "app.keystone" },
        { "", nullptr },
        { "...", nullptr },
    };
    for (const auto &row : rows) {
        const QString busName
            = TGDistributedNotificationCenter::busNameForBundleIdentifier(QString::fromUtf8(row.bundleIdentifier));
        if (row.busName)
            EXPECT_EQ(busName, QString::fromUtf8(row.busName)) << row.bundleIdentifier;
        else
            EXPECT_TRUE(busName.isNull()) << row.bundleIdentifier;
    }
}

#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QDBusMessage;

// One notification between the suite's applications: its name, an object string (by custom the
// bundle identifier of the application it concerns; null when posted without one) and a
// property-list user info. senderBusName is the poster's unique connection name on the bus.
struct TGDistributedNotification
{
    QString name;
    QString object;
    QVariantMap userInfo;
    QString senderBusName;
};

// Notifications between the applications of the suite, carried as D-Bus signals on the session
// bus (path /com/Tanager/DistributedNotificationCenter, interface
// com.Tanager.DistributedNotificationCenter, member "Notification", arguments name, object and
// user info as a{sv}). Every application of the suite hears every post, its own included;
// observers pick by name and object. Delivery is asynchronous: observers run on the main thread
// from the event loop, in the order they were added.
//
// User info holds property-list values only: strings, booleans, integers, doubles, data, and
// lists and string-keyed maps of them, nested. Numbers come back as the D-Bus type they were sent
// as (an int as an int, a qint64 as a qint64).
//
// Anyone on the session bus can post anything, so an observer that acts on a request from one
// application registers with SenderOwnsObjectName: it then hears a notification only when the
// poster owns the well-known bus name of the bundle identifier given as the object (see
// busNameForBundleIdentifier, owned through TGWorkspace::registerApplication). Others are
// logged and dropped.
class TGDistributedNotificationCenter : public QObject
{
    Q_OBJECT

public:
    using Token = quint64; // 0 is never handed out
    using Observer = std::function<void(const TGDistributedNotification &)>;

    enum class SenderCheck {
        AnySender,
        SenderOwnsObjectName,
    };

    // A centre on the given connection; the default centre uses the session bus.
    explicit TGDistributedNotificationCenter(const QDBusConnection &connection, QObject *parent = nullptr);
    ~TGDistributedNotificationCenter() override;

    static TGDistributedNotificationCenter &defaultCenter();

    // False when there is no bus to talk to; posts then fail and nothing is heard.
    bool isConnected() const;
    QDBusConnection connection() const { return m_connection; }

    // A null object hears every post of the name; otherwise only posts with exactly that object.
    // SenderOwnsObjectName needs an object. Returns 0 (and adds nothing) for an empty observer,
    // SenderOwnsObjectName without an object, or off the main thread.
    Token addObserver(const QString &name, const QString &object, Observer observer,
        SenderCheck senderCheck = SenderCheck::AnySender);
    // Unknown or already removed tokens are ignored; removal takes effect at once, also during a
    // delivery.
    void removeObserver(Token token);
    int observerCount() const;

    // False (nothing sent, a warning logged) without a bus, for an empty name, or when the user
    // info holds something that is not a property-list value.
    bool postNotificationName(const QString &name, const QString &object, const QVariantMap &userInfo = {});

    // The well-known bus name an application of the given bundle identifier owns: the identifier
    // in lower case (bundle identifiers are compared without regard to case), each element made a
    // valid bus-name element ("_" for other characters, "_" before a leading digit). Null for an
    // identifier with nothing usable in it.
    static QString busNameForBundleIdentifier(const QString &bundleIdentifier);
    static bool isPropertyListValue(const QVariant &value);

private Q_SLOTS:
    void handleNotificationMessage(const QDBusMessage &message);

private:
    struct Registration
    {
        Token token = 0;
        QString name;
        QString object;
        SenderCheck senderCheck = SenderCheck::AnySender;
        Observer observer;
        bool active = true;
    };

    bool senderOwnsBusName(const QString &sender, const QString &busName) const;

    QDBusConnection m_connection;
    bool m_listening = false;
    std::vector<std::shared_ptr<Registration>> m_registrations;
    Token m_lastToken = 0;
};

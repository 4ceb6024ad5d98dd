/*
 * Carries named notifications between processes as D-Bus signals and hands incoming ones to
 * registered observers. Posting checks the user info and sends one signal; receiving checks the
 * signature, unpacks the D-Bus types into plain variants and walks a copy of the registrations.
 * Registrations are shared pointers with an active flag, so a removal made during a delivery is
 * noticed by the loop that still holds them. Observers that ask for a sender check are called only
 * if the bus reports that the poster owns the bus name derived from their object.
 */
#include "Platform/TGDistributedNotificationCenter.h"

#include "Platform/TGPlatformLog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QMetaType>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace {

const QString NotificationPath = QStringLiteral("/com/Tanager/DistributedNotificationCenter");
const QString NotificationInterface = QStringLiteral("com.Tanager.DistributedNotificationCenter");
const QString NotificationMember = QStringLiteral("Notification");

bool isMainThread()
{
    // Without an application object there is no main thread to compare with, so every thread
    // passes.
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Declared ahead because it and demarshal call each other: a container may hold variants that hold
// containers again.
QVariant plainValue(const QVariant &value);

// What arrives from the bus: basic values directly, containers as QDBusArgument streams.
QVariant demarshal(const QDBusArgument &argument)
{
    // Reading moves the argument's position forward, so each branch has to consume its whole
    // element, or the recursive reads that follow would start in the wrong place.
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
        return plainValue(argument.asVariant());
    case QDBusArgument::VariantType: {
        QDBusVariant variant;
        argument >> variant;
        return plainValue(variant.variant());
    }
    case QDBusArgument::ArrayType: {
        // Bytes are read in one go so that data posted as a QByteArray comes back as one; the
        // general branch below would turn it into a list of single numbers.
        if (argument.currentSignature() == QLatin1String("ay")) {
            QByteArray data;
            argument >> data;
            return data;
        }
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd())
            list << demarshal(argument);
        argument.endArray();
        return list;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // The signature check on arrival fixes string keys for the outer map only. A map
            // nested in a variant may have others, and these are turned into text: an integer key
            // 7 becomes "7".
            const QString key = demarshal(argument).toString();
            const QVariant entry = demarshal(argument);
            argument.endMapEntry();
            map.insert(key, entry);
        }
        argument.endMap();
        return map;
    }
    case QDBusArgument::StructureType: {
        // Not something the suite sends; read it as a list so that nothing is left half-read.
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields << demarshal(argument);
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
        break;
    }
    // Nothing can be read from these types, so the caller gets an invalid variant.
    return {};
}

// Removes D-Bus wrappers until an ordinary Qt value is left; a value that has none comes back
// unchanged. An object path "/a" held in a D-Bus variant takes two passes and ends as the string
// "/a".
QVariant plainValue(const QVariant &value)
{
    const int type = value.userType();
    if (type == qMetaTypeId<QDBusArgument>())
        return demarshal(value.value<QDBusArgument>());
    if (type == qMetaTypeId<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    if (type == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (type == qMetaTypeId<QDBusSignature>())
        return value.value<QDBusSignature>().signature();
    return value;
}

// Upper-case letters fail here, so the text must be lowered first, as busNameForBundleIdentifier
// does. Letters outside ASCII fail too.
bool isValidBusNameElementCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char('_') || c == QLatin1Char('-');
}

} // namespace

// A failure here leaves a usable but deaf object: observers can still be added, yet they hear
// nothing, and no later attempt to listen is made.
TGDistributedNotificationCenter::TGDistributedNotificationCenter(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    if (!m_connection.isConnected()) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: no session bus; notifications between"
                                 " applications are off:"
                              << m_connection.lastError().message();
        return;
    }
    // Every sender, one match rule: the suite's traffic is a handful of notifications.
    m_listening = m_connection.connect(QString(), NotificationPath, NotificationInterface, NotificationMember, this,
        SLOT(handleNotificationMessage(QDBusMessage)));
    if (!m_listening)
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: could not listen on the bus:"
                              << m_connection.lastError().message();
}

TGDistributedNotificationCenter::~TGDistributedNotificationCenter()
{
    // An observer may destroy the centre while a delivery runs. The loop's copy keeps the
    // registrations alive, and the cleared flags make it skip the rest without touching the centre
    // again.
    for (auto &registration : m_registrations)
        registration->active = false;
    // The arguments must match those given to connect in the constructor, or the subscription
    // would not be found.
    if (m_listening && m_connection.isConnected())
        m_connection.disconnect(QString(), NotificationPath, NotificationInterface, NotificationMember, this,
            SLOT(handleNotificationMessage(QDBusMessage)));
}

TGDistributedNotificationCenter &TGDistributedNotificationCenter::defaultCenter()
{
    // Made on first use and never deleted, so its destructor does not run at process exit, after
    // the application object may have gone. The first call also decides which thread the centre
    // lives in, and so where observers run; it belongs on the main thread.
    static TGDistributedNotificationCenter *center = new TGDistributedNotificationCenter(QDBusConnection::sessionBus());
    return *center;
}

bool TGDistributedNotificationCenter::isConnected() const
{
    return m_connection.isConnected();
}

TGDistributedNotificationCenter::Token TGDistributedNotificationCenter::addObserver(
    const QString &name, const QString &object, Observer observer, SenderCheck senderCheck)
{
    if (!isMainThread()) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: addObserver refused off the main thread";
        return 0;
    }
    if (!observer) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: empty observer for" << name << "not added";
        return 0;
    }
    // The derived name is tested rather than the object itself, so an object such as ".." or a
    // blank one is refused as well as a null one. Delivery can then count on a bus name for each
    // checked observer.
    if (senderCheck == SenderCheck::SenderOwnsObjectName && busNameForBundleIdentifier(object).isNull()) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: a sender check needs the object of an application;"
                              << name << "not observed";
        return 0;
    }
    auto registration = std::make_shared<Registration>();
    // Counting up before use makes the first token 1, which leaves 0 to mean failure. Tokens of
    // removed observers are not handed out again.
    registration->token = ++m_lastToken;
    registration->name = name;
    registration->object = object;
    registration->senderCheck = senderCheck;
    registration->observer = std::move(observer);
    m_registrations.push_back(std::move(registration));
    return m_lastToken;
}

void TGDistributedNotificationCenter::removeObserver(Token token)
{
    const auto it = std::find_if(m_registrations.begin(), m_registrations.end(),
        [token](const auto &registration) { return registration->token == token; });
    if (it == m_registrations.end())
        return;
    (*it)->active = false;
    // This drops only the centre's reference. A delivery in progress may hold another, and the
    // flag cleared above is what keeps it from calling the observer.
    m_registrations.erase(it);
}

int TGDistributedNotificationCenter::observerCount() const
{
    return static_cast<int>(m_registrations.size());
}

bool TGDistributedNotificationCenter::postNotificationName(
    const QString &name, const QString &object, const QVariantMap &userInfo)
{
    if (name.isEmpty()) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: a notification needs a name";
        return false;
    }
    // One unsuitable value at any depth refuses the whole post before anything is sent. An invalid
    // variant counts as unsuitable.
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
        if (!isPropertyListValue(it.value())) {
            qCWarning(lcPlatform) << "TGDistributedNotificationCenter: not sent:" << name << "holds a value under"
                                  << it.key() << "that is not a property-list value";
            return false;
        }
    }
    if (!m_connection.isConnected()) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: not sent, no session bus:" << name;
        return false;
    }
    QDBusMessage message = QDBusMessage::createSignal(NotificationPath, NotificationInterface, NotificationMember);
    // D-Bus has no null string, so a null object travels as an empty one and the receiver turns it
    // back. The three arguments give the signature "ssa{sv}" that handleNotificationMessage
    // insists on.
    message << name << (object.isNull() ? QString(QLatin1String("")) : object) << QVariant(userInfo);
    if (!m_connection.send(message)) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: sending" << name
                              << "failed:" << m_connection.lastError().message();
        return false;
    }
    // True means that the message was queued on the connection, not that an application received
    // it.
    return true;
}

void TGDistributedNotificationCenter::handleNotificationMessage(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // Anything on the bus can emit this signal, so the shape is checked before the arguments are
    // read by position.
    if (arguments.size() != 3 || message.signature() != QLatin1String("ssa{sv}")) {
        qCWarning(lcPlatform) << "TGDistributedNotificationCenter: ignored a malformed notification from"
                              << message.service() << "with signature" << message.signature();
        return;
    }
    TGDistributedNotification notification;
    notification.name = arguments.at(0).toString();
    notification.object = arguments.at(1).toString();
    if (notification.object.isEmpty())
        notification.object = QString();
    notification.userInfo = plainValue(arguments.at(2)).toMap();
    notification.senderBusName = message.service();

    // A copy, so that observers may add and remove observers while they run.
    const std::vector<std::shared_ptr<Registration>> registrations = m_registrations;
    // One answer serves the whole delivery. A checked observer has a non-null object equal to the
    // notification's by the time it gets here, so each of them asks about the same bus name, and
    // the blocking bus call is made at most once.
    int senderVerified = -1; // unknown until an observer needs it
    bool refusalLogged = false;
    for (const auto &registration : registrations) {
        if (!registration->active || registration->name != notification.name)
            continue;
        // QString treats null and empty as equal in comparisons, so an observer added with an
        // empty but non-null object hears only posts made without an object.
        if (!registration->object.isNull() && registration->object != notification.object)
            continue;
        if (registration->senderCheck == SenderCheck::SenderOwnsObjectName) {
            const QString busName = busNameForBundleIdentifier(registration->object);
            if (senderVerified < 0)
                senderVerified = senderOwnsBusName(notification.senderBusName, busName) ? 1 : 0;
            if (senderVerified == 0) {
                // Several observers may be refused for the same notification; the warning is
                // written for the first one only.
                if (!refusalLogged)
                    qCWarning(lcPlatform).noquote()
                        << QStringLiteral("Ignored the notification \"%1\" from %2: only the owner of %3 may send it.")
                               .arg(notification.name, notification.senderBusName, busName);
                refusalLogged = true;
                continue;
            }
        }
        if (registration->active)
            registration->observer(notification);
    }
}

bool TGDistributedNotificationCenter::senderOwnsBusName(const QString &sender, const QString &busName) const
{
    if (sender.isEmpty() || busName.isEmpty())
        return false;
    const QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus)
        return false;
    // The bus answers with the owner's unique connection name, the same form as the sender's. It
    // is asked at delivery, not at posting, so a sender that has given up the name by then,
    // perhaps by quitting right after the post, is refused.
    const QDBusReply<QString> owner = bus->serviceOwner(busName);
    return owner.isValid() && owner.value() == sender;
}

// "com.Tanager.2nd Draft" becomes "com.tanager._2nd_draft", and "Draftboard" alone becomes
// "app.draftboard". The mapping is not one to one: "a.b c" and "a.b_c" both give "a.b_c".
QString TGDistributedNotificationCenter::busNameForBundleIdentifier(const QString &bundleIdentifier)
{
    QStringList elements;
    const QStringList parts = bundleIdentifier.trimmed().toLower().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString element;
        for (const QChar c : part)
            element += isValidBusNameElementCharacter(c) ? c : QLatin1Char('_');
        // Empty parts were skipped in the split, so there is a first character to look at; "a..b"
        // yields just "a" and "b".
        if (element.at(0).isDigit())
            element.prepend(QLatin1Char('_'));
        elements << element;
    }
    if (elements.isEmpty())
        return {};
    if (elements.size() == 1)
        elements.prepend(QStringLiteral("app")); // a bus name needs two elements
    return elements.join(QLatin1Char('.'));
}

bool TGDistributedNotificationCenter::isPropertyListValue(const QVariant &value)
{
    // The match is on the exact type, so a float or a date is refused even though it could be
    // converted. Empty lists and maps pass, as they hold nothing to object to.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), [](const QVariant &item) { return isPropertyListValue(item); });
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), [](const QVariant &item) { return isPropertyListValue(item); });
    }
    default:
        return false;
    }
}

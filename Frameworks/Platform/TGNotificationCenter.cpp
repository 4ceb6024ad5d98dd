/*
 * Delivers named notifications by direct function calls, so a post returns after the observers it
 * was due to reach have run. Two tables work together: one lists registrations by name in the
 * order they were added, the other maps a token back to its name so that a removal searches a
 * single list. Registrations are shared pointers and a post works on its own list of the matching
 * ones; the active flag carries a removal into a delivery already under way. Adding, removing and
 * posting are refused off the main thread, which is why the tables have no lock.
 */
#include "Platform/TGNotificationCenter.h"

#include "Platform/TGPlatformLog.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {

// Observers run user-interface code, so everything here belongs to the main thread. Without an
// application object (plain command-line tools) there is only one thread that matters.
bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Where assertions are enabled a misuse stops the program after the warning; otherwise the caller
// gets false and must return before it touches the tables.
bool checkMainThread(const char *operation)
{
    if (isMainThread())
        return true;
    qCWarning(lcPlatform) << "TGNotificationCenter:" << operation << "refused off the main thread";
    Q_ASSERT_X(false, "TGNotificationCenter", "used off the main thread");
    return false;
}

} // namespace

TGNotificationCenter::TGNotificationCenter() = default;

TGNotificationCenter::~TGNotificationCenter()
{
    // A delivery in progress holds its own references; make sure it calls no one else.
    for (auto &registrations : m_observersByName)
        for (auto &registration : registrations)
            registration->active = false;
}

TGNotificationCenter &TGNotificationCenter::defaultCenter()
{
    static TGNotificationCenter center;
    return center;
}

TGNotificationCenter::Token TGNotificationCenter::addObserver(
    const QString &name, const void *sender, Observer observer)
{
    if (!checkMainThread("addObserver"))
        return 0;
    if (!observer) {
        qCWarning(lcPlatform) << "TGNotificationCenter: empty observer for" << name << "not added";
        return 0;
    }
    auto registration = std::make_shared<Registration>();
    // Counting up before use makes the first token 1, which leaves 0 free to mean that nothing was
    // added.
    registration->token = ++m_lastToken;
    registration->sender = sender;
    registration->observer = std::move(observer);
    m_observersByName[name].push_back(registration);
    m_nameByToken.insert(registration->token, name);
    return registration->token;
}

// Takes the entry out of both tables, which must stay in step, and hands it to the caller; an
// unknown token gives a null pointer.
std::shared_ptr<TGNotificationCenter::Registration> TGNotificationCenter::takeRegistration(Token token)
{
    const auto nameIt = m_nameByToken.find(token);
    if (nameIt == m_nameByToken.end())
        return {};
    // Copied, because erasing the entry ends the life of the string the iterator refers to.
    const QString name = nameIt.value();
    m_nameByToken.erase(nameIt);

    std::shared_ptr<Registration> taken;
    const auto listIt = m_observersByName.find(name);
    if (listIt == m_observersByName.end())
        return {};
    auto &registrations = listIt.value();
    const auto it = std::find_if(registrations.begin(), registrations.end(),
        [token](const auto &registration) { return registration->token == token; });
    if (it != registrations.end()) {
        taken = *it;
        registrations.erase(it);
    }
    if (registrations.empty())
        m_observersByName.erase(listIt);
    return taken;
}

void TGNotificationCenter::removeObserver(Token token)
{
    if (token == 0 || !checkMainThread("removeObserver"))
        return;
    // Erasing alone would not stop a delivery that has already listed this registration. If
    // observers A and B are due and A removes B, B is still in the list but is skipped because of
    // this flag.
    if (const auto registration = takeRegistration(token))
        registration->active = false;
}

void TGNotificationCenter::postNotificationName(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    postNotification(TGNotification { name, sender, userInfo });
}

void TGNotificationCenter::postNotification(const TGNotification &notification)
{
    if (!checkMainThread("postNotification"))
        return;
    const auto listIt = m_observersByName.constFind(notification.name);
    if (listIt == m_observersByName.cend())
        return;

    // Deliver to the observers registered when the post began. The copy keeps each registration
    // (and its function) alive even if an observer removes itself or others while being called.
    std::vector<std::shared_ptr<Registration>> recipients;
    for (const auto &registration : listIt.value())
        if (!registration->sender || registration->sender == notification.object)
            recipients.push_back(registration);

    for (const auto &registration : recipients) {
        // Tested just before the call and not while collecting, since an earlier observer in this
        // same loop may have cleared it.
        if (registration->active)
            registration->observer(notification);
    }
}

int TGNotificationCenter::observerCount() const
{
    return static_cast<int>(m_nameByToken.size());
}

#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// One posted notification: its name, the object that posted it (compared by address only,
// never dereferenced) and its user info.
struct TGNotification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

// Local notifications within one application. Observers are called synchronously, in the order
// they were added, on the main thread. Removing an observer takes effect at once, even while a
// notification is being delivered; an observer added during a delivery first hears the next post.
class TGNotificationCenter
{
public:
    using Token = quint64; // 0 is never handed out
    using Observer = std::function<void(const TGNotification &)>;

    TGNotificationCenter();
    ~TGNotificationCenter();
    TGNotificationCenter(const TGNotificationCenter &) = delete;
    TGNotificationCenter &operator=(const TGNotificationCenter &) = delete;

    static TGNotificationCenter &defaultCenter();

    // With a sender the observer hears only that sender's posts; with nullptr it hears every post
    // of the name. Returns 0 (and adds nothing) for an empty observer or off the main thread.
    Token addObserver(const QString &name, const void *sender, Observer observer);
    // Unknown or already removed tokens are ignored.
    void removeObserver(Token token);

    void postNotificationName(const QString &name, const void *sender, const QVariantMap &userInfo = {});
    void postNotification(const TGNotification &notification);

    int observerCount() const;

private:
    struct Registration
    {
        Token token = 0;
        const void *sender = nullptr;
        Observer observer;
        bool active = true;
    };

    std::shared_ptr<Registration> takeRegistration(Token token);

    QHash<QString, std::vector<std::shared_ptr<Registration>>> m_observersByName;
    QHash<Token, QString> m_nameByToken;
    Token m_lastToken = 0;
};

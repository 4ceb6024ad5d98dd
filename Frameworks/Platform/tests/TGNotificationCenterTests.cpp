/*
 * Checks how notifications travel from a post to the registered functions: matching by name and
 * optional sender, removal by token, changes made during a delivery, and the split between the
 * default center and others. The tests record what was heard in local variables captured by
 * reference, so an observer must not be called after its test has ended. Most use a center of
 * their own, which keeps their observers apart from those of the default center.
 */
#include "Platform/TGNotificationCenter.h"
#include "Testkit/TGTestSupport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString Changed = QStringLiteral("TGQuestionPropertiesDidChangeNotification");
const QString Focus = QStringLiteral("TGQuestionWasSetToFocusNotification");

} // namespace

TEST(TGNotificationCenter, DeliversByNameAndSenderWithUserInfo)
{
    TGNotificationCenter center;
    // The addresses alone serve as sender identities; the values are not read.
    int question1 = 1, question2 = 2;
    QStringList heard;
    QVariantMap lastUserInfo;
    const void *lastObject = nullptr;

    // A sender given at registration narrows the match to posts from that address, while nullptr
    // hears the name from any sender.
    center.addObserver(Changed, &question1, [&](const TGNotification &n) { heard << QStringLiteral("only-q1"); });
    center.addObserver(Changed, nullptr, [&](const TGNotification &n) {
        heard << QStringLiteral("any:") + n.name;
        lastUserInfo = n.userInfo;
        lastObject = n.object;
    });
    center.addObserver(Focus, nullptr, [&](const TGNotification &) { heard << QStringLiteral("focus"); });

    center.postNotificationName(Changed, &question1, { { QStringLiteral("question"), 7 } });
    // Order counts here: the observers are called in the order they were added.
    EXPECT_EQ(heard, (QStringList { QStringLiteral("only-q1"), QStringLiteral("any:") + Changed }));
    EXPECT_EQ(lastUserInfo.value(QStringLiteral("question")).toInt(), 7);
    EXPECT_EQ(lastObject, &question1);

    heard.clear();
    center.postNotificationName(Changed, &question2);
    EXPECT_EQ(heard, QStringList { QStringLiteral("any:") + Changed });
    // The second post passed no user info, so the 7 of the first must not linger.
    EXPECT_TRUE(lastUserInfo.isEmpty());

    heard.clear();
    center.postNotificationName(Changed, nullptr); // a sender-filtered observer ignores anonymous posts
    EXPECT_EQ(heard, QStringList { QStringLiteral("any:") + Changed });

    heard.clear();
    // A name without observers is no error and reaches nobody, so the Focus post alone leaves an
    // entry.
    center.postNotificationName(QStringLiteral("Unobserved"), &question1);
    center.postNotificationName(Focus, &question2);
    EXPECT_EQ(heard, QStringList { QStringLiteral("focus") });
}

TEST(TGNotificationCenter, RemovingByTokenStopsOnlyThatObserver)
{
    TGNotificationCenter center;
    int first = 0, second = 0;
    const auto token1 = center.addObserver(Changed, nullptr, [&](const TGNotification &) { ++first; });
    const auto token2 = center.addObserver(Changed, nullptr, [&](const TGNotification &) { ++second; });
    // Zero is kept free as the "no observer" token, which is also what a refused registration
    // returns.
    EXPECT_NE(token1, 0u);
    EXPECT_NE(token1, token2);

    center.removeObserver(token1);
    center.removeObserver(token1); // twice, unknown and zero tokens are harmless
    center.removeObserver(0);
    center.removeObserver(token2 + 100);
    center.postNotificationName(Changed, nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Two were added and one removed; the three further removals must not lower the count again.
    EXPECT_EQ(center.observerCount(), 1);

    EXPECT_EQ(center.addObserver(Changed, nullptr, {}), 0u); // an empty function is refused
    EXPECT_EQ(center.observerCount(), 1);
}

TEST(TGNotificationCenter, ChangesDuringDeliveryApplyAtOnceOrFromTheNextPost)
{
    TGNotificationCenter center;
    QStringList calls;
    // Declared ahead of the observers because their functions capture these by reference and read
    // them at delivery, after addObserver has filled them in.
    TGNotificationCenter::Token selfToken = 0, victimToken = 0, addedToken = 0;

    selfToken = center.addObserver(Changed, nullptr, [&](const TGNotification &) {
        calls << QStringLiteral("self");
        center.removeObserver(selfToken); // removes itself while its own function runs
    });
    center.addObserver(Changed, nullptr, [&](const TGNotification &) {
        calls << QStringLiteral("remover");
        center.removeObserver(victimToken);
        // The guard keeps the second post from adding another observer and so another "added"
        // entry.
        if (!addedToken)
            addedToken = center.addObserver(
                Changed, nullptr, [&](const TGNotification &) { calls << QStringLiteral("added"); });
        center.postNotificationName(Focus, nullptr); // nested posts are delivered at once
    });
    victimToken
        = center.addObserver(Changed, nullptr, [&](const TGNotification &) { calls << QStringLiteral("victim"); });
    center.addObserver(Focus, nullptr, [&](const TGNotification &) { calls << QStringLiteral("nested"); });

    center.postNotificationName(Changed, nullptr);
    // The victim was registered after the remover and is gone before its turn, so it is skipped in
    // the same post. The added observer does not hear the post during which it was registered.
    EXPECT_EQ(calls, (QStringList { QStringLiteral("self"), QStringLiteral("remover"), QStringLiteral("nested") }));

    calls.clear();
    center.postNotificationName(Changed, nullptr);
    // In the second post "self" and "victim" are gone and "added" takes part, after "nested"
    // because the remover's inner post completes before the outer delivery moves on.
    EXPECT_EQ(calls, (QStringList { QStringLiteral("remover"), QStringLiteral("nested"), QStringLiteral("added") }));
}

TEST(TGNotificationCenter, DefaultCenterIsOneObjectApartFromOtherCenters)
{
    EXPECT_EQ(&TGNotificationCenter::defaultCenter(), &TGNotificationCenter::defaultCenter());

    TGNotificationCenter local;
    int heardByDefault = 0;
    const auto token = TGNotificationCenter::defaultCenter().addObserver(
        Changed, nullptr, [&](const TGNotification &) { ++heardByDefault; });
    local.postNotificationName(Changed, nullptr);
    EXPECT_EQ(heardByDefault, 0);
    TGNotificationCenter::defaultCenter().postNotificationName(Changed, nullptr);
    EXPECT_EQ(heardByDefault, 1);
    // The default center outlives this test, and the function holds a reference to a local
    // counter, so it has to be removed here.
    TGNotificationCenter::defaultCenter().removeObserver(token);
}

#ifdef QT_NO_DEBUG // in debug builds the same misuse stops at an assertion
TEST(TGNotificationCenter, PostsFromOtherThreadsAreRefused)
{
    TGNotificationCenter center;
    int heard = 0;
    center.addObserver(Changed, nullptr, [&](const TGNotification &) { ++heard; });
    TGLogCapture log;
    std::thread worker([&] { center.postNotificationName(Changed, nullptr); });
    // Joining before the checks makes sure the post has finished and that heard is not read while
    // the worker runs.
    worker.join();
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("off the main thread")));
}
#endif

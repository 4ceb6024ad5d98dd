/*
 * Drives the modal dialog calls without a user. In scripted mode a test queues answers first, each
 * modal call then takes the next one, and the requests made are read back afterwards. The queue,
 * the record and the scripted switch are reached through static calls on TGModal, so they are
 * shared state, and the order of the answers must match the order of the calls.
 */
#include "Platform/TGModal.h"
#include "Testkit/TGTestSupport.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <thread>

TEST(TGModal, AnswersAreTakenInOrderAndRecorded)
{
    // Button answers are zero-based: index 1 of Save, Don't Save, Cancel stands for Don't Save,
    // and runAlert returns that 1.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Unit 4")));
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({QStringLiteral("/tmp/a.axl")}));
    TGModal::queueAnswer(TGModalAnswer::cancel());

    EXPECT_EQ(TGModal::runAlert(QStringLiteral("Draftboard"), QStringLiteral("Save?"),
                                {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}),
              1);
    EXPECT_EQ(TGModal::runPrompt(QStringLiteral("Name"), QStringLiteral("Topic name")), QStringLiteral("Unit 4"));
    EXPECT_EQ(TGModal::openFilePath(QStringLiteral("Open"), {QStringLiteral("axl")}), QStringLiteral("/tmp/a.axl"));
    // A cancelled path request is told apart by a null string, hence isNull() and not isEmpty().
    EXPECT_TRUE(TGModal::saveFilePath(QStringLiteral("Save"), QStringLiteral("x.tgp")).isNull());

    const QList<TGModalRequest> seen = TGModal::presentedRequests();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].kind, TGModalKind::Alert);
    EXPECT_EQ(seen[0].buttons.size(), 3);
    EXPECT_EQ(seen[1].kind, TGModalKind::Prompt);
    EXPECT_EQ(seen[2].fileTypes, QStringList{QStringLiteral("axl")});
    EXPECT_EQ(seen[3].defaultText, QStringLiteral("x.tgp"));
    EXPECT_EQ(TGModal::queuedAnswerCount(), 0);
}

TEST(TGModal, ButtonOutOfRangeCountsAsDismissed)
{
    TGModal::queueAnswer(TGModalAnswer::buttonAt(5));
    EXPECT_EQ(TGModal::runAlert(QStringLiteral("T"), QStringLiteral("M")), -1);
}

TEST(TGModal, UnansweredModalFailsTheTestInsteadOfWaiting)
{
    // The macro wants exactly one non-fatal failure containing the given text. The inner EXPECT_EQ
    // must therefore pass: a result other than -1 would add a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            const int button = TGModal::runAlert(QStringLiteral("Archivist"), QStringLiteral("Delete the topic?"));
            EXPECT_EQ(button, -1);
        },
        "Delete the topic?");
}

TEST(TGModal, RequestsCarryAlertStyleAndSelectionMode)
{
    // Index 0 is accepted although no buttons are listed, while index 5 above counts as dismissed.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b.png")}));
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({QStringLiteral("/tmp/a.png")}));

    EXPECT_EQ(TGModal::runAlert(QStringLiteral("Unable to launch Formulary"), QStringLiteral("M"), {},
                                TGModalAlertStyle::Critical),
              0);
    EXPECT_EQ(TGModal::runAlert(QStringLiteral("Please Note"), QStringLiteral("M")), 0);
    EXPECT_EQ(TGModal::openFilePaths(QStringLiteral("Add Media"), {QStringLiteral("png")}).size(), 2);
    EXPECT_EQ(TGModal::openFilePath(QStringLiteral("Open"), {QStringLiteral("png")}), QStringLiteral("/tmp/a.png"));

    const QList<TGModalRequest> seen = TGModal::presentedRequests();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].alertStyle, TGModalAlertStyle::Critical);
    EXPECT_EQ(seen[1].alertStyle, TGModalAlertStyle::Warning);
    EXPECT_TRUE(seen[2].allowsMultipleSelection);
    EXPECT_FALSE(seen[3].allowsMultipleSelection);
}

TEST(TGModal, InteractiveModalOffTheMainThreadIsCancelledNotShown)
{
    // Scripted answers are switched off so that the call takes the interactive path, where the
    // thread matters.
    TGModal::setScripted(false);
    TGLogCapture log;
    // Starts at 0 so that -1 can come only from the call.
    int button = 0;
    std::thread worker([&] { button = TGModal::runAlert(QStringLiteral("T"), QStringLiteral("From a worker")); });
    worker.join();
    // Scripted mode returns before the checks, as the switch would otherwise stay off for later
    // tests.
    TGModal::setScripted(true);
    EXPECT_EQ(button, -1);
    EXPECT_TRUE(log.contains(QStringLiteral("off the main thread")));
}

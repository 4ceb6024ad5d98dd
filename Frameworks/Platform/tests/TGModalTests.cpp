#include "Platform/TGModal.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

TEST(TGModal, AnswersAreTakenInOrderAndRecorded)
{
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Unit 4")));
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({QStringLiteral("/tmp/a.axl")}));
    TGModal::queueAnswer(TGModalAnswer::cancel());

    EXPECT_EQ(TGModal::runAlert(QStringLiteral("Draftboard"), QStringLiteral("Save?"),
                                {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}),
              1);
    EXPECT_EQ(TGModal::runPrompt(QStringLiteral("Name"), QStringLiteral("Topic name")), QStringLiteral("Unit 4"));
    EXPECT_EQ(TGModal::openFilePath(QStringLiteral("Open"), {QStringLiteral("axl")}), QStringLiteral("/tmp/a.axl"));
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
    EXPECT_NONFATAL_FAILURE(
        {
            const int button = TGModal::runAlert(QStringLiteral("Archivist"), QStringLiteral("Delete the topic?"));
            EXPECT_EQ(button, -1);
        },
        "Delete the topic?");
}

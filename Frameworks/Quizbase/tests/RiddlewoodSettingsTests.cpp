#include "Quizbase/RiddlewoodSettings.h"
#include "Toolbelt/TGXMLElement.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<RiddlewoodSettings> settingsFrom(const char *xml)
{
    auto settings = std::make_unique<RiddlewoodSettings>();
    const std::unique_ptr<TGXMLElement> element = TGXMLElement::elementWithXMLString(QString::fromLatin1(xml));
    EXPECT_TRUE(element);
    EXPECT_TRUE(settings->deserializeFromXMLElement(*element));
    return settings;
}

} // namespace

TEST(RiddlewoodSettings, EqualSettingsGiveEqualXMLAndTheElementReadsBack)
{
    RiddlewoodSettings defaults;
    EXPECT_EQ(defaults.riddlewoodSettingsElement()->XMLString(),
        RiddlewoodSettings().riddlewoodSettingsElement()->XMLString());

    RiddlewoodSettings edited;
    edited.setLevel(RiddlewoodLevel::Hard);
    edited.setTeamCount(5);
    edited.setSecondsPerRiddle(45);
    edited.setShowsScoreboard(false);
    const std::unique_ptr<TGXMLElement> element = edited.riddlewoodSettingsElement();
    RiddlewoodSettings reread;
    ASSERT_TRUE(reread.deserializeFromXMLElement(*element));
    EXPECT_EQ(reread.level(), RiddlewoodLevel::Hard);
    EXPECT_EQ(reread.teamCount(), 5);
    EXPECT_EQ(reread.secondsPerRiddle(), 45);
    EXPECT_FALSE(reread.showsScoreboard());
    EXPECT_EQ(reread.riddlewoodSettingsElement()->XMLString(), element->XMLString());
    EXPECT_EQ(reread.copy()->riddlewoodSettingsElement()->XMLString(), element->XMLString());
    EXPECT_NE(element->XMLString(), defaults.riddlewoodSettingsElement()->XMLString());
}

TEST(RiddlewoodSettings, OddValuesKeepDefaultsOrAreBroughtIntoRangeAndUnknownContentIsCarried)
{
    const std::unique_ptr<RiddlewoodSettings> settings = settingsFrom(
        R"(<RiddlewoodSettings Level="7" Teams="-3" SecondsPerRiddle="lots" ShowScoreboard="maybe" Board="forest"><Music On="1"/></RiddlewoodSettings>)");
    EXPECT_EQ(settings->level(), RiddlewoodLevel::Hard);
    EXPECT_EQ(settings->teamCount(), 1);
    EXPECT_EQ(settings->secondsPerRiddle(), RiddlewoodSettings().secondsPerRiddle());
    EXPECT_TRUE(settings->showsScoreboard());
    const std::unique_ptr<TGXMLElement> element = settings->riddlewoodSettingsElement();
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Board")), QStringLiteral("forest"));
    EXPECT_TRUE(element->firstChildElementNamedRecursiveSearch(QStringLiteral("Music"), false));

    RiddlewoodSettings other;
    const std::unique_ptr<TGXMLElement> wrong
        = TGXMLElement::elementWithXMLString(QStringLiteral("<Game Level=\"3\"/>"));
    EXPECT_FALSE(other.deserializeFromXMLElement(*wrong));
    EXPECT_EQ(other.level(), RiddlewoodLevel::Easy);
}

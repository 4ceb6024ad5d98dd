/*
 * Checks that the settings survive the trip to XML and back, that odd input is tamed, and that the
 * dialog changes them only when accepted. Settings objects are compared through their XML text,
 * which covers their values in one comparison. The dialog test replaces the user with a runner
 * function that reads and sets the controls by object name.
 */
#include "Quizbase/RiddlewoodSettings.h"
#include "Quizbase/RiddlewoodSettingsController.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>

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
    // Two separately built objects are compared, so the XML must not depend on anything but the
    // settings' values.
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
    // Without this check the comparisons above would also pass if the XML left out the edited
    // values.
    EXPECT_NE(element->XMLString(), defaults.riddlewoodSettingsElement()->XMLString());
}

TEST(RiddlewoodSettings, OddValuesKeepDefaultsOrAreBroughtIntoRangeAndUnknownContentIsCarried)
{
    // Level 7 comes down to Hard and -3 teams go up to 1, while "lots" and "maybe" can't be read
    // and leave the defaults. The Board attribute and the Music child have no setters here, yet
    // must come out again when the element is written.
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
    // The element name is wrong though its Level is readable: the call must fail and leave the
    // level at Easy.
    const std::unique_ptr<TGXMLElement> wrong
        = TGXMLElement::elementWithXMLString(QStringLiteral("<Game Level=\"3\"/>"));
    EXPECT_FALSE(other.deserializeFromXMLElement(*wrong));
    EXPECT_EQ(other.level(), RiddlewoodLevel::Easy);
}

TEST(RiddlewoodSettingsController, TheDialogStartsFromTheSettingsAndTakesItsControlsOnlyWhenAccepted)
{
    RiddlewoodSettings given;
    given.setLevel(RiddlewoodLevel::Medium);
    given.setTeamCount(3);
    RiddlewoodSettingsController controller;
    controller.setRiddlewoodSettings(given);
    const QString before = controller.riddlewoodSettings().riddlewoodSettingsElement()->XMLString();

    // Both runs make the same edits and differ only in the value the runner returns, so the
    // outcome depends on acceptance alone.
    auto answer = [&](bool accept) {
        RiddlewoodSettingsController::setDialogRunnerForTesting([accept](QDialog &dialog) {
            auto *level = dialog.findChild<QComboBox *>(QStringLiteral("level"));
            auto *teams = dialog.findChild<QSpinBox *>(QStringLiteral("teams"));
            EXPECT_EQ(level->currentData().toInt(), int(RiddlewoodLevel::Medium));
            EXPECT_EQ(teams->value(), 3);
            // Looked up by the stored value, so the test doesn't depend on the order of the
            // entries.
            level->setCurrentIndex(level->findData(int(RiddlewoodLevel::Hard)));
            teams->setValue(99); // beyond the range: the control keeps it in
            dialog.findChild<QSpinBox *>(QStringLiteral("secondsPerRiddle"))->setValue(60);
            dialog.findChild<QCheckBox *>(QStringLiteral("showScoreboard"))->setChecked(false);
            return accept;
        });
        const bool accepted = controller.showDialog();
        // Removed after each run, which leaves the last showDialog of the test without a runner.
        RiddlewoodSettingsController::setDialogRunnerForTesting(nullptr);
        return accepted;
    };
    // The cancelled run must come first: the second run again expects Medium and 3 in the
    // controls, which also shows that the cancelled edits were not kept.
    EXPECT_FALSE(answer(false));
    EXPECT_EQ(controller.riddlewoodSettings().riddlewoodSettingsElement()->XMLString(), before);

    EXPECT_TRUE(answer(true));
    const RiddlewoodSettings &edited = controller.riddlewoodSettings();
    EXPECT_EQ(edited.level(), RiddlewoodLevel::Hard);
    EXPECT_EQ(edited.teamCount(), RiddlewoodSettings::kMaximumTeamCount);
    EXPECT_EQ(edited.secondsPerRiddle(), 60);
    EXPECT_FALSE(edited.showsScoreboard());
    EXPECT_EQ(given.teamCount(), 3); // the editor works on its own copy

    // Scripted, with nobody to answer, the dialog is cancelled rather than waited on.
    EXPECT_FALSE(controller.showDialog());
}

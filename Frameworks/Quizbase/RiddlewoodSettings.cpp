/*
 * Converts the game's settings between typed fields and one XML element. Reading fills the fields
 * and keeps a copy of the whole element; writing starts from that copy and sets the known
 * attributes over it, which is how unknown content survives a round trip. The numeric setters
 * clamp, and reading goes through them, so a document can't bring in a team count or time out of
 * range.
 */
#include "Quizbase/RiddlewoodSettings.h"

#include "Toolbelt/TGXMLElement.h"

#include <algorithm>
#include <optional>

namespace {

const QString kElementName = QStringLiteral("RiddlewoodSettings");
const QString kLevelAttribute = QStringLiteral("Level");
const QString kTeamsAttribute = QStringLiteral("Teams");
const QString kSecondsAttribute = QStringLiteral("SecondsPerRiddle");
const QString kScoreboardAttribute = QStringLiteral("ShowScoreboard");

// Surrounding spaces are ignored: " 4 " gives 4. Missing text, "4.5" or a number too large for int
// gives no value, and the caller then leaves its field alone.
std::optional<int> intAttribute(const TGXMLElement &element, const QString &name)
{
    bool ok = false;
    const int value = element.stringValueOfAttributeForName(name).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

RiddlewoodSettings::RiddlewoodSettings() = default;

RiddlewoodSettings::~RiddlewoodSettings() = default;

// The carried element is copied as well, so the two objects share nothing and either may be
// changed or destroyed first.
std::unique_ptr<RiddlewoodSettings> RiddlewoodSettings::copy() const
{
    auto settings = std::make_unique<RiddlewoodSettings>();
    settings->m_level = m_level;
    settings->m_teamCount = m_teamCount;
    settings->m_secondsPerRiddle = m_secondsPerRiddle;
    settings->m_showsScoreboard = m_showsScoreboard;
    settings->m_carried = m_carried ? m_carried->copy() : nullptr;
    return settings;
}

void RiddlewoodSettings::setTeamCount(int teamCount)
{
    m_teamCount = std::clamp(teamCount, 1, kMaximumTeamCount);
}

void RiddlewoodSettings::setSecondsPerRiddle(int seconds)
{
    m_secondsPerRiddle = std::clamp(seconds, kMinimumSecondsPerRiddle, kMaximumSecondsPerRiddle);
}

bool RiddlewoodSettings::deserializeFromXMLElement(const TGXMLElement &element)
{
    if (element.name() != kElementName)
        return false;
    // A level of 0 becomes Easy and 7 becomes Hard, so the cast yields a named level.
    if (const std::optional<int> level = intAttribute(element, kLevelAttribute))
        m_level = RiddlewoodLevel(std::clamp(*level, int(RiddlewoodLevel::Easy), int(RiddlewoodLevel::Hard)));
    if (const std::optional<int> teams = intAttribute(element, kTeamsAttribute))
        setTeamCount(*teams);
    if (const std::optional<int> seconds = intAttribute(element, kSecondsAttribute))
        setSecondsPerRiddle(*seconds);
    // Text other than true or false, in any letter case, leaves the field as it was.
    const QString scoreboard = element.stringValueOfAttributeForName(kScoreboardAttribute).trimmed();
    if (scoreboard.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        m_showsScoreboard = true;
    else if (scoreboard.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        m_showsScoreboard = false;
    m_carried = element.copy();
    return true;
}

std::unique_ptr<TGXMLElement> RiddlewoodSettings::riddlewoodSettingsElement() const
{
    // Works on a copy, so m_carried stays as it was read and this method can be called repeatedly.
    std::unique_ptr<TGXMLElement> element
        = m_carried ? m_carried->copy() : std::make_unique<TGXMLElement>(kElementName);
    element->setAttributeWithStringValue(kLevelAttribute, QString::number(int(m_level)));
    element->setAttributeWithStringValue(kTeamsAttribute, QString::number(m_teamCount));
    element->setAttributeWithStringValue(kSecondsAttribute, QString::number(m_secondsPerRiddle));
    element->setAttributeWithStringValue(
        kScoreboardAttribute, m_showsScoreboard ? QStringLiteral("true") : QStringLiteral("false"));
    return element;
}

#pragma once

#include <QtGlobal>

#include <memory>

class TGXMLElement;

// How hard the game's riddles are.
enum class RiddlewoodLevel : int { Easy = 1, Medium = 2, Hard = 3 };

// The settings of the Riddlewood review game that an activity can be played as. They travel in
// the activity's document as one element; attributes and children this version does not know are
// carried through unchanged. Equal settings always give the same XML text.
class RiddlewoodSettings
{
public:
    RiddlewoodSettings();
    ~RiddlewoodSettings();
    RiddlewoodSettings(const RiddlewoodSettings &) = delete;
    RiddlewoodSettings &operator=(const RiddlewoodSettings &) = delete;

    std::unique_ptr<RiddlewoodSettings> copy() const;

    RiddlewoodLevel level() const { return m_level; }
    void setLevel(RiddlewoodLevel level) { m_level = level; }
    // 1 to kMaximumTeamCount.
    int teamCount() const { return m_teamCount; }
    void setTeamCount(int teamCount);
    // kMinimumSecondsPerRiddle to kMaximumSecondsPerRiddle.
    int secondsPerRiddle() const { return m_secondsPerRiddle; }
    void setSecondsPerRiddle(int seconds);
    bool showsScoreboard() const { return m_showsScoreboard; }
    void setShowsScoreboard(bool showsScoreboard) { m_showsScoreboard = showsScoreboard; }

    // Reads the settings an element holds. Values missing or unreadable keep their defaults;
    // numbers out of range are brought into it. False (nothing read) for an element of another name.
    bool deserializeFromXMLElement(const TGXMLElement &element);
    // The settings as the element an activity stores.
    std::unique_ptr<TGXMLElement> riddlewoodSettingsElement() const;

    static constexpr int kMaximumTeamCount = 8;
    static constexpr int kMinimumSecondsPerRiddle = 5;
    static constexpr int kMaximumSecondsPerRiddle = 300;

private:
    RiddlewoodLevel m_level = RiddlewoodLevel::Easy;
    int m_teamCount = 2;
    int m_secondsPerRiddle = 30;
    bool m_showsScoreboard = true;
    std::unique_ptr<TGXMLElement> m_carried; // the element as read, for what this version doesn't know
};

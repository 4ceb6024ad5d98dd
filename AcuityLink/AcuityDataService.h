#pragma once

#include "AcuityLink/AcuityConnectionInfo.h"

#include <memory>
#include <optional>

class TGActivity;
class TGParticipantList;

// What the plug-in's parts share: the connection settings in use, and the activity and
// participant list built for the host. The plug-in counts as logged in while connection
// settings are set. Each value is replaced as a whole, never edited in place.
class AcuityDataService
{
public:
    static AcuityDataService &sharedInstance();

    const std::optional<AcuityConnectionInfo> &connectionInfo() const { return m_connectionInfo; }
    void setConnectionInfo(const std::optional<AcuityConnectionInfo> &connectionInfo)
    {
        m_connectionInfo = connectionInfo;
    }
    std::shared_ptr<TGActivity> activity() const { return m_activity; }
    void setActivity(const std::shared_ptr<TGActivity> &activity) { m_activity = activity; }
    std::shared_ptr<TGParticipantList> participantList() const { return m_participantList; }
    void setParticipantList(const std::shared_ptr<TGParticipantList> &participantList)
    {
        m_participantList = participantList;
    }

private:
    AcuityDataService() = default;

    std::optional<AcuityConnectionInfo> m_connectionInfo;
    std::shared_ptr<TGActivity> m_activity;
    std::shared_ptr<TGParticipantList> m_participantList;
};

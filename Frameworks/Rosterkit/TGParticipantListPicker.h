#pragma once

#include <functional>
#include <memory>

class TGParticipantList;

// Lets the user pick one of the stored participant lists. Tests set a chooser in advance so no
// window opens; without one the picker shows the stored lists' titles in a modal dialog.
class TGParticipantListPicker
{
public:
    using Chooser = std::function<std::unique_ptr<TGParticipantList>()>;

    // The picked list, read from the store; nullptr when the user picked none.
    static std::unique_ptr<TGParticipantList> showParticipantListPicker();
    static void setChooser(Chooser chooser);
};

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Where an equation application's answer goes: the slide a request was made on and the equation
// it asked to edit (0 for a new one). Both sides of the bridge remember one per request token, so
// an answer never lands on whatever happens to be selected when it arrives.
struct EquationTarget
{
    QString thumbnailID;
    quint64 equationID = 0;
};

namespace EquationPlacement {

// The target of a request made now: the client slide and its first selected equation. nullopt
// without a client slide.
std::optional<EquationTarget> currentTarget();

// The new equation at (10, 10), or the target equation updated, through the canvas editor's
// edits (undoable by object ID); then the slide is redrawn, its thumbnail updated and the
// activity marked modified. Nothing happens when the target's slide is no longer the client
// slide or its equation is gone. The ID of the equation placed, 0 when none was.
quint64 placeEquation(const EquationTarget &target, const QImage &image, const QByteArray &mathData);

} // namespace EquationPlacement

#pragma once

#include <QIcon>
#include <QString>

// The participants tab's images by their names ("participants16", "online particpants16",
// "online group32", ...), drawn once in code. An unknown name gives a null icon.
namespace ParticipantIcons {

QIcon iconNamed(const QString &imageName);

} // namespace ParticipantIcons

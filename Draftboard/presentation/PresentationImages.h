#pragma once

#include <QIcon>
#include <QString>

// The images of the floating controls: the utility pop-up's "sprocket" and the slide icons
// "question16", "answer16" and "info16"; every other name is the editor's own image.
namespace PresentationImages {

QIcon imageNamed(const QString &name);

} // namespace PresentationImages

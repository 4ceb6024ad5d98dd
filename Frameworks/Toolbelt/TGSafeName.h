#pragma once

#include <QString>

namespace Toolbelt {

// Names that come from outside (media references, file extensions, IDs, typed names) may only
// ever become one file-name component inside a folder we chose. A safe component is not empty,
// holds no "/" or "\", is not "." or "..", does not start with a dot, holds no control
// characters and fits a file system's name limit (255 bytes of UTF-8).
bool isSafeFileNameComponent(const QString &name);

// A typed name made safe: white space at both ends dropped; "/", "\" and control characters
// replaced by "_"; leading dots replaced by "_"; cut to 255 bytes of UTF-8 at a character
// boundary. Empty (not safe) when nothing is left of the name.
QString safeFileNameComponent(const QString &name);

} // namespace Toolbelt

#pragma once

#include <QString>

// The hidden-features marker: a file "EnableHiddenFeatures.txt" beside the program turns on the
// features meant for the suite's own staff. Looked for once per process, in the program's folder
// unless a test names another one first.
namespace TGHiddenFeatures {

void checkEnabled();
void checkEnabledInDirectory(const QString &directory);
bool isEnabled();

} // namespace TGHiddenFeatures

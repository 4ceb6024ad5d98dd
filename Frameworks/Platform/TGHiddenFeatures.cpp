/*
 * Looks for the marker file when first asked and keeps the answer for the process.
 */
#include "Platform/TGHiddenFeatures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

bool g_checked = false;
bool g_enabled = false;

} // namespace

void TGHiddenFeatures::checkEnabled()
{
    if (g_checked)
        return;
    // Without an application object the folder is empty, so the answer is false and stays so until
    // a folder is named.
    checkEnabledInDirectory(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

void TGHiddenFeatures::checkEnabledInDirectory(const QString &directory)
{
    g_checked = true;
    g_enabled = !directory.isEmpty()
        && QFileInfo(QDir(directory).filePath(QStringLiteral("EnableHiddenFeatures.txt"))).isFile();
}

bool TGHiddenFeatures::isEnabled()
{
    checkEnabled();
    return g_enabled;
}

/*
 * Reads and writes the shared settings as a small XML file. Loading starts from the defaults and
 * fills in the elements it finds; a file that can't be opened, has another root or is malformed
 * gives plain defaults and an error text. Saving goes through a temporary file that replaces the
 * old one on commit.
 */
#include "Toolbelt/RelaySettings.h"

#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGToolbeltLog.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kRootElement = QStringLiteral("RelaySettings");
const QString kStateElement = QStringLiteral("State");
const QString kPreferCommonCoreElement = QStringLiteral("PreferCommonCoreStandards");

} // namespace

QString RelaySettings::defaultFilePath()
{
    return TGFileManager::localTanagerSupportDirectory() + QStringLiteral("/RelaySettings.xml");
}

RelaySettings RelaySettings::settingsFromDefaultFile()
{
    const QString path = defaultFilePath();
    // A file that doesn't exist gives the defaults quietly; without this check, opening it would
    // fail and log a warning.
    if (!QFile::exists(path))
        return RelaySettings();
    QString error;
    const RelaySettings settings = settingsFromFile(path, &error);
    if (!error.isEmpty())
        qCWarning(lcToolbelt).noquote() << error;
    return settings;
}

RelaySettings RelaySettings::settingsFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The settings file \"%1\" could not be opened: %2").arg(path, file.errorString());
        return RelaySettings();
    }
    RelaySettings settings;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != kRootElement) {
        if (error)
            *error = QStringLiteral("The settings file \"%1\" is not a settings file.").arg(path);
        return RelaySettings();
    }
    bool sawState = false;
    bool sawPreference = false;
    // The first State and the first preference count; a repeated one falls through to the skip,
    // like an unknown element.
    while (reader.readNextStartElement()) {
        if (reader.name() == kStateElement && !sawState) {
            settings.m_state = reader.readElementText().trimmed();
            sawState = true;
        } else if (reader.name() == kPreferCommonCoreElement && !sawPreference) {
            // "true" and " TRUE " are taken as true; other text, such as "1" or "yes", as false.
            settings.m_preferCommonCoreStandards
                = reader.readElementText().trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            sawPreference = true;
        } else {
            // Without the skip, the next readNextStartElement would go down into this element's
            // children.
            reader.skipCurrentElement();
        }
    }
    // The loop ends in the same way at the root's end tag and on a parse error, so this check
    // tells them apart. Values read before the error are dropped.
    if (reader.hasError()) {
        if (error)
            *error = QStringLiteral("The settings file \"%1\" is damaged: %2").arg(path, reader.errorString());
        return RelaySettings();
    }
    return settings;
}

bool RelaySettings::saveToDefaultFile(QString *error) const
{
    return saveToFile(defaultFilePath(), error);
}

bool RelaySettings::saveToFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("The settings file \"%1\" could not be written: %2").arg(path, file.errorString());
        return false;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(kRootElement);
    writer.writeTextElement(kStateElement, m_state);
    writer.writeTextElement(
        kPreferCommonCoreElement, m_preferCommonCoreStandards ? QStringLiteral("True") : QStringLiteral("False"));
    writer.writeEndElement();
    writer.writeEndDocument();
    // The writer's error is tested first, so commit isn't reached after a failed write and the
    // file that was there stays as it was.
    if (writer.hasError() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The settings file \"%1\" could not be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

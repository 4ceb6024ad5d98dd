#pragma once

#include <QString>

// The suite's shared settings: the teacher's state (whose standards apply) and whether common
// core standards are preferred. Every application reads them from one file in the support
// folder, "RelaySettings.xml":
//
//   <RelaySettings>
//       <State>Texas</State>
//       <PreferCommonCoreStandards>True</PreferCommonCoreStandards>
//   </RelaySettings>
//
// A missing file or element gives the defaults (no state, common core not preferred).
class RelaySettings
{
public:
    RelaySettings() = default;

    // The settings of the default file; the defaults when it is missing or unreadable.
    static RelaySettings settingsFromDefaultFile();
    static QString defaultFilePath();
    // The settings of a file; the defaults, with error set, when it cannot be read.
    static RelaySettings settingsFromFile(const QString &path, QString *error = nullptr);

    // Written atomically, so a reader never sees half a file.
    bool saveToDefaultFile(QString *error = nullptr) const;
    bool saveToFile(const QString &path, QString *error = nullptr) const;

    QString state() const { return m_state; }
    void setState(const QString &state) { m_state = state; }
    bool preferCommonCoreStandards() const { return m_preferCommonCoreStandards; }
    void setPreferCommonCoreStandards(bool prefer) { m_preferCommonCoreStandards = prefer; }

    bool operator==(const RelaySettings &other) const = default;

private:
    QString m_state;
    bool m_preferCommonCoreStandards = false;
};

// The names people read for participant fields.
#include "Rosterkit/TGParticipant.h"

#include <QHash>

// Looks the name up in a fixed table first and splits it at its capitals when the table lacks it;
// an empty name gives an empty text.
QString TGParticipant::localizedFriendlyNameForFieldName(const QString &fieldName)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("ParticipantID"), QStringLiteral("Participant ID") },
        { QStringLiteral("RemoteID"), QStringLiteral("Remote ID") },
        { QStringLiteral("OnlineID"), QStringLiteral("Online ID") },
        { QStringLiteral("FirstName"), QStringLiteral("First Name") },
        { QStringLiteral("MiddleName"), QStringLiteral("Middle Name") },
        { QStringLiteral("LastName"), QStringLiteral("Last Name") },
        { QStringLiteral("Group"), QStringLiteral("Group") },
    };
    if (const auto known = names.constFind(fieldName); known != names.cend())
        return known.value();
    // "AcuityQueueKey" reads "Acuity Queue Key"; a run of capitals stays one word ("StudentIDNumber":
    // "Student ID Number").
    QString friendly;
    for (int i = 0; i < fieldName.size(); ++i) {
        const QChar c = fieldName.at(i);
        // The index checks keep both neighbours in range at the ends of the name. In
        // "StudentIDNumber" the "N" opens a word, with "D" before it and "u" after it, while the
        // "D" does not, as a capital follows it. A capital after "_" gets no space of its own,
        // because the underscore already becomes one.
        const bool wordStarts = i > 0 && c.isUpper()
            && (fieldName.at(i - 1).isLower()
                || (i + 1 < fieldName.size() && fieldName.at(i + 1).isLower() && fieldName.at(i - 1).isUpper()));
        if (wordStarts)
            friendly += QLatin1Char(' ');
        friendly += c == QLatin1Char('_') ? QLatin1Char(' ') : c;
    }
    return friendly;
}

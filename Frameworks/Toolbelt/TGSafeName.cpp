#include "Toolbelt/TGSafeName.h"

namespace Toolbelt {

namespace {

constexpr qsizetype kMaximumNameBytes = 255;

bool isIllegalCharacter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
}

} // namespace

bool isSafeFileNameComponent(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (isIllegalCharacter(c))
            return false;
    }
    return name.toUtf8().size() <= kMaximumNameBytes;
}

QString safeFileNameComponent(const QString &name)
{
    QString safe = name.trimmed();
    for (QChar &c : safe) {
        if (isIllegalCharacter(c))
            c = QLatin1Char('_');
    }
    for (qsizetype i = 0; i < safe.size() && safe.at(i) == QLatin1Char('.'); ++i)
        safe[i] = QLatin1Char('_');
    // Every character takes at least one byte, so cutting to the byte limit in characters first
    // keeps the loop short for absurdly long input.
    if (safe.size() > kMaximumNameBytes)
        safe.truncate(kMaximumNameBytes);
    if (!safe.isEmpty() && safe.back().isHighSurrogate())
        safe.chop(1);
    while (safe.toUtf8().size() > kMaximumNameBytes) {
        qsizetype cut = safe.size() - 1;
        if (cut > 0 && safe.at(cut).isLowSurrogate())
            --cut;
        safe.truncate(cut);
    }
    return safe;
}

} // namespace Toolbelt

/*
 * Stateless helpers: random numbers and identifiers, placement arithmetic on rectangles, and
 * lookups in a fixed table of states. The placement functions read the size of the rectangle they
 * place and the position and size of its container, and return a new origin or rectangle without
 * changing either. Overloads that take a rectangle hand its size to the overload that takes a
 * size, so each centring rule stands in one place per axis treatment.
 */
#include "Toolbelt/TGUtilities.h"

#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <utility>

quint32 TGUtilities::randomTestNumber()
{
    // Starting at 0 makes the loop run at least once; a drawn 0 is thrown away and drawn again,
    // which leaves the other values equally likely.
    quint32 number = 0;
    while (number == 0)
        number = QRandomGenerator::global()->generate();
    return number;
}

QString TGUtilities::generatedUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QPointF TGUtilities::originOfRectCenteredInRect(const QSizeF &size, const QRectF &container)
{
    // Half of the spare room goes before the rectangle: a width of 100 in a container at x 10 and
    // 300 wide gives x 110. A rectangle larger than the container gets a negative share and
    // overhangs equally on both sides.
    return QPointF(container.x() + (container.width() - size.width()) / 2.0,
        container.y() + (container.height() - size.height()) / 2.0);
}

QPointF TGUtilities::originOfRectCenteredInRect(const QRectF &rect, const QRectF &container)
{
    return originOfRectCenteredInRect(rect.size(), container);
}

qreal TGUtilities::xOriginOfRectCenteredHorizontallyInRect(const QSizeF &size, const QRectF &container)
{
    return container.x() + (container.width() - size.width()) / 2.0;
}

qreal TGUtilities::xOriginOfRectCenteredHorizontallyInRect(const QRectF &rect, const QRectF &container)
{
    return xOriginOfRectCenteredHorizontallyInRect(rect.size(), container);
}

QPointF TGUtilities::originOfRectInLowerRightCornerOfRectFlipped(
    const QRectF &rect, const QRectF &container, bool flipped)
{
    const qreal x = container.x() + container.width() - rect.width();
    // With y down the bottom edge has the largest y, so a height of 20 in a container from 0 to
    // 100 starts at 80. With y up the bottom is the container's own origin.
    const qreal y = flipped ? container.y() + container.height() - rect.height() : container.y();
    return QPointF(x, y);
}

QPointF TGUtilities::originOfRectCenteredAtBottomOfRectFlipped(
    const QRectF &rect, const QRectF &container, bool flipped)
{
    const qreal x = xOriginOfRectCenteredHorizontallyInRect(rect, container);
    const qreal y = flipped ? container.y() + container.height() - rect.height() : container.y();
    return QPointF(x, y);
}

QPointF TGUtilities::originOfRectangleCenteredAroundPoint(const QRectF &rect, const QPointF &point)
{
    return QPointF(point.x() - rect.width() / 2.0, point.y() - rect.height() / 2.0);
}

QRectF TGUtilities::rectangleOfSizeCenteredAroundPoint(const QSizeF &size, const QPointF &point)
{
    return QRectF(QPointF(point.x() - size.width() / 2.0, point.y() - size.height() / 2.0), size);
}

QRectF TGUtilities::boundsOfRectScaledProportionallyToSize(const QRectF &bounds, const QSizeF &size)
{
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes,
    // before either is divided by.
    if (!(size.width() > 0.0) || !(size.height() > 0.0))
        return QRectF(bounds.center(), QSizeF(0, 0));
    // The smaller ratio is the one at which both sides still fit: a 50 x 50 size in 200 x 100
    // bounds has ratios 4 and 2, so it becomes 100 x 100 at x offset 50.
    const qreal factor = std::min(bounds.width() / size.width(), bounds.height() / size.height());
    const QSizeF scaled(size.width() * factor, size.height() * factor);
    return QRectF(originOfRectCenteredInRect(scaled, bounds), scaled);
}

qreal TGUtilities::pixelValueFromPercentageOfPixels(qreal percentage, qreal pixels)
{
    return pixels * percentage / 100.0;
}

namespace {

// The order here is the order stateNames() returns. Entries are read as Latin-1, so they must stay
// within it.
const std::pair<const char *, const char *> kStates[] = {
    { "Alabama", "AL" },
    { "Alaska", "AK" },
    { "Arizona", "AZ" },
    { "Arkansas", "AR" },
    { "California", "CA" },
    { "Colorado", "CO" },
    { "Connecticut", "CT" },
    { "Delaware", "DE" },
    { "District of Columbia", "DC" },
    { "Florida", "FL" },
    { "Georgia", "GA" },
    { "Hawaii", "HI" },
    { "Idaho", "ID" },
    { "Illinois", "IL" },
    { "Indiana", "IN" },
    { "Iowa", "IA" },
    { "Kansas", "KS" },
    { "Kentucky", "KY" },
    { "Louisiana", "LA" },
    { "Maine", "ME" },
    { "Maryland", "MD" },
    { "Massachusetts", "MA" },
    { "Michigan", "MI" },
    { "Minnesota", "MN" },
    { "Mississippi", "MS" },
    { "Missouri", "MO" },
    { "Montana", "MT" },
    { "Nebraska", "NE" },
    { "Nevada", "NV" },
    { "New Hampshire", "NH" },
    { "New Jersey", "NJ" },
    { "New Mexico", "NM" },
    { "New York", "NY" },
    { "North Carolina", "NC" },
    { "North Dakota", "ND" },
    { "Ohio", "OH" },
    { "Oklahoma", "OK" },
    { "Oregon", "OR" },
    { "Pennsylvania", "PA" },
    { "Rhode Island", "RI" },
    { "South Carolina", "SC" },
    { "South Dakota", "SD" },
    { "Tennessee", "TN" },
    { "Texas", "TX" },
    { "Utah", "UT" },
    { "Vermont", "VT" },
    { "Virginia", "VA" },
    { "Washington", "WA" },
    { "West Virginia", "WV" },
    { "Wisconsin", "WI" },
    { "Wyoming", "WY" },
};

} // namespace

QStringList TGUtilities::stateNames()
{
    QStringList names;
    names.reserve(std::size(kStates));
    for (const auto &state : kStates)
        names.append(QString::fromLatin1(state.first));
    return names;
}

QString TGUtilities::abbreviationForState(const QString &stateName)
{
    // Trims the ends and turns each inner run of white space into one space, so "  new   york "
    // matches "New York".
    const QString wanted = stateName.simplified();
    for (const auto &state : kStates) {
        if (wanted.compare(QLatin1String(state.first), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(state.second);
    }
    return QString();
}

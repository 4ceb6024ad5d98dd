/*
 * Checks stateless helpers: random numbers and UUIDs, rectangle placement and scaling, and the
 * lookup of abbreviations for state names. The geometry tests use a container whose origin is not
 * zero, so a result that forgets the container's offset fails. The state tests run the list of
 * names through the lookup, then try spellings and near misses from a table.
 */
#include "Toolbelt/TGUtilities.h"

#include "TGToolbeltTestPrinters.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(TGUtilities, RandomTestNumbersAreNonZeroAndVary)
{
    // The set drops repeats, so its size is the number of distinct values. More than 190 out of
    // 200 leaves room for up to nine chance repeats.
    QSet<quint32> seen;
    for (int i = 0; i < 200; ++i) {
        const quint32 number = TGUtilities::randomTestNumber();
        EXPECT_NE(number, 0u);
        seen.insert(number);
    }
    EXPECT_GT(seen.size(), 190);
}

TEST(TGUtilities, UUIDsAreUpperCaseWithDashesAndNew)
{
    // The fixed 4 is the version digit of a random UUID, and the 8, 9, A or B after the next dash
    // is its variant.
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    const QString first = TGUtilities::generatedUUID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, TGUtilities::generatedUUID());
}

TEST(TGUtilities, PlacesRectanglesInOthers)
{
    const QRectF container(10, 20, 200, 100);
    const QRectF rect(0, 0, 50, 30);
    // Half the spare room is added to the container's origin: 10 + (200 - 50) / 2 = 85 and 20 +
    // (100 - 30) / 2 = 55. With a larger size the spare room is negative, so the next result
    // starts outside the container: 10 - 25 = -15.
    EXPECT_EQ(TGUtilities::originOfRectCenteredInRect(rect, container), QPointF(85, 55));
    EXPECT_EQ(TGUtilities::originOfRectCenteredInRect(QSizeF(250, 130), container), QPointF(-15, 5));
    EXPECT_EQ(TGUtilities::xOriginOfRectCenteredHorizontallyInRect(rect, container), 85);

    // Lower right and bottom centre: y down (flipped) puts the rect at the container's bottom
    // edge; y up puts it at the smallest y, which is the bottom there.
    EXPECT_EQ(TGUtilities::originOfRectInLowerRightCornerOfRectFlipped(rect, container, true), QPointF(160, 90));
    EXPECT_EQ(TGUtilities::originOfRectInLowerRightCornerOfRectFlipped(rect, container, false), QPointF(160, 20));
    EXPECT_EQ(TGUtilities::originOfRectCenteredAtBottomOfRectFlipped(rect, container, true), QPointF(85, 90));
    EXPECT_EQ(TGUtilities::originOfRectCenteredAtBottomOfRectFlipped(rect, container, false), QPointF(85, 20));

    EXPECT_EQ(TGUtilities::originOfRectangleCenteredAroundPoint(rect, QPointF(100, 100)), QPointF(75, 85));
    EXPECT_EQ(TGUtilities::rectangleOfSizeCenteredAroundPoint(QSizeF(10, 4), QPointF(0, 0)), QRectF(-5, -2, 10, 4));
    EXPECT_EQ(TGUtilities::pixelValueFromPercentageOfPixels(30, 600), 180);
}

TEST(TGUtilities, ScalesProportionallyIntoBounds)
{
    const QRectF bounds(0, 0, 800, 600);
    // Too wide: fills the width, centred vertically.
    EXPECT_EQ(TGUtilities::boundsOfRectScaledProportionallyToSize(bounds, QSizeF(1600, 400)), QRectF(0, 200, 800, 200));
    // Too tall: fills the height, centred horizontally.
    EXPECT_EQ(TGUtilities::boundsOfRectScaledProportionallyToSize(bounds, QSizeF(300, 1200)), QRectF(325, 0, 150, 600));
    // Small sizes grow to fit as well.
    EXPECT_EQ(TGUtilities::boundsOfRectScaledProportionallyToSize(bounds, QSizeF(4, 3)), bounds);
    // A size without width can't be scaled, so the result is an empty rectangle at the centre of
    // the bounds.
    EXPECT_EQ(TGUtilities::boundsOfRectScaledProportionallyToSize(bounds, QSizeF(0, 10)), QRectF(400, 300, 0, 0));
}

TEST(TGUtilities, StatesAndTheirAbbreviations)
{
    const QStringList names = TGUtilities::stateNames();
    EXPECT_EQ(names.size(), 51);
    EXPECT_TRUE(names.contains(QStringLiteral("Texas")));
    EXPECT_TRUE(names.contains(QStringLiteral("District of Columbia")));
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);

    // Abbreviations are collected in a set, so a final size of 51 proves that no two names share
    // one.
    QSet<QString> abbreviations;
    for (const QString &name : names) {
        const QString abbreviation = TGUtilities::abbreviationForState(name);
        EXPECT_EQ(abbreviation.size(), 2) << name.toStdString();
        abbreviations.insert(abbreviation);
    }
    EXPECT_EQ(abbreviations.size(), 51);

    struct Case
    {
        const char *name;
        const char *abbreviation;
    };
    // Case and outer blanks are ignored, but the whole name must match: Virginia lies within West
    // Virginia and kansas within Arkansas, and neither may be taken for the other. An abbreviation
    // or part of a name gives a null string.
    const Case cases[] = { { "Texas", "TX" }, { "texas", "TX" }, { " NEW YORK ", "NY" }, { "West Virginia", "WV" },
        { "Virginia", "VA" }, { "District Of Columbia", "DC" }, { "Kansas", "KS" }, { "Arkansas", "AR" },
        { "Atlantis", nullptr }, { "", nullptr }, { "TX", nullptr }, { "New", nullptr } };
    for (const Case &c : cases) {
        const QString abbreviation = TGUtilities::abbreviationForState(QString::fromLatin1(c.name));
        if (c.abbreviation)
            EXPECT_EQ(abbreviation, QString::fromLatin1(c.abbreviation)) << c.name;
        else
            EXPECT_TRUE(abbreviation.isNull()) << c.name;
    }
}

/*
 * Checks a thumbnail record and the static functions that shrink an image to thumbnail size. The
 * first test drives the record: its texts, the client callback that select() runs with the record
 * itself, and destruction through a base pointer. The second feeds images to the reducers and
 * checks sizes and null results. The third checks exact pixel values, with inputs that shrink by a
 * whole factor (10 or 2) so that the expected mean can be worked out by hand.
 */
#include "Toolbelt/TGThumbnail.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reports its own destruction through a flag that the caller owns. The destructor writes through
// the pointer, so the flag must outlive the object.
class DerivedRecord : public TGThumbnail
{
public:
    explicit DerivedRecord(bool *destroyed)
        : TGThumbnail(QStringLiteral("ID-1"))
        , m_destroyed(destroyed)
    {
    }
    ~DerivedRecord() override { *m_destroyed = true; }

private:
    bool *m_destroyed;
};

} // namespace

TEST(TGThumbnail, HoldsARecordAndPerformsTheClientAction)
{
    TGThumbnail *selected = nullptr;
    TGThumbnail thumbnail(QStringLiteral("9B2C"), [&](TGThumbnail *t) { selected = t; });
    thumbnail.setTitle(QStringLiteral("Ocean"));
    thumbnail.setToolTip(QStringLiteral("Ocean style"));
    EXPECT_EQ(thumbnail.identifier(), QStringLiteral("9B2C"));
    EXPECT_EQ(thumbnail.title(), QStringLiteral("Ocean"));
    EXPECT_EQ(thumbnail.toolTip(), QStringLiteral("Ocean style"));
    EXPECT_TRUE(thumbnail.thumbnailImage().isNull());
    thumbnail.select();
    EXPECT_EQ(selected, &thumbnail);

    TGThumbnail plain;
    plain.select(); // no client: nothing happens
    EXPECT_TRUE(plain.identifier().isNull());

    bool destroyed = false;
    std::unique_ptr<TGThumbnail> record = std::make_unique<DerivedRecord>(&destroyed);
    record.reset();
    EXPECT_TRUE(destroyed);
}

TEST(TGThumbnail, ReductionKeepsProportions)
{
    EXPECT_EQ(TGThumbnail::defaultThumbnailSize(), QSize(160, 120));
    QImage slide(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    slide.fill(Qt::blue);
    const QImage thumbnail = TGThumbnail::newThumbnailImageBasedOnImage(slide);
    EXPECT_EQ(thumbnail.size(), QSize(160, 120));
    EXPECT_EQ(QColor(thumbnail.pixel(80, 60)), QColor(Qt::blue));
    // The smaller factor wins: 160 / 400 = 0.4 against 120 / 100 = 1.2, so the result is 160 x 40
    // and does not fill the height.
    EXPECT_EQ(
        TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(QImage(400, 100, QImage::Format_RGB32), QSizeF(160, 120))
            .size(),
        QSize(160, 40));
    EXPECT_EQ(TGThumbnail::thumbnailImageBasedOnImage(QImage(800, 600, QImage::Format_RGB32)).size(), QSize(160, 120));
    // A null source and a target without width both give a null image, so callers can test
    // isNull() instead of catching an error.
    EXPECT_TRUE(TGThumbnail::newThumbnailImageBasedOnImage(QImage()).isNull());
    EXPECT_TRUE(TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(slide, QSizeF(0, 10)).isNull());
}

// A reduction by a whole factor gives each pixel the rounded mean of its block, so a line one
// pixel wide stays a line of a tenth of its strength instead of breaking up.
TEST(TGThumbnail, WholeFactorReductionIsTheExactAreaMean)
{
    QImage lines(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::black);
    // White columns stand at x = 3, 13, 23 and so on, so each 10 x 10 block holds exactly one: a
    // mean of 255 / 10 = 25.5, rounded up to 26.
    for (int x = 3; x < 1600; x += 10)
        for (int y = 0; y < 1200; ++y)
            lines.setPixel(x, y, qRgb(255, 255, 255));
    const QImage reduced = TGThumbnail::newThumbnailImageBasedOnImage(lines);
    ASSERT_EQ(reduced.size(), QSize(160, 120));
    EXPECT_EQ(reduced.format(), QImage::Format_ARGB32_Premultiplied);
    for (const QPoint &point : { QPoint(0, 0), QPoint(79, 60), QPoint(159, 119) })
        EXPECT_EQ(reduced.pixel(point), qRgb(26, 26, 26)) << point.x() << "," << point.y(); // (255 + 5) / 10

    // Premultiplied channels average on their own: a 2 x 2 block of one translucent red pixel
    // and three clear ones is a quarter of it.
    QImage block(2, 2, QImage::Format_ARGB32_Premultiplied);
    block.fill(Qt::transparent);
    block.setPixel(1, 1, qRgba(200, 0, 0, 200));
    EXPECT_EQ(
        TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(block, QSizeF(1, 1)).pixel(0, 0), qRgba(50, 0, 0, 50));
    QImage opaque(4, 2, QImage::Format_RGB32);
    opaque.setPixel(0, 0, qRgb(10, 20, 30));
    opaque.setPixel(1, 0, qRgb(11, 21, 31));
    opaque.setPixel(0, 1, qRgb(12, 22, 32));
    opaque.setPixel(1, 1, qRgb(13, 23, 33));
    opaque.setPixel(2, 0, qRgb(0, 0, 0));
    opaque.setPixel(3, 0, qRgb(0, 0, 0));
    opaque.setPixel(2, 1, qRgb(0, 0, 0));
    opaque.setPixel(3, 1, qRgb(255, 255, 255));
    const QImage halved = TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(opaque, QSizeF(2, 1));
    ASSERT_EQ(halved.size(), QSize(2, 1));
    EXPECT_EQ(halved.format(), QImage::Format_RGB32);
    EXPECT_EQ(halved.pixel(0, 0), qRgb(12, 22, 32)); // 46 / 4, 86 / 4, 126 / 4 rounded
    // Three black pixels and one white one: 255 / 4 = 63.75, rounded to 64.
    EXPECT_EQ(halved.pixel(1, 0), qRgb(64, 64, 64));
}

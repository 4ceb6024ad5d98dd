#include "Toolbelt/TGThumbnail.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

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
    EXPECT_EQ(
        TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(QImage(400, 100, QImage::Format_RGB32), QSizeF(160, 120))
            .size(),
        QSize(160, 40));
    EXPECT_EQ(TGThumbnail::thumbnailImageBasedOnImage(QImage(800, 600, QImage::Format_RGB32)).size(), QSize(160, 120));
    EXPECT_TRUE(TGThumbnail::newThumbnailImageBasedOnImage(QImage()).isNull());
    EXPECT_TRUE(TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(slide, QSizeF(0, 10)).isNull());
}

#include "Toolbelt/TGThumbnail.h"

#include <cmath>

TGThumbnail::TGThumbnail(const QString &identifier, ClientAction clientAction)
    : m_identifier(identifier)
    , m_clientAction(std::move(clientAction))
{
}

TGThumbnail::~TGThumbnail() = default;

void TGThumbnail::select()
{
    if (m_clientAction)
        m_clientAction(this);
}

QSize TGThumbnail::defaultThumbnailSize()
{
    return QSize(160, 120);
}

QImage TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(const QImage &image, const QSizeF &size)
{
    const QSize target(int(std::lround(size.width())), int(std::lround(size.height())));
    if (image.isNull() || target.width() <= 0 || target.height() <= 0)
        return QImage();
    return image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage TGThumbnail::newThumbnailImageBasedOnImage(const QImage &image)
{
    return newThumbnailImageBasedOnImageScaleToSize(image, defaultThumbnailSize());
}

QImage TGThumbnail::thumbnailImageBasedOnImage(const QImage &image)
{
    return newThumbnailImageBasedOnImage(image);
}

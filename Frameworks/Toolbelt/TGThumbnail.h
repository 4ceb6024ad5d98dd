#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <utility>

// The record of one library entry as a browser shows it: identifier, title, tool tip and
// thumbnail image, and the action its client wants performed when the entry is selected.
// Styles and templates derive from it.
class TGThumbnail
{
public:
    using ClientAction = std::function<void(TGThumbnail *)>;

    explicit TGThumbnail(const QString &identifier = QString(), ClientAction clientAction = {});
    virtual ~TGThumbnail();
    TGThumbnail(const TGThumbnail &) = default;
    TGThumbnail &operator=(const TGThumbnail &) = default;
    TGThumbnail(TGThumbnail &&) = default;
    TGThumbnail &operator=(TGThumbnail &&) = default;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip) { m_toolTip = toolTip; }
    QImage thumbnailImage() const { return m_thumbnailImage; }
    void setThumbnailImage(const QImage &image) { m_thumbnailImage = image; }

    ClientAction clientAction() const { return m_clientAction; }
    void setClientAction(ClientAction clientAction) { m_clientAction = std::move(clientAction); }
    // Performs the client action, when there is one.
    void select();

    // 160 x 120, a slide's 4:3 at one tenth of the slide space.
    static QSize defaultThumbnailSize();
    // The image reduced (or enlarged) to fit within the size, keeping its proportions, smoothly
    // scaled; null for a null image or an empty size.
    static QImage newThumbnailImageBasedOnImageScaleToSize(const QImage &image, const QSizeF &size);
    // The same at the default thumbnail size.
    static QImage newThumbnailImageBasedOnImage(const QImage &image);
    static QImage thumbnailImageBasedOnImage(const QImage &image);

private:
    QString m_identifier;
    QString m_title;
    QString m_toolTip;
    QImage m_thumbnailImage;
    ClientAction m_clientAction;
};

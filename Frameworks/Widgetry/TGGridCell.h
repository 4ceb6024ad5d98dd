#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// One cell of a grid of samples: a tag, a title, an optional picture, and a frame that the grid
// sets (origin and size in the grid's top-left coordinates). Subclasses that size themselves from
// their content override size(); frame() and bounds() follow it.
class TGGridCell
{
public:
    explicit TGGridCell(int tag = 0);
    virtual ~TGGridCell();
    TGGridCell(const TGGridCell &) = delete;
    TGGridCell &operator=(const TGGridCell &) = delete;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Cells that draw themselves make their picture from what they draw.
    virtual QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }

    QPointF origin() const { return m_origin; }
    void setOrigin(const QPointF &origin) { m_origin = origin; }
    virtual QSizeF size() const { return m_size; }
    // Cells that build their drawing from their frame rebuild it here; the grid sets the origin
    // first.
    virtual void setSize(const QSizeF &size) { m_size = size; }
    QRectF frame() const { return QRectF(origin(), size()); }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(), size()); }

    // A fraction from 0 (invisible) to 1 (opaque).
    virtual qreal opacityLevel() const { return m_opacityLevel; }
    virtual void setOpacityLevel(qreal opacityLevel);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // Draws the picture scaled into the frame at the cell's opacity; a cell without a picture
    // draws nothing. The grid draws the selection itself.
    virtual void draw(QPainter *painter) const;

private:
    int m_tag = 0;
    QString m_title;
    QImage m_image;
    QPointF m_origin;
    QSizeF m_size { 0, 0 };
    qreal m_opacityLevel = 1.0;
    bool m_selected = false;
};

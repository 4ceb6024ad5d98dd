#include "Archivist/library/ActivityIcons.h"

#include "Archivist/library/ActivityTree.h"
#include "Quizbase/TGActivityNode.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

constexpr int kSize = 32;

QPixmap canvas()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap = canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

// A sheet with a folded corner.
QPainterPath sheet(const QRectF &r, qreal fold)
{
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace

namespace ActivityIcons {

QIcon folderIcon(bool open)
{
    static const QIcon closedIcon = drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(0xB0, 0x7A, 0x1E), 1.2));
        p.setBrush(QColor(0xF2, 0xC1, 0x4E));
        p.drawRoundedRect(QRectF(3, 8, 26, 19), 2.5, 2.5);
        p.drawRoundedRect(QRectF(3, 5, 11, 6), 2, 2);
        p.setBrush(QColor(0xF8, 0xD6, 0x7A));
        p.drawRoundedRect(QRectF(3, 11, 26, 16), 2.5, 2.5);
    });
    static const QIcon openIcon = drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(0xB0, 0x7A, 0x1E), 1.2));
        p.setBrush(QColor(0xF2, 0xC1, 0x4E));
        p.drawRoundedRect(QRectF(3, 6, 24, 21), 2.5, 2.5);
        QPainterPath flap;
        flap.moveTo(7, 13);
        flap.lineTo(30, 13);
        flap.lineTo(26, 27);
        flap.lineTo(3, 27);
        flap.closeSubpath();
        p.setBrush(QColor(0xF8, 0xD6, 0x7A));
        p.drawPath(flap);
    });
    return open ? openIcon : closedIcon;
}

QIcon activityIcon()
{
    static const QIcon icon = drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), 1.2));
        p.setBrush(QColor(0x3B, 0x7D, 0xD8));
        p.drawRoundedRect(QRectF(2.5, 6.5, 27, 20), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 10, 14, 2.5));
        p.setBrush(QColor(255, 255, 255, 190));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(6.5, 15 + i * 3.6, 2.4, 2.4)), p.drawRect(QRectF(10.5, 15.4 + i * 3.6, 12, 1.6));
    });
    return icon;
}

QIcon answerKeyIcon()
{
    static const QIcon icon = drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(0x2E, 0x6B, 0x3A), 1.2));
        p.setBrush(QColor(0xF4, 0xFA, 0xF2));
        p.drawPath(sheet(QRectF(6, 2.5, 20, 27), 6));
        p.setPen(QPen(QColor(0x3B, 0x9A, 0x4E), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (int i = 0; i < 3; ++i) {
            const qreal y = 11 + i * 6;
            p.drawPolyline(QPolygonF({ QPointF(9, y), QPointF(11, y + 2), QPointF(14.5, y - 2) }));
            p.drawLine(QPointF(17, y), QPointF(23, y));
        }
    });
    return icon;
}

QIcon documentIcon(const QString &extension)
{
    static QHash<QString, QIcon> cache;
    const QString label = extension.left(4).toUpper();
    if (auto it = cache.constFind(label); it != cache.constEnd())
        return *it;
    const QIcon icon = drawnIcon([&](QPainter &p) {
        p.setPen(QPen(QColor(0x70, 0x70, 0x78), 1.2));
        p.setBrush(Qt::white);
        p.drawPath(sheet(QRectF(6, 2.5, 20, 27), 6));
        p.setPen(QPen(QColor(0xB8, 0xB8, 0xC0), 1.2));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(9.5, 8 + i * 3.5), QPointF(22.5, 8 + i * 3.5));
        if (!label.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xC0, 0x39, 0x2B));
            p.drawRoundedRect(QRectF(3, 18, 26, 9), 2, 2);
            QFont font = p.font();
            font.setPixelSize(7);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(3, 18, 26, 9), Qt::AlignCenter, label);
        }
    });
    cache.insert(label, icon);
    return icon;
}

QIcon splitControlIcon(ActivitySplitTag tag)
{
    const auto frame = [](QPainter &p) {
        p.setPen(QPen(QColor(0x55, 0x5A, 0x64), 2.0));
        p.setBrush(QColor(0xF4, 0xF5, 0xF7));
        p.drawRoundedRect(QRectF(4, 6, 24, 20), 2, 2);
    };
    switch (tag) {
    case ActivitySplitTag::Stacked: {
        static const QIcon icon = drawnIcon([&](QPainter &p) {
            frame(p);
            p.drawLine(QPointF(4, 16), QPointF(28, 16));
        });
        return icon;
    }
    case ActivitySplitTag::SideBySide: {
        static const QIcon icon = drawnIcon([&](QPainter &p) {
            frame(p);
            p.drawLine(QPointF(16, 6), QPointF(16, 26));
        });
        return icon;
    }
    case ActivitySplitTag::Close:
        break;
    }
    static const QIcon close = drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(0x55, 0x5A, 0x64), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
    });
    return close;
}

QIcon iconForNode(const TGActivityNode &node, bool expanded)
{
    if (node.isTopic())
        return folderIcon(expanded);
    switch (TGActivityType(node.activityType())) {
    case TGActivityType::AnswerKey:
        return answerKeyIcon();
    case TGActivityType::Document: {
        // The desktop's icon for the file's type where its theme has one.
        const QString path = node.iconImageFilePath();
        const QIcon themed = QIcon::fromTheme(QMimeDatabase().mimeTypeForFile(path).iconName());
        return themed.isNull() ? documentIcon(QFileInfo(path).suffix()) : themed;
    }
    case TGActivityType::Activity:
    default:
        return activityIcon();
    }
}

} // namespace ActivityIcons

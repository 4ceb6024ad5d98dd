/*
 * Keeps slide thumbnails in a tree in which each node owns its children through unique pointers
 * and holds a plain pointer back to its parent. Insertion sets that back pointer and takeChild
 * clears it, so the two directions agree as nodes move. Lookups hand out plain pointers that are
 * valid only while the node lives.
 */
#include "Quizbase/TGActivityThumbnail.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

TGActivityThumbnail::TGActivityThumbnail() = default;

TGActivityThumbnail::TGActivityThumbnail(const QString &identifier, int thumbnailType, const QImage &thumbnailImage)
    : m_identifier(identifier)
    , m_thumbnailType(thumbnailType)
    , m_thumbnailImage(thumbnailImage)
{
}

TGActivityThumbnail::~TGActivityThumbnail() = default;

// The frame adds one pixel on each side: a 100 x 75 image gives a 102 x 77 result, filled with
// grey and then covered from (1, 1), so only the edge stays grey.
QImage TGActivityThumbnail::borderedThumbnailImage() const
{
    if (m_thumbnailImage.isNull())
        return {};
    QImage bordered(m_thumbnailImage.size() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    bordered.fill(QColor(128, 128, 128));
    QPainter painter(&bordered);
    painter.drawImage(QPoint(1, 1), m_thumbnailImage);
    return bordered;
}

void TGActivityThumbnail::select()
{
    if (m_clientAction)
        m_clientAction(this);
}

TGActivityThumbnail *TGActivityThumbnail::childAtIndex(int index) const
{
    return index >= 0 && index < childCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

int TGActivityThumbnail::indexOfChild(const TGActivityThumbnail *child) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

TGActivityThumbnail *TGActivityThumbnail::addChild(std::unique_ptr<TGActivityThumbnail> child)
{
    return insertChildAtIndex(std::move(child), childCount());
}

// A null child is refused as well. The child is passed by value, so a refused one is destroyed on
// return. With three children, index 9 becomes 3 and -1 becomes 0.
TGActivityThumbnail *TGActivityThumbnail::insertChildAtIndex(std::unique_ptr<TGActivityThumbnail> child, int index)
{
    if (!child || !m_canHaveChildren)
        return nullptr;
    child->m_parent = this;
    TGActivityThumbnail *added = child.get();
    m_children.insert(m_children.begin() + std::clamp(index, 0, childCount()), std::move(child));
    return added;
}

std::unique_ptr<TGActivityThumbnail> TGActivityThumbnail::takeChild(TGActivityThumbnail *child)
{
    const int index = indexOfChild(child);
    if (index < 0)
        return nullptr;
    // Ownership leaves the slot before the erase, which then removes an empty pointer and not the
    // node.
    std::unique_ptr<TGActivityThumbnail> taken = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    taken->m_parent = nullptr;
    return taken;
}

// Each child is tested before its own subtree, and that subtree before the next sibling, so with
// duplicate identifiers the first in document order wins. This node's own identifier is not
// tested.
TGActivityThumbnail *TGActivityThumbnail::descendantWithIdentifier(const QString &identifier) const
{
    for (const auto &child : m_children) {
        if (child->m_identifier == identifier)
            return child.get();
        if (TGActivityThumbnail *found = child->descendantWithIdentifier(identifier))
            return found;
    }
    return nullptr;
}

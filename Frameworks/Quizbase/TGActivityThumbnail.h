#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A node of a tree of slide thumbnails: the slide's thumbnail ID, its thumbnail type and image,
// and the action its client performs when the node is selected. Nodes own their children.
class TGActivityThumbnail
{
public:
    using ClientAction = std::function<void(TGActivityThumbnail *)>;

    TGActivityThumbnail();
    explicit TGActivityThumbnail(const QString &identifier, int thumbnailType = 0, const QImage &thumbnailImage = {});
    ~TGActivityThumbnail();
    TGActivityThumbnail(const TGActivityThumbnail &) = delete;
    TGActivityThumbnail &operator=(const TGActivityThumbnail &) = delete;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    int thumbnailType() const { return m_thumbnailType; }
    void setThumbnailType(int thumbnailType) { m_thumbnailType = thumbnailType; }
    QImage thumbnailImage() const { return m_thumbnailImage; }
    void setThumbnailImage(const QImage &thumbnailImage) { m_thumbnailImage = thumbnailImage; }
    // The image inside a one-point frame, as the trees show it; null without an image.
    QImage borderedThumbnailImage() const;

    // The client's action, performed by select(). The client is whatever the action captures.
    void setClientAction(ClientAction action) { m_clientAction = std::move(action); }
    void select();

    bool canHaveChildren() const { return m_canHaveChildren; }
    void setCanHaveChildren(bool canHaveChildren) { m_canHaveChildren = canHaveChildren; }

    TGActivityThumbnail *parentNode() const { return m_parent; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    TGActivityThumbnail *childAtIndex(int index) const;
    int indexOfChild(const TGActivityThumbnail *child) const; // -1 when not a child
    // Both refuse (and return nullptr) when this node can't have children. Indexes are clamped.
    TGActivityThumbnail *addChild(std::unique_ptr<TGActivityThumbnail> child);
    TGActivityThumbnail *insertChildAtIndex(std::unique_ptr<TGActivityThumbnail> child, int index);
    std::unique_ptr<TGActivityThumbnail> takeChild(TGActivityThumbnail *child);
    void removeAllChildren() { m_children.clear(); }
    // The first node below this one, at any depth, whose identifier is the given one.
    TGActivityThumbnail *descendantWithIdentifier(const QString &identifier) const;

private:
    QString m_identifier;
    int m_thumbnailType = 0;
    QImage m_thumbnailImage;
    ClientAction m_clientAction;
    bool m_canHaveChildren = true;
    TGActivityThumbnail *m_parent = nullptr;
    std::vector<std::unique_ptr<TGActivityThumbnail>> m_children;
};

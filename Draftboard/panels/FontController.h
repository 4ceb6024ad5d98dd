#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class FontController;
class QButtonGroup;
class QComboBox;
class QWidget;

// Keys of the font attributes.
namespace FontAttributeKeys {
inline const QString Face = QStringLiteral("face");
inline const QString Size = QStringLiteral("size");
inline const QString Trait = QStringLiteral("trait");
inline const QString Underline = QStringLiteral("underline");
} // namespace FontAttributeKeys

// The trait masks "trait" holds: always one of bold/unbold OR one of italic/unitalic.
enum FontTraitMask : int {
    ItalicFontMask = 1,
    BoldFontMask = 2,
    UnboldFontMask = 4,
    UnitalicFontMask = 16777216,
};

class FontControllerDelegate
{
public:
    virtual ~FontControllerDelegate() = default;
    virtual void fontControllerUpdatedFontAttributes(FontController &controller, const QVariantMap &fontAttributes) = 0;
};

// The font half of the text strip: face, size and style (bold, italic, underline) of the text
// being edited. Every change the user makes is kept in fontAttributes() and sent to the delegate.
class FontController : public QObject
{
    Q_OBJECT

public:
    // The combo boxes' tags and the style buttons' tags.
    enum ComboBoxTag { FaceComboBox = 0, SizeComboBox = 1 };
    enum StyleTag { BoldStyle = 0, ItalicStyle = 1, UnderlineStyle = 2 };

    FontController();
    ~FontController() override;

    // Not owned.
    void setDelegate(FontControllerDelegate *delegate) { m_delegate = delegate; }

    // Shows "face" and "size" of the attributes without telling the delegate.
    void setFontAttributes(const QVariantMap &fontAttributes);
    QVariantMap fontAttributes() const { return m_fontAttributes; }
    QWidget *fontView() const { return m_fontView.get(); }
    QComboBox *fontComboBox() const { return m_fontComboBox; }
    QComboBox *sizeComboBox() const { return m_sizeComboBox; }
    QButtonGroup *styleMatrix() const { return m_styleMatrix; }

    // The combo boxes' action: the sender's text under "face" (tag 0) or "size" (tag 1).
    void setFontFaceAndSize(QComboBox *sender);
    // The style buttons' action.
    void setStyle();
    static int traitMaskForBoldItalic(bool bold, bool italic);

    static QList<float> fontSizes();
    // The first available family that starts with the typed text, without regard to case; the
    // typed text when none does. The size box completes nothing.
    QString completedStringForComboBox(const QComboBox *comboBox, const QString &typed) const;

private:
    void updatedDelegateForFontAttributes();

    std::unique_ptr<QWidget> m_fontView;
    QComboBox *m_fontComboBox = nullptr;
    QComboBox *m_sizeComboBox = nullptr;
    QButtonGroup *m_styleMatrix = nullptr;
    FontControllerDelegate *m_delegate = nullptr;
    QVariantMap m_fontAttributes;
    QStringList m_fontFamilies;
};

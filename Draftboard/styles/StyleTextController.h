#pragma once

#include "Slidework/text/TGBulletType.h"
#include "Widgetry/TGView.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class StyleShadowPanel;
class TGShadow;
class TGSlideLayersDataSource;
class TGTextNode;

// The "Text" tab of the style editor: for each text level of the shared look (Heading, Body,
// AnswerChoices) its font family, bold, italic and underline, colour and accent colour, and which
// of these a style imposes; for the whole look the bullet type, its cap and the text shadow. The
// preview shows the levels as samples in slide space; a click on a sample selects its level.
class StyleTextController : public TGViewDrawingDelegate, public TGViewMouseDelegate, public TGViewDropDelegate
{
public:
    // The bullet type and cap of a new style.
    static constexpr int DefaultBulletType = 11;
    // Tags of the colour wells.
    enum ColorWell { TextColorWell = 0, AccentColorWell = 1 };

    StyleTextController();
    ~StyleTextController() override;

    // The tab's page; identifier "text", label "Text".
    QWidget *textStyleTabViewItem() const { return m_textStyleView.get(); }
    static QString tabIdentifier() { return QStringLiteral("text"); }
    static QString tabLabel() { return QStringLiteral("Text"); }

    TGView *textPreview() const { return m_textPreview; }
    QComboBox *bulletPopUp() const { return m_bulletPopUp; }
    QLineEdit *bulletCapField() const { return m_bulletCapField; }
    QComboBox *fontComboBox() const { return m_fontComboBox; }
    // Attribute index (0 font family, 1 font style, 2 colour, 3 accent colour).
    QCheckBox *textApplicationCell(int tag) const { return m_textApplicationMatrix.value(tag); }
    // 0 bold, 1 italic, 2 underline.
    QCheckBox *fontStyleCell(int tag) const { return m_fontStyleMatrix.value(tag); }
    QColor textColorWellColor() const { return m_textColor; }
    QColor textAccentColorWellColor() const { return m_textAccentColor; }

    // The look the tab edits; the style editor's shared look, replaced when it is.
    void setupControls(TGSlideLayersDataSource *look);
    void setToDefault();
    // The levels in their order; none without a look.
    QList<TGTextNode *> orderedTextNodes() const;
    TGTextNode *selectedTextNode() const;
    TGTextNode *selectedTextNodeAtPoint(const QPointF &point) const;
    void deselectAllTextNodes();
    void setTextNodePositions();
    void alignTextNodes();
    void centerTextNodes();

    // Edits of the selected level (nothing without one).
    void setFont(const QString &fontName);
    void setFontStyle();
    void applyTextStyleAttribute(int tag, bool applied);
    // The text colour (the level's area redraws) or the accent colour.
    void setColor(ColorWell well, const QColor &color);
    // Edits of the whole look.
    void setBullet(TGBulletTypes::BulletType bulletType);
    void updateBulletCap();
    // The cap field changed: a second character typed after the old cap replaces it.
    void controlTextDidChange();
    void setShadow(const std::optional<TGShadow> &shadow);
    void removeShadow();
    // The first font family starting with the typed text (any case), else the text.
    static QString comboBoxCompletedString(const QString &typed);

    void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) override;
    void viewDidReceiveMouseDownEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) override;
    void viewDidReceiveMouseDraggedEventAtPoint(TGView *, QMouseEvent *, const QPointF &) override { }
    void viewDidReceiveMouseUpEventAtPoint(TGView *, QMouseEvent *, const QPointF &) override { }
    bool acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *view) override;

private:
    void enableLevelControls(const TGTextNode *level);
    void setFontStyleMatrix();
    void setTextApplicationMatrix();
    void showWellColor(QPushButton *well, const QColor &color);

    std::unique_ptr<QWidget> m_textStyleView;
    TGView *m_textPreview = nullptr;
    QPushButton *m_textColorWell = nullptr;
    QPushButton *m_textAccentColorWell = nullptr;
    QComboBox *m_bulletPopUp = nullptr;
    QLineEdit *m_bulletCapField = nullptr;
    QList<QCheckBox *> m_textApplicationMatrix;
    QComboBox *m_fontComboBox = nullptr;
    QList<QCheckBox *> m_fontStyleMatrix;
    QColor m_textColor = Qt::black;
    QColor m_textAccentColor = Qt::black;
    TGSlideLayersDataSource *m_look = nullptr;
    std::unique_ptr<StyleShadowPanel> m_shadowPanel;
    bool m_updatingControls = false;
};

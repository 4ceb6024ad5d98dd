/*
 * Edits the text levels of a look and previews them as sample lines that can be clicked. The
 * selected flag on the level itself decides what the font, style and colour controls act on: a
 * mouse press sets it, enableLevelControls then loads the controls from that level, and the
 * setters look the level up again for each edit. Bullets and the shadow belong to the look as a
 * whole and need no selection. Without a look the list of levels is empty, so drawing and level
 * edits do nothing.
 */
#include "Draftboard/styles/StyleTextController.h"

#include "Draftboard/styles/StyleShadowPanel.h"

#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGBulletType.h"
#include "Slidework/text/TGTextNode.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGUtilities.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Titles by which the levels are fetched from the look. Their order decides the stacking from top
// to bottom and which level wins when several match.
const QStringList LevelOrder = { QStringLiteral("Heading"), QStringLiteral("Body"), QStringLiteral("AnswerChoices") };
constexpr qreal FirstSampleY = 50.0;
constexpr qreal SampleSpacing = 50.0;
constexpr qreal SampleXPercentage = 30.0;
constexpr qreal HighlightInset = 10.0;

// Pairs a menu title with the bullet type stored as the item's data, so entries are found by type
// and can be reordered without touching the lookups.
struct BulletChoice
{
    const char *title;
    int type;
};
constexpr BulletChoice BulletChoices[] = {
    { "Round", TGBulletTypes::RoundBullet },
    { "Diamond", TGBulletTypes::DiamondBullet },
    { "Square", TGBulletTypes::SquareBullet },
    { "Hollow Square", TGBulletTypes::HollowSquareBullet },
    { "Four Diamonds", TGBulletTypes::FourDiamondsBullet },
    { "Arrow", TGBulletTypes::ArrowBullet },
    { "Check", TGBulletTypes::CheckBullet },
    { "1 2 3", TGBulletTypes::DecimalNumber },
    { "A B C", TGBulletTypes::UppercaseAlpha },
    { "a b c", TGBulletTypes::LowercaseAlpha },
    { "I II III", TGBulletTypes::UppercaseRoman },
    { "i ii iii", TGBulletTypes::LowercaseRoman },
};

// Numbered and lettered bullets take a cap, the pictorial ones do not. The test is a range, so the
// enumerators from DecimalNumber to LowercaseRoman have to stay together, with no pictorial type
// between them.
bool bulletTypeTakesCap(int type)
{
    return type >= TGBulletTypes::DecimalNumber && type <= TGBulletTypes::LowercaseRoman;
}

// The parent owns the box and the layout only places it; the pointer is returned for the caller's
// list.
QCheckBox *addCheckBox(const QString &title, QLayout *layout, QWidget *parent)
{
    auto *box = new QCheckBox(title, parent);
    layout->addWidget(box);
    return box;
}

} // namespace

StyleTextController::StyleTextController()
    : m_textStyleView(std::make_unique<QWidget>())
{
    m_textStyleView->setObjectName(tabIdentifier());
    m_textStyleView->setProperty("identifier", tabIdentifier());
    auto *layout = new QVBoxLayout(m_textStyleView.get());

    m_textPreview = new TGView(m_textStyleView.get());
    m_textPreview->setObjectName(QStringLiteral("textPreview"));
    m_textPreview->setScaleWidthFactorHeightFactor(1600, 1200);
    m_textPreview->setMinimumSize(400, 220);
    m_textPreview->registerForDraggedTypes({ QStringLiteral("application/x-color") });
    // Drawing may be asked for before a look is set; orderedTextNodes then returns nothing.
    m_textPreview->setDelegate(this);
    layout->addWidget(m_textPreview, 1);

    auto *form = new QFormLayout();
    m_fontComboBox = new QComboBox(m_textStyleView.get());
    m_fontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    m_fontComboBox->setEditable(true);
    m_fontComboBox->addItems(QFontDatabase::families());
    form->addRow(QObject::tr("Font:"), m_fontComboBox);

    auto *styleRow = new QHBoxLayout();
    // The positions 0, 1 and 2 are read by number in setFontStyle and setFontStyleMatrix, so the
    // order must match there.
    for (const char *title : { "Bold", "Italic", "Underline" })
        m_fontStyleMatrix.append(addCheckBox(QObject::tr(title), styleRow, m_textStyleView.get()));
    form->addRow(QObject::tr("Style:"), styleRow);

    auto *wells = new QHBoxLayout();
    m_textColorWell = new QPushButton(m_textStyleView.get());
    m_textColorWell->setObjectName(QStringLiteral("textColorWell"));
    m_textAccentColorWell = new QPushButton(m_textStyleView.get());
    m_textAccentColorWell->setObjectName(QStringLiteral("textAccentColorWell"));
    wells->addWidget(m_textColorWell);
    wells->addWidget(new QLabel(QObject::tr("Accent:"), m_textStyleView.get()));
    wells->addWidget(m_textAccentColorWell);
    wells->addStretch();
    form->addRow(QObject::tr("Colour:"), wells);

    auto *applied = new QHBoxLayout();
    // A box's position is the attribute index passed to the level, both when it is clicked and
    // when setTextApplicationMatrix reads it back.
    for (const char *title : { "Font", "Font Style", "Colour", "Accent Colour" })
        m_textApplicationMatrix.append(addCheckBox(QObject::tr(title), applied, m_textStyleView.get()));
    form->addRow(QObject::tr("Imposed:"), applied);

    auto *bullets = new QHBoxLayout();
    m_bulletPopUp = new QComboBox(m_textStyleView.get());
    m_bulletPopUp->setObjectName(QStringLiteral("bulletPopUp"));
    for (const BulletChoice &choice : BulletChoices)
        m_bulletPopUp->addItem(QObject::tr(choice.title), choice.type);
    m_bulletCapField = new QLineEdit(m_textStyleView.get());
    m_bulletCapField->setObjectName(QStringLiteral("bulletCapField"));
    m_bulletCapField->setMaximumWidth(40);
    auto *shadowButton = new QPushButton(QObject::tr("No Shadow"), m_textStyleView.get());
    bullets->addWidget(m_bulletPopUp);
    bullets->addWidget(m_bulletCapField);
    bullets->addStretch();
    auto *shadowPanel = new QPushButton(QObject::tr("Shadow..."), m_textStyleView.get());
    bullets->addWidget(shadowPanel);
    bullets->addWidget(shadowButton);
    form->addRow(QObject::tr("Bullets:"), bullets);
    layout->addLayout(form);

    showWellColor(m_textColorWell, m_textColor);
    showWellColor(m_textAccentColorWell, m_textAccentColor);
    // Nothing is selected yet, so the controls that need a level start disabled.
    enableLevelControls(nullptr);

    // textActivated reports a choice by the user, not the setEditText in enableLevelControls, so
    // showing a level's font does not set it again. The typed text is completed to an installed
    // family first.
    QObject::connect(m_fontComboBox, &QComboBox::textActivated, m_textStyleView.get(),
        [this](const QString &text) { setFont(comboBoxCompletedString(text)); });
    for (QCheckBox *box : std::as_const(m_fontStyleMatrix))
        QObject::connect(box, &QCheckBox::clicked, m_textStyleView.get(), [this] { setFontStyle(); });
    for (int tag = 0; tag < m_textApplicationMatrix.size(); ++tag)
        QObject::connect(m_textApplicationMatrix.at(tag), &QCheckBox::clicked, m_textStyleView.get(),
            [this, tag](bool checked) { applyTextStyleAttribute(tag, checked); });
    const auto pickColor = [this](ColorWell well) {
        const QColor color
            = QColorDialog::getColor(well == TextColorWell ? m_textColor : m_textAccentColor, m_textStyleView.get());
        if (color.isValid())
            setColor(well, color);
    };
    QObject::connect(
        m_textColorWell, &QPushButton::clicked, m_textStyleView.get(), [pickColor] { pickColor(TextColorWell); });
    QObject::connect(m_textAccentColorWell, &QPushButton::clicked, m_textStyleView.get(),
        [pickColor] { pickColor(AccentColorWell); });
    // activated likewise ignores setCurrentIndex, which lets setBullet move the pop-up without
    // being called again.
    QObject::connect(m_bulletPopUp, &QComboBox::activated, m_textStyleView.get(),
        [this](int index) { setBullet(TGBulletTypes::BulletType(m_bulletPopUp->itemData(index).toInt())); });
    // textEdited is not emitted by setText, so controlTextDidChange can shorten the text without
    // calling itself.
    QObject::connect(
        m_bulletCapField, &QLineEdit::textEdited, m_textStyleView.get(), [this] { controlTextDidChange(); });
    QObject::connect(shadowButton, &QPushButton::clicked, m_textStyleView.get(), [this] { removeShadow(); });
    // The text tab does not tell the panel its shadow: the panel keeps the values it shows.
    m_shadowPanel = std::make_unique<StyleShadowPanel>([this](const TGShadow &shadow) { setShadow(shadow); });
    QObject::connect(shadowPanel, &QPushButton::clicked, m_textStyleView.get(), [this] { m_shadowPanel->show(); });
}

StyleTextController::~StyleTextController()
{
    // The preview is a child of m_textStyleView and still exists when this body runs; it must not
    // call a controller that is being destroyed.
    m_textPreview->setDelegate(nullptr);
}

void StyleTextController::showWellColor(QPushButton *well, const QColor &color)
{
    well->setStyleSheet(QStringLiteral("background-color: %1; min-width: 36px;").arg(color.name(QColor::HexArgb)));
}

// Loads the controls from the look, which is kept without ownership. A null look is stored too,
// but then the controls keep what they show.
void StyleTextController::setupControls(TGSlideLayersDataSource *look)
{
    m_look = look;
    if (!m_look)
        return;
    const QSignalBlocker blocker(m_bulletPopUp);
    // A type that is not in the menu gives -1, which leaves the pop-up with no current entry.
    const int index = m_bulletPopUp->findData(int(m_look->bulletType()));
    m_bulletPopUp->setCurrentIndex(index);
    m_bulletCapField->setText(m_look->bulletCap());
    // Runs after the pop-up and the text are set, because it judges the current entry and may
    // clear the field. The look's own cap is not changed by that.
    updateBulletCap();
    enableLevelControls(selectedTextNode());
    m_textPreview->setNeedsDisplay();
}

// The cap is filled in before updateBulletCap, which clears it again if the default type takes
// none. The look makes its default levels before they are placed, since the placing works on the
// levels the look has at that moment.
void StyleTextController::setToDefault()
{
    m_bulletPopUp->setCurrentIndex(m_bulletPopUp->findData(DefaultBulletType));
    m_bulletCapField->setText(QStringLiteral("."));
    updateBulletCap();
    if (m_look)
        m_look->createDefaultAttributedTextNodes();
    setTextNodePositions();
    enableLevelControls(nullptr);
}

// Collects the levels anew on each call, so a look that has replaced its levels is followed at
// once. A title the look lacks is skipped, which makes the list shorter and leaves no null in it.
QList<TGTextNode *> StyleTextController::orderedTextNodes() const
{
    QList<TGTextNode *> levels;
    if (!m_look)
        return levels;
    for (const QString &name : LevelOrder) {
        if (TGTextNode *level = m_look->attributedTextNodeWithTitle(name))
            levels.append(level);
    }
    return levels;
}

// Returns the first selected level in LevelOrder, or null when none is; the setters treat null as
// nothing to edit.
TGTextNode *StyleTextController::selectedTextNode() const
{
    for (TGTextNode *level : orderedTextNodes()) {
        if (level->isSelected())
            return level;
    }
    return nullptr;
}

// Tests the plain frame, without the margin drawn around a selected level, so a point in that
// margin misses.
TGTextNode *StyleTextController::selectedTextNodeAtPoint(const QPointF &point) const
{
    for (TGTextNode *level : orderedTextNodes()) {
        if (level->frame().contains(point))
            return level;
    }
    return nullptr;
}

// The flags on the levels are the whole selection; there is no separate pointer to reset.
void StyleTextController::deselectAllTextNodes()
{
    for (TGTextNode *level : orderedTextNodes())
        level->setSelected(false);
    m_textPreview->setNeedsDisplay();
}

// Stacks the levels with a gap of 50. Heights of 500, 400 and 300 put them at 50, 600 and 1050 and
// leave y at 1400, which includes a gap below the last one.
void StyleTextController::setTextNodePositions()
{
    qreal y = FirstSampleY;
    for (TGTextNode *level : orderedTextNodes()) {
        level->setOrigin(QPointF(level->origin().x(), y));
        y += SampleSpacing + level->size().height();
    }
    // If the stack needs more than the current height, the scale is extended, as from 1200 to
    // 1400; a shorter stack does not reduce it again. The alignment follows because it depends on
    // the view's bounds.
    if (m_textPreview->bounds().height() < y)
        m_textPreview->setScaleWidthFactorHeightFactor(m_textPreview->bounds().width(), y);
    alignTextNodes();
}

// Gives all levels the same left edge at 30 percent of the width, 480 for a width of 1600, and
// keeps each one's height on the page.
void StyleTextController::alignTextNodes()
{
    const qreal x = TGUtilities::pixelValueFromPercentageOfPixels(SampleXPercentage, m_textPreview->bounds().width());
    for (TGTextNode *level : orderedTextNodes())
        level->setOrigin(QPointF(x, level->origin().y()));
    m_textPreview->setNeedsDisplay();
}

// Centres each level by its own width: one of 400 in a width of 1600 starts at 600.
void StyleTextController::centerTextNodes()
{
    const qreal width = m_textPreview->bounds().width();
    for (TGTextNode *level : orderedTextNodes())
        level->setOrigin(QPointF((width - level->size().width()) / 2.0, level->origin().y()));
    m_textPreview->setNeedsDisplay();
}

// The level passed should be the selected one or null, because the two matrix calls at the end
// look up the selection themselves and do not use the argument.
void StyleTextController::enableLevelControls(const TGTextNode *level)
{
    m_updatingControls = true;
    const bool enabled = level != nullptr;
    for (QCheckBox *box : std::as_const(m_textApplicationMatrix))
        box->setEnabled(enabled);
    for (QCheckBox *box : std::as_const(m_fontStyleMatrix))
        box->setEnabled(enabled);
    m_fontComboBox->setEnabled(enabled);
    m_textColorWell->setEnabled(enabled);
    m_textAccentColorWell->setEnabled(enabled);
    m_fontComboBox->setEditText(enabled ? level->fontName() : QString());
    // A level with no valid text colour shows black in the well; the level itself is left as it
    // is.
    m_textColor = enabled && level->color().isValid() ? level->color() : QColor(Qt::black);
    m_textAccentColor = enabled ? level->accentColor() : QColor(Qt::black);
    showWellColor(m_textColorWell, m_textColor);
    showWellColor(m_textAccentColorWell, m_textAccentColor);
    setFontStyleMatrix();
    setTextApplicationMatrix();
    m_updatingControls = false;
}

void StyleTextController::setFontStyleMatrix()
{
    const TGTextNode *level = selectedTextNode();
    m_fontStyleMatrix.at(0)->setChecked(level && level->isBold());
    m_fontStyleMatrix.at(1)->setChecked(level && level->isItalic());
    // Any underline value above 0 counts as ticked, while setFontStyle writes 1 for a tick.
    m_fontStyleMatrix.at(2)->setChecked(level && level->underlines() > 0);
}

void StyleTextController::setTextApplicationMatrix()
{
    const TGTextNode *level = selectedTextNode();
    for (int tag = 0; tag < m_textApplicationMatrix.size(); ++tag)
        m_textApplicationMatrix.at(tag)->setChecked(level && level->appliedStyleAttributes().contains(tag));
}

// An empty name is refused, so clearing the font field does not take the level's font away.
void StyleTextController::setFont(const QString &fontName)
{
    TGTextNode *level = selectedTextNode();
    if (!level || fontName.isEmpty())
        return;
    level->setFontName(fontName);
    m_textPreview->setNeedsDisplay();
}

// The three attributes are written together from the boxes, so the boxes must show the level's
// present style before one of them is clicked; enableLevelControls sees to that.
void StyleTextController::setFontStyle()
{
    TGTextNode *level = selectedTextNode();
    if (!level)
        return;
    level->setBoldItalicUnderlines(m_fontStyleMatrix.at(0)->isChecked(), m_fontStyleMatrix.at(1)->isChecked(),
        m_fontStyleMatrix.at(2)->isChecked() ? 1 : 0);
    m_textPreview->setNeedsDisplay();
}

void StyleTextController::applyTextStyleAttribute(int tag, bool applied)
{
    if (TGTextNode *level = selectedTextNode())
        level->applyToStyleAttributeIndex(applied, tag);
}

// Needs a selected level and a valid colour; otherwise the well stays unchanged too, so it does
// not show a colour no level has.
void StyleTextController::setColor(ColorWell well, const QColor &color)
{
    TGTextNode *level = selectedTextNode();
    if (!level || !color.isValid())
        return;
    if (well == TextColorWell) {
        m_textColor = color;
        showWellColor(m_textColorWell, color);
        level->setColor(color);
        // Only the area of this level, bullet included, has to be drawn again.
        m_textPreview->setNeedsDisplayInRect(level->frameWithBullet());
    } else {
        // The accent shows only where a text uses it: the preview waits for its next redraw.
        m_textAccentColor = color;
        showWellColor(m_textAccentColorWell, color);
        level->setAccentColor(color);
    }
}

// The pop-up is moved before updateBulletCap, which reads the type from it and not from the
// argument. A type the menu lacks still goes to the look, and the pop-up keeps its entry.
void StyleTextController::setBullet(TGBulletTypes::BulletType bulletType)
{
    if (m_look)
        m_look->setBulletType(bulletType);
    const int index = m_bulletPopUp->findData(bulletType);
    if (index >= 0)
        m_bulletPopUp->setCurrentIndex(index);
    updateBulletCap();
    m_textPreview->setNeedsDisplay();
}

// Clearing from code emits no textEdited, so the look is not told and keeps its cap. When the type
// takes a cap, the text already in the field stays.
void StyleTextController::updateBulletCap()
{
    const bool takesCap = bulletTypeTakesCap(m_bulletPopUp->currentData().toInt());
    if (!takesCap)
        m_bulletCapField->clear();
    m_bulletCapField->setEnabled(takesCap);
}

void StyleTextController::controlTextDidChange()
{
    // Counted in characters, not UTF-16 units, so a character outside the BMP stays whole.
    const QList<uint> characters = m_bulletCapField->text().toUcs4();
    // The second character replaces the first: typing ")" after "." gives ".)", of which ")"
    // stays. An emptied field is passed on as an empty cap.
    if (characters.size() > 1) {
        const char32_t kept = characters.at(1);
        m_bulletCapField->setText(QString::fromUcs4(&kept, 1));
    }
    if (m_look)
        m_look->setBulletCap(m_bulletCapField->text());
    m_textPreview->setNeedsDisplay();
}

// Applies to all text levels of the look, whatever is selected; nullopt takes the shadow away.
void StyleTextController::setShadow(const std::optional<TGShadow> &shadow)
{
    if (m_look)
        m_look->setShadowForAttributedTextNodes(shadow);
    m_textPreview->setNeedsDisplay();
}

void StyleTextController::removeShadow()
{
    setShadow(std::nullopt);
}

// Returns the first installed family that begins with the text, ignoring case, so "sa" can become
// "Sans Serif". Text that matches no family is returned as typed.
QString StyleTextController::comboBoxCompletedString(const QString &typed)
{
    // Every name begins with the empty string, so without this test an empty field would select
    // the first family.
    if (typed.isEmpty())
        return typed;
    for (const QString &family : QFontDatabase::families()) {
        if (family.startsWith(typed, Qt::CaseInsensitive))
            return family;
    }
    return typed;
}

void StyleTextController::drawInRectOfView(QPainter *painter, const QRectF &, TGView *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    for (const TGTextNode *level : orderedTextNodes()) {
        level->draw(painter);
        if (!level->isSelected())
            continue;
        // A frame at (480, 50) of 400 by 60 gets a highlight at (470, 40) of 420 by 80, and the
        // outline below runs 2 units further out on each side.
        const QRectF highlight
            = level->frame().adjusted(-HighlightInset, -HighlightInset, HighlightInset, HighlightInset);
        QColor fill(Qt::yellow);
        // The fill is laid over the text already drawn, so it has to be nearly transparent.
        fill.setAlphaF(0.1f);
        painter->fillRect(highlight, fill);
        QColor stroke(Qt::yellow);
        stroke.setAlphaF(0.5f);
        painter->setPen(QPen(stroke, 5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(highlight.adjusted(-2, -2, 2, 2));
    }
}

// Every level gets its flag from the same test, so a press on one deselects the others, and a
// press beside them all clears the selection and disables the level controls.
void StyleTextController::viewDidReceiveMouseDownEventAtPoint(TGView *, QMouseEvent *, const QPointF &point)
{
    for (TGTextNode *level : orderedTextNodes())
        level->setSelected(level->frame().contains(point));
    enableLevelControls(selectedTextNode());
    m_textPreview->setNeedsDisplay();
}

// The colour goes to the level under the pointer, selected or not, which is why setColor, working
// on the selection, is not used. A drop beside all levels is refused.
bool StyleTextController::acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *)
{
    if (!pasteboard || !pasteboard->hasColor())
        return false;
    TGTextNode *level = selectedTextNodeAtPoint(point);
    if (!level)
        return false;
    level->setColor(qvariant_cast<QColor>(pasteboard->colorData()));
    m_textPreview->setNeedsDisplay();
    return true;
}

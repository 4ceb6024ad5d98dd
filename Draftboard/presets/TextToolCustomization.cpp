/*
 * Keeps the text presets of the tool grid in step with an editing form, the tool's pop-up menu and
 * the user defaults. Selecting a preset fills the form, and a choice made in the form is written
 * to the selected preset, after which the menu is built anew from the grid and posted. The form is
 * filled only through calls that do not raise the signals connected here, so showing a preset
 * never edits it. Code that adds presets in a batch arranges the grid and posts the menu once, at
 * the end.
 */
#include "Draftboard/presets/TextToolCustomization.h"

#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGUserDefaults.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Widgetry/TGGridCellView.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QVariantMap>

namespace {

// These keys are the stored format: updateUserDefaults writes them and restoreWithUserDefaults
// reads them back. Changing one makes the values already saved under it unreadable.
const QString kColorKey = QStringLiteral("Color");
const QString kFontFaceKey = QStringLiteral("FontFace");
const QString kFontSizeKey = QStringLiteral("FontSize");
const QString kUnderlinesKey = QStringLiteral("Underlines");
const QString kBoldKey = QStringLiteral("Bold");
const QString kItalicKey = QStringLiteral("Italic");

// One row of the table in resetToDefaults. The face is a plain Latin-1 literal, turned into a
// QString when the preset is made.
struct BuiltInText
{
    const char *fontFace;
    qreal fontSize;
    QColor color;
};

} // namespace

TextToolCustomization::TextToolCustomization()
    : GeneralToolCustomization(PanelType::Text, 0)
{
    QFormLayout *form = addControlsForm();
    QWidget *controls = form->parentWidget();
    m_fontFamilyComboBox = new QComboBox(controls);
    m_fontFamilyComboBox->setEditable(true);
    m_fontFamilyComboBox->setInsertPolicy(QComboBox::NoInsert);
    // The combo box's own completer would compete with the completion done in the textEdited
    // handler below.
    m_fontFamilyComboBox->setCompleter(nullptr);
    m_fontFamilyComboBox->addItems(QFontDatabase::families());
    // textEdited comes from the user's typing and not from setText, so the completion written
    // inside the handler does not call it again.
    connect(m_fontFamilyComboBox->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString completed = completedStringInFamilies(typed, QFontDatabase::families());
        if (completed == typed)
            return;
        // The completed tail is left selected so that the next key replaces it: typing "ari" with
        // Arial installed shows "Arial" with 2 characters selected from position 3.
        m_fontFamilyComboBox->lineEdit()->setText(completed);
        m_fontFamilyComboBox->lineEdit()->setSelection(int(typed.size()), int(completed.size() - typed.size()));
    });
    // textActivated is raised by the user's choice, not by setEditText, so gridViewSelectedCell
    // can fill the box without changing the preset.
    connect(m_fontFamilyComboBox, &QComboBox::textActivated, this, &TextToolCustomization::setFontFamilyName);
    form->addRow(QStringLiteral("Font:"), m_fontFamilyComboBox);

    m_fontSizeComboBox = new QComboBox(controls);
    m_fontSizeComboBox->setEditable(true);
    m_fontSizeComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (const int size : { 12, 18, 24, 36, 48, 60, 72, 96, 120, 144 })
        m_fontSizeComboBox->addItem(QString::number(size));
    // Text that is not a whole number converts to 0, which setFontSize refuses.
    connect(m_fontSizeComboBox, &QComboBox::textActivated, this,
        [this](const QString &text) { setFontSize(text.toInt()); });
    form->addRow(QStringLiteral("Size:"), m_fontSizeComboBox);

    auto *matrix = new QHBoxLayout;
    // The labels are indexed by FontStyleCell, so their order must follow the enum's values 0 to
    // 2.
    const QString labels[] = { QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline") };
    for (int cell = BoldCell; cell <= UnderlineCell; ++cell) {
        auto *button = new QPushButton(labels[cell], controls);
        button->setCheckable(true);
        // clicked is not raised by setChecked, so filling the buttons from a preset does not write
        // back to it.
        connect(button, &QPushButton::clicked, this, &TextToolCustomization::setFontStyle);
        matrix->addWidget(button);
        m_fontStyleCells[cell] = button;
    }
    form->addRow(QStringLiteral("Style:"), matrix);
    // Matches canSetOpacity, which is false for this tab; setCellColor likewise keeps a preset's
    // alpha.
    setOpacityControlEnabled(false);
}

TextToolCustomization::~TextToolCustomization() = default;

// The tab is owned by ToolPresets, which makes it on the first call.
TextToolCustomization &TextToolCustomization::sharedInstance()
{
    return ToolPresets::sharedInstance().textToolCustomization();
}

void TextToolCustomization::awakeFromNib()
{
    // The cell size is set first so that it is already in place when the base class does its part.
    toolGridView()->setCellSize(QSizeF(240, 128));
    GeneralToolCustomization::awakeFromNib();
}

// Makes a preset under a fresh tag, with the family name as its sample text. An invalid colour
// becomes black. The grid is not arranged and no menu is posted here; the caller does both once it
// has added all it wants.
std::shared_ptr<TGTextNode> TextToolCustomization::addSampleTextWithFontFamilyFontSizeTextColor(
    const QString &fontFamily, qreal fontSize, const QColor &textColor)
{
    QTextCharFormat attributes;
    attributes.setFontFamilies({ fontFamily });
    attributes.setFontPointSize(fontSize);
    attributes.setForeground(QBrush(textColor.isValid() ? textColor : QColor(Qt::black)));
    auto node = std::make_shared<TGTextNode>(takeNextToolItemTag(), fontFamily, attributes);
    addPresetCell(node);
    return node;
}

// Gives nullptr when the cell found is not a text preset.
std::shared_ptr<TGTextNode> TextToolCustomization::textNodeWithTag(int tag) const
{
    return std::dynamic_pointer_cast<TGTextNode>(gridCellWithTag(tag));
}

// Without a selected text preset this does nothing. Otherwise the menu has to be posted too,
// because its titles carry the family name.
void TextToolCustomization::setFontFamilyName(const QString &fontFamily)
{
    const auto node = std::dynamic_pointer_cast<TGTextNode>(selectedCell());
    if (!node)
        return;
    node->setFontName(fontFamily);
    arrangeTextCells();
}

// Sizes of zero or less leave the preset alone. The menu is posted in either case.
void TextToolCustomization::setFontSize(int fontSize)
{
    const auto node = std::dynamic_pointer_cast<TGTextNode>(selectedCell());
    if (node && fontSize > 0) {
        node->setFontSize(fontSize);
        toolGridView()->arrangeCells();
    }
    notifyOfMenuUpdate();
}

void TextToolCustomization::setFontStyleCellOn(FontStyleCell cell, bool on)
{
    // The buttons are held by QPointer and may be gone, hence the test.
    if (m_fontStyleCells[cell])
        m_fontStyleCells[cell]->setChecked(on);
}

// Reads all three buttons rather than the one clicked, since the node takes its styles in one
// call. The underline is a number there: 1 when on, 0 when off.
void TextToolCustomization::setFontStyle()
{
    if (const auto node = std::dynamic_pointer_cast<TGTextNode>(selectedCell())) {
        const auto isOn
            = [this](FontStyleCell cell) { return m_fontStyleCells[cell] && m_fontStyleCells[cell]->isChecked(); };
        node->setBoldItalicUnderlines(isOn(BoldCell), isOn(ItalicCell), isOn(UnderlineCell) ? 1 : 0);
        redrawGrid();
    }
    notifyOfMenuUpdate();
}

QString TextToolCustomization::completedStringInFamilies(const QString &typed, const QStringList &families)
{
    // Every name starts with the empty string, so without this test an emptied field would be
    // filled with the first family.
    if (typed.isEmpty())
        return typed;
    for (const QString &family : families) {
        // The family is returned in its own spelling: "cour" gives "Courier New", which replaces
        // the case the user typed.
        if (family.size() >= typed.size() && family.startsWith(typed, Qt::CaseInsensitive))
            return family;
    }
    return typed;
}

// Builds the whole menu from the grid's present cells, in grid order. An empty grid gives just the
// "Customize..." item, with no separator after it.
TGMenuDescription TextToolCustomization::customizedToolMenu() const
{
    TGMenuDescription menu;
    TGMenuDescription::Item customize;
    customize.title = QStringLiteral("Customize...");
    customize.tag = CustomizeItemTag;
    // The action needs a non-const target of the class that declares showCustomizationPanel, hence
    // the two casts; building the menu itself changes nothing.
    customize.targetAction
        = TGTargetAction(static_cast<GeneralToolCustomization *>(const_cast<TextToolCustomization *>(this)),
            &GeneralToolCustomization::showCustomizationPanel);
    menu.items << customize;
    const QList<std::shared_ptr<TGGridCell>> cells = toolGridView()->cells();
    if (cells.isEmpty())
        return menu;
    menu.items << TGMenuDescription::separatorItem(SeparatorItemTag);
    for (const auto &cell : cells) {
        const auto node = std::dynamic_pointer_cast<TGTextNode>(cell);
        if (!node)
            continue;
        TGMenuDescription::Item item;
        // The size loses its fraction in the title: Arial at 72.5 reads "Arial 72".
        item.title = QStringLiteral("%1 %2").arg(node->fontName()).arg(int(node->fontSize()));
        item.tag = node->tag();
        // The title shows in the preset's family and styles at half its size.
        QFont font = node->attributes().font();
        // The lower bound of 1 is there because QFont rejects point sizes of zero or less: 72
        // becomes 36, while 1 stays 1 instead of 0.5.
        font.setPointSizeF(std::max<qreal>(1, node->fontSize() / 2));
        item.font = font;
        item.targetAction = toolMenuTargetAction();
        menu.items << item;
    }
    return menu;
}

// A new preset starts as black 24-point Times New Roman, to be changed through the form.
void TextToolCustomization::addItem()
{
    addSampleTextWithFontFamilyFontSizeTextColor(QStringLiteral("Times New Roman"), 24, QColor::fromRgbF(0, 0, 0));
    arrangeTextCells();
}

void TextToolCustomization::removeItem()
{
    // This shared pointer keeps the cell alive after the grid lets go of it, as its tag is still
    // read below. With tags 0, 1 and 2 in use and 3 next, removing 2 makes 2 the next tag again,
    // while removing 1 leaves 3 as the next.
    std::shared_ptr<TGGridCell> cell = selectedCell();
    const QList<std::shared_ptr<TGGridCell>> cells = toolGridView()->cells();
    if (!cell && !cells.isEmpty())
        cell = cells.last();
    if (cell) {
        toolGridView()->removeCell(cell.get());
        // Only the newest tag is handed out again, so two presets never share a tag.
        if (cell->tag() == nextToolItemTag() - 1)
            setNextToolItemTag(cell->tag());
    }
    arrangeTextCells();
}

// Empties the form. Neither setChecked nor setEditText raises a connected signal, so no preset is
// touched.
void TextToolCustomization::clearControls()
{
    for (int cell = BoldCell; cell <= UnderlineCell; ++cell)
        setFontStyleCellOn(FontStyleCell(cell), false);
    if (m_fontFamilyComboBox)
        m_fontFamilyComboBox->setEditText(QString());
    if (m_fontSizeComboBox)
        m_fontSizeComboBox->setEditText(QString());
}

void TextToolCustomization::resetToDefaults()
{
    GeneralToolCustomization::resetToDefaults();
    clearControls();
    const BuiltInText builtIns[] = {
        { "Arial", 72, QColor::fromRgbF(0, 0, 0) },
        { "Arial", 72, QColor::fromRgbF(0, 0, 1) },
        { "Arial", 72, QColor::fromRgbF(0.6f, 0.4f, 0.2f) },
        { "Times New Roman", 48, QColor::fromRgbF(0, 0, 0) },
        { "Times New Roman", 72, QColor::fromRgbF(0, 0, 1) },
        { "Comic Sans MS", 72, QColor::fromRgbF(0, 1, 0) },
        { "Courier New", 72, QColor::fromRgbF(0, 0, 1) },
        { "Verdana", 72, QColor::fromRgbF(0, 0, 0) },
    };
    // The presets take their tags in the table's order, so that order is also the order of the
    // menu items.
    for (const BuiltInText &builtIn : builtIns)
        addSampleTextWithFontFamilyFontSizeTextColor(
            QString::fromLatin1(builtIn.fontFace), builtIn.fontSize, builtIn.color);
    arrangeTextCells();
}

// The usual last step after a change to the set of presets or to a family: lay out the grid, then
// post a menu that reflects it.
void TextToolCustomization::arrangeTextCells()
{
    toolGridView()->arrangeCells();
    notifyOfMenuUpdate();
}

void TextToolCustomization::gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell)
{
    const auto node = std::dynamic_pointer_cast<TGTextNode>(cell);
    // A null cell or one of another kind returns here, leaving the form as it was and the base
    // class uncalled.
    if (!node)
        return;
    if (m_fontFamilyComboBox)
        m_fontFamilyComboBox->setEditText(node->fontName());
    if (m_fontSizeComboBox)
        m_fontSizeComboBox->setEditText(QString::number(int(node->fontSize())));
    // The buttons show on or off only, so any underline number above 0 counts as on.
    setFontStyleCellOn(BoldCell, node->isBold());
    setFontStyleCellOn(ItalicCell, node->isItalic());
    setFontStyleCellOn(UnderlineCell, node->underlines() > 0);
    GeneralToolCustomization::gridViewSelectedCell(cell);
}

void TextToolCustomization::notifyOfMenuUpdate()
{
    postMenu(TGCustomizedTextMenuUpdatedNotification, customizedToolMenu());
}

// Stores the presets in grid order, without their tags: restored ones are numbered afresh. The
// size is kept as a whole number, so 13.5 is saved as 13.
void TextToolCustomization::updateUserDefaults()
{
    QVariantList texts;
    for (const auto &cell : toolGridView()->cells()) {
        const auto node = std::dynamic_pointer_cast<TGTextNode>(cell);
        if (!node)
            continue;
        texts << QVariantMap { { kColorKey, node->colorARGBString() }, { kFontFaceKey, node->fontName() },
            { kFontSizeKey, int(node->fontSize()) }, { kUnderlinesKey, node->underlines() },
            { kBoldKey, node->isBold() }, { kItalicKey, node->isItalic() } };
    }
    TGUserDefaults::standardUserDefaults().setObjectForKey(texts, DefaultsKey);
}

void TextToolCustomization::restoreWithUserDefaults()
{
    const std::optional<QVariantList> stored = storedPresetsOrBuiltIns(DefaultsKey);
    // With no list handed back there is nothing to read here, and the form and grid are left
    // alone. An empty list is different: it goes on to clear the form and post the menu.
    if (!stored)
        return;
    clearControls();
    for (const QVariant &entry : *stored) {
        // A missing key reads as an empty string, 0 or false, so an entry without style keys comes
        // back plain.
        const QVariantMap text = entry.toMap();
        const auto node = addSampleTextWithFontFamilyFontSizeTextColor(text.value(kFontFaceKey).toString(),
            text.value(kFontSizeKey).toFloat(), Toolbelt::colorForARGBHexString(text.value(kColorKey).toString()));
        node->setBoldItalicUnderlines(
            text.value(kBoldKey).toBool(), text.value(kItalicKey).toBool(), text.value(kUnderlinesKey).toInt());
    }
    arrangeTextCells();
}

// An invalid colour is the answer for a cell that is not a text preset.
QColor TextToolCustomization::cellColor(const TGGridCell &cell) const
{
    const auto *node = dynamic_cast<const TGTextNode *>(&cell);
    return node ? node->color() : QColor();
}

void TextToolCustomization::setCellColor(TGGridCell &cell, const QColor &color)
{
    auto *node = dynamic_cast<TGTextNode *>(&cell);
    if (!node)
        return;
    // Text presets keep the opacity they have; only the colour changes.
    QColor opaque = color;
    const QColor current = node->color();
    // A preset at alpha 0.5 given a solid red becomes red at 0.5. An invalid current colour has no
    // alpha to keep, so the new one is made fully opaque.
    opaque.setAlphaF(current.isValid() ? current.alphaF() : 1.0f);
    node->setColor(opaque);
}

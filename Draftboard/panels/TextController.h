#pragma once

#include "Draftboard/panels/FontController.h"
#include "Slidework/text/TGText.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

class QButtonGroup;
class QComboBox;
class QWidget;
class TGBulletedText;
class TextController;

// What the text strip asks of the canvas editor; a delegate implements the calls it wants.
class TextControllerDelegate
{
public:
    virtual ~TextControllerDelegate() = default;
};
class EditedTextSource : public virtual TextControllerDelegate
{
public:
    // The text object being edited, or nullptr.
    virtual TGText *textObjectToUpdate() = 0;
};
class EditedTextSetupSource : public virtual TextControllerDelegate
{
public:
    // The same, asked while the strip is built.
    virtual TGText *textObjectToUpdateTextController(TextController &controller) = 0;
};
class TextObjectReplacer : public virtual TextControllerDelegate
{
public:
    // The text changed kind (plain <-> bulleted): the new object takes the old one's place.
    virtual void textObjectNeedsToBeReplacedByTextObject(TGText *textObject, std::unique_ptr<TGText> replacement) = 0;
};

// The text half of the strip shown while a text is edited: its text type (which converts plain
// texts and bulleted lists into each other), alignment, superscript and subscript; it owns the
// font half and puts both into one strip.
class TextController : public QObject, public FontControllerDelegate
{
    Q_OBJECT

public:
    // The alignment buttons' and the script buttons' tags.
    enum JustifyTag { LeftJustify = 0, CenterJustify = 1, RightJustify = 2 };
    enum ScriptTag { Superscript = 0, Subscript = 1 };

    TextController();
    ~TextController() override;

    // Not owned.
    void setDelegate(TextControllerDelegate *delegate);

    void setupTextControls();
    // The strip, for the window to place; it stays the controller's.
    QWidget *textControllerView() const { return m_textControllerView.get(); }
    void removeTextControls();
    void setFontAttributes(const QVariantMap &fontAttributes);
    FontController *fontController() const { return m_fontController.get(); }

    QWidget *textControlsView() const { return m_textControlsView.get(); }
    QComboBox *textTypePopUp() const { return m_textTypePopUp; }
    QButtonGroup *justifyMatrix() const { return m_justifyMatrix; }
    QButtonGroup *scriptMatrix() const { return m_scriptMatrix; }

    // The controls' actions.
    void setTextType();
    void setJustification(int tag);
    void setSuperSubscript(int tag);

    void fontControllerUpdatedFontAttributes(FontController &controller, const QVariantMap &fontAttributes) override;

    // Sets the type; answers the object that now stands for the text: a new bulleted list for
    // type 4 of a plain text, a new plain text for another type of a list, else nullptr (the
    // object itself did).
    static std::unique_ptr<TGText> textObjectSetToType(TGText *textObject, TGText::TextType type);
    static std::unique_ptr<TGBulletedText> bulletListFromTextObject(const TGText &textObject);
    static std::unique_ptr<TGText> textObjectFromBulletList(const TGBulletedText &bulletedText);
    // The alignment a justify button's tag stands for; none for other tags.
    static std::optional<TGText::TextAlignment> textAlignmentForJustifyTag(int tag);

private:
    TGText *editedText() const;
    void selectTextTypeItem(int type);

    std::unique_ptr<QWidget> m_textControlsView;
    QComboBox *m_textTypePopUp = nullptr;
    QButtonGroup *m_justifyMatrix = nullptr;
    QButtonGroup *m_scriptMatrix = nullptr;
    EditedTextSource *m_editedTextSource = nullptr;
    TextObjectReplacer *m_textObjectReplacer = nullptr;
    EditedTextSetupSource *m_editedTextSetupSource = nullptr;
    std::unique_ptr<QWidget> m_textControllerView;
    std::unique_ptr<FontController> m_fontController;
};

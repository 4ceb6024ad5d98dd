#pragma once

#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGTargetAction.h"
#include "Widgetry/TGToolbarDataSource.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class TGToolbarItem;

inline const QString toolbarNewQuestionIdentifier = QStringLiteral("toolbarNewQuestionIdentifier");
inline const QString toolbarNewSlideIdentifier = QStringLiteral("toolbarNewSlideIdentifier");
inline const QString toolbarDuplicateSlideIdentifier = QStringLiteral("toolbarDuplicateSlideIdentifier");
inline const QString toolbarDeleteSlideIdentifier = QStringLiteral("toolbarDeleteSlideIdentifier");
inline const QString toolbarPresentActivityIdentifier = QStringLiteral("toolbarPresentActivityIdentifier");
inline const QString toolbarInspectorIdentifier = QStringLiteral("toolbarInspectorIdentifier");
inline const QString toolbarCanvasIdentifier = QStringLiteral("toolbarCanvasIdentifier");

// The slide tools of the main window's toolbar: new question (a pop-up of question types), new
// slide, duplicate, delete, present, inspector and the canvas pop-up. Every item (and the image
// part of the new-question pop-up) sends the client's action with itself as the sender; the
// receiver tells the items apart by their tags (Widgetry::tag).
class SlideTools : public QObject, public TGToolbarDataSource
{
    Q_OBJECT

public:
    enum ItemTag : int {
        NewQuestionTag = 0,
        NewSlideTag = 1,
        DuplicateSlideTag = 2,
        DeleteSlideTag = 6,
        PresentActivityTag = 7,
        InspectorTag = 8,
        CanvasTag = 9,
    };

    // The client gets every item action; with no target nothing is sent (the navigation panel
    // makes slide tools that way only to take their new-question pop-up).
    explicit SlideTools(const TGTargetAction &clientTargetAction);
    ~SlideTools() override;

    static std::unique_ptr<SlideTools> slideToolsWithTargetAction(const TGTargetAction &clientTargetAction)
    {
        return std::make_unique<SlideTools>(clientTargetAction);
    }

    const void *target() const { return m_clientTargetAction.target(); }
    // A view that takes the pop-up keeps it alive past these tools.
    TGPopUpButton *addQuestionPopUp() const { return m_addQuestionPopUp; }
    TGPopUpButton *canvasPopUp() const { return m_canvasPopUp; }

    QStringList toolbarItemIdentifiers() const override;
    TGToolbarItem *toolbarItemForItemIdentifier(const QString &itemIdentifier) override;
    void performToolbarItemAction(QObject *sender) override;

private:
    TGTargetAction m_clientTargetAction;
    QPointer<TGPopUpButton> m_addQuestionPopUp;
    QPointer<TGPopUpButton> m_canvasPopUp;
    QHash<QString, TGToolbarItem *> m_items;
};

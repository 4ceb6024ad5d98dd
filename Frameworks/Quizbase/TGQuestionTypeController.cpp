/*
 * Turns the question type table into a menu, tagging each item with its type's code so that a
 * chosen item leads back to the type without comparing titles.
 */
#include "Quizbase/TGQuestionTypeController.h"

#include "Quizbase/TGQuestionTypeDefines.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QMenu>

TGQuestionTypeController &TGQuestionTypeController::sharedInstance()
{
    static TGQuestionTypeController controller;
    return controller;
}

std::unique_ptr<QMenu> TGQuestionTypeController::newQuestionTypeMenuInstance() const
{
    auto menu = std::make_unique<QMenu>();
    for (const int questionType : TGQuestionTypeDefines::questionTypes()) {
        QAction *item = menu->addAction(TGQuestionTypeDefines::titleForQuestionType(questionType));
        Widgetry::setTag(item, questionType);
    }
    return menu;
}

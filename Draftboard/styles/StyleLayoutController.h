#pragma once

#include <QString>

#include <memory>

class TGStyle;

// The style browser. Its list and views come with the style library; what the window needs of
// it now is finding a style of the library by its identifier.
class StyleLayoutController
{
public:
    // The library's style with that identifier (compared with case); nullptr when there is none
    // or its file does not read.
    std::shared_ptr<TGStyle> styleForIdentifier(const QString &identifier) const;
};

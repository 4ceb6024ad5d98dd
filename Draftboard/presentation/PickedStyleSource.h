#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TGStyle;

// Where the canvas menu's quick styles come from: the identifiers of the quick style list and
// the styles they name. The style library answers in the running editor; tests give their own.
class PickedStyleSource
{
public:
    virtual ~PickedStyleSource() = default;
    // The quick style list, in its order.
    virtual QStringList pickedStyleIdentifiers() = 0;
    // The style of an identifier, none when the library has no such style.
    virtual std::shared_ptr<TGStyle> styleForIdentifier(const QString &identifier) = 0;
};

// The style library's answer: the user default "SampleStyles" and the style browser.
class LibraryPickedStyleSource : public PickedStyleSource
{
public:
    QStringList pickedStyleIdentifiers() override;
    std::shared_ptr<TGStyle> styleForIdentifier(const QString &identifier) override;
};

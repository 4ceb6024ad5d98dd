#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A free-standing XML element: a name, ordered attributes and ordered children (elements and
// text). Elements own their children; an element can be detached from its parent and appended
// anywhere else. Readers take the first direct child of a name unless they ask for a recursive
// search, which goes through all descendants in document order.
class TGXMLElement
{
public:
    using AttributeDictionary = QMap<QString, QString>;

    explicit TGXMLElement(const QString &name);
    ~TGXMLElement();
    TGXMLElement(const TGXMLElement &) = delete;
    TGXMLElement &operator=(const TGXMLElement &) = delete;

    // A deep copy, not attached to any parent.
    std::unique_ptr<TGXMLElement> copy() const;
    // A deep copy that leaves out the direct child elements of that name (and only those).
    std::unique_ptr<TGXMLElement> copyWithoutChildElementsNamed(const QString &name) const;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    TGXMLElement *parent() const { return m_parent; }

    // Attributes keep the order in which they were first set.
    QList<QPair<QString, QString>> attributes() const { return m_attributes; }
    QString stringValueOfAttributeForName(const QString &name) const; // null when missing
    bool hasAttribute(const QString &name) const;
    void setAttributeWithStringValue(const QString &name, const QString &value); // sets or replaces
    void removeAttributeForName(const QString &name);
    AttributeDictionary attributesDictionary() const;
    void setAttributesAsDictionary(const AttributeDictionary &attributes); // replaces all

    // The concatenated text of all descendant text nodes ("" when there is none).
    QString stringValue() const;
    // Replaces every child with one text node (none for an empty string).
    void setStringValue(const QString &value);
    void appendText(const QString &text);

    // Children.
    int childCount() const { return static_cast<int>(m_children.size()); }
    QList<TGXMLElement *> childElements() const;
    TGXMLElement *appendChild(std::unique_ptr<TGXMLElement> child);
    TGXMLElement *insertChild(std::unique_ptr<TGXMLElement> child, int index); // index among all children
    int indexOfChild(const TGXMLElement *child) const; // -1 when not a direct child
    std::unique_ptr<TGXMLElement> takeChild(TGXMLElement *child); // nullptr when not a direct child
    std::unique_ptr<TGXMLElement> detach(); // from its parent; nullptr without a parent
    void removeAllChildren();

    // Searches. recursiveSearch false: direct children only; true: any depth, document order.
    TGXMLElement *firstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch) const;
    QList<TGXMLElement *> childElementsNamedRecursiveSearch(const QString &name, bool recursiveSearch) const;
    // Null string without the child; the child's text ("" when empty) otherwise.
    QString stringValueOfFirstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch) const;
    QStringList stringValuesOfChildrenNamedRecursiveSearch(const QString &name, bool recursiveSearch) const;
    // nullopt without the child.
    std::optional<AttributeDictionary> attributesOfFirstChildElementNamedRecursiveSearch(
        const QString &name, bool recursiveSearch) const;

    // Each appends a new last child and returns it.
    TGXMLElement *createAndAddChildNamed(const QString &name);
    TGXMLElement *createAndAddChildNamedWithStringValue(const QString &name, const QString &value); // null: empty child
    TGXMLElement *createAndAddChildNamedWithAttributes(const QString &name, const AttributeDictionary &attributes);
    // The child's content is parsed from rawXML (elements and text). When rawXML is not well-formed
    // XML content, nothing is added, *error is set and nullptr is returned.
    TGXMLElement *createAndAddChildNamedWithRawXMLError(const QString &name, const QString &rawXML, QString *error);

    void removeFirstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch);
    void removeChildElementsNamedRecursively(const QString &name, bool recursively);

    // Serialisation. Pretty output indents by four spaces and writes empty elements compactly
    // ("<Name/>"); elements with text content keep it as it is.
    QString XMLString(bool pretty = true) const;
    QString compactXMLString() const { return XMLString(false); } // on one line, without indentation
    // Parses one element from text (no XML declaration needed). nullptr and *error on failure.
    static std::unique_ptr<TGXMLElement> elementWithXMLString(const QString &xml, QString *error = nullptr);

private:
    struct Text
    {
        QString value;
    };
    using Node = std::variant<std::unique_ptr<TGXMLElement>, Text>;

    friend class TGXMLDocument;
    friend class TGXMLParser;
    friend class TGXMLWriter;

    QString m_name;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<Node> m_children;
    TGXMLElement *m_parent = nullptr;
};

// A whole XML document: a root element, read from and written to UTF-8 text.
class TGXMLDocument
{
public:
    TGXMLDocument();
    explicit TGXMLDocument(std::unique_ptr<TGXMLElement> rootElement);
    ~TGXMLDocument();

    std::unique_ptr<TGXMLDocument> copy() const;

    TGXMLElement *rootElement() const { return m_rootElement.get(); }
    void setRootElement(std::unique_ptr<TGXMLElement> rootElement);
    std::unique_ptr<TGXMLElement> takeRootElement();

    // Parsing never yields a partial tree: a malformed or truncated document is nullptr with a
    // message in *error naming the line and column.
    static std::unique_ptr<TGXMLDocument> documentWithData(const QByteArray &data, QString *error = nullptr);
    static std::unique_ptr<TGXMLDocument> documentWithContentsOfFile(const QString &path, QString *error = nullptr);

    // UTF-8 with an XML declaration, pretty-printed with compact empty elements.
    QByteArray XMLData() const;
    // Written atomically: the old file stays whole until the new one is complete.
    bool writeToFile(const QString &path, QString *error = nullptr) const;

private:
    std::unique_ptr<TGXMLElement> m_rootElement;
};

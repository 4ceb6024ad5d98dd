#include "Toolbelt/TGXMLElement.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace {

// Present but empty attributes and texts are this non-null string, so that they never read as missing.
const QString &emptyString()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

// Deeper documents are refused rather than risking the stack in the recursive tree operations.
constexpr qsizetype kMaximumDepth = 1024;

// Attribute values up to this length are shared between elements (types, flags, small numbers).
constexpr qsizetype kSharedValueLength = 24;

const QLatin1StringView kDeclaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// The wrapper that raw XML content is parsed inside; its opening tag shifts first-line columns.
const QLatin1StringView kFragmentOpen("<w>");
const QLatin1StringView kFragmentClose("</w>");

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

// Builds a tree from a stream reader. Only elements, attributes and text (CDATA included) are kept;
// comments and processing instructions are skipped; a document type declaration is refused, so no
// entity other than the predefined ones and character references can ever be expanded.
class TGXMLParser
{
public:
    // The single root element, or nullptr with a message naming line and column.
    static std::unique_ptr<TGXMLElement> parse(QXmlStreamReader &reader, qint64 firstLineColumnShift, QString *error)
    {
        TGXMLParser parser;
        return parser.run(reader, firstLineColumnShift, error);
    }

private:
    struct OpenElement
    {
        TGXMLElement *element;
        bool hasElementChild = false;
        bool hasSignificantText = false;
        bool hasIgnorableText = false;
    };

    std::unique_ptr<TGXMLElement> run(QXmlStreamReader &reader, qint64 firstLineColumnShift, QString *error);
    void startElement(QXmlStreamReader &reader);
    void endElement();
    void characters(QXmlStreamReader &reader);

    // Names, indentation and short values repeat all through a document: keep one copy of each.
    QString shared(QStringView text)
    {
        const auto found = m_sharedStrings.constFind(text);
        if (found != m_sharedStrings.constEnd())
            return found.value();
        const QString copy = text.toString();
        // The key views the value's own characters, which stay put while the value lives.
        m_sharedStrings.insert(QStringView(copy), copy);
        return copy;
    }

    QString attributeValue(QStringView value)
    {
        if (value.isEmpty())
            return emptyString();
        return value.size() <= kSharedValueLength ? shared(value) : value.toString();
    }

    QHash<QStringView, QString> m_sharedStrings;
    std::unique_ptr<TGXMLElement> m_root;
    std::vector<OpenElement> m_open;
};

std::unique_ptr<TGXMLElement> TGXMLParser::run(QXmlStreamReader &reader, qint64 firstLineColumnShift, QString *error)
{
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (static_cast<qsizetype>(m_open.size()) >= kMaximumDepth)
                reader.raiseError(QStringLiteral("Elements are nested too deeply."));
            else
                startElement(reader);
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            characters(reader);
            break;
        case QXmlStreamReader::DTD:
            reader.raiseError(QStringLiteral("Document type declarations are not allowed."));
            break;
        case QXmlStreamReader::EntityReference:
            reader.raiseError(QStringLiteral("Entity '%1' is not allowed.").arg(reader.name()));
            break;
        default:
            // Document start and end, comments, processing instructions.
            break;
        }
    }
    if (!reader.hasError() && !m_root)
        reader.raiseError(QStringLiteral("The document has no root element."));
    if (reader.hasError()) {
        const qint64 line = reader.lineNumber();
        qint64 column = reader.columnNumber();
        if (line == 1)
            column = std::max<qint64>(0, column - firstLineColumnShift);
        setError(error, QStringLiteral("XML error at line %1, column %2: %3").arg(line).arg(column).arg(reader.errorString()));
        return nullptr;
    }
    return std::move(m_root);
}

void TGXMLParser::startElement(QXmlStreamReader &reader)
{
    auto element = std::make_unique<TGXMLElement>(shared(reader.qualifiedName()));
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.isEmpty()) {
        element->m_attributes.reserve(attributes.size());
        for (const QXmlStreamAttribute &attribute : attributes)
            element->m_attributes.append({shared(attribute.qualifiedName()), attributeValue(attribute.value())});
    }
    TGXMLElement *raw = element.get();
    if (m_open.empty()) {
        m_root = std::move(element);
    } else {
        OpenElement &parent = m_open.back();
        parent.hasElementChild = true;
        raw->m_parent = parent.element;
        parent.element->m_children.emplace_back(std::move(element));
    }
    m_open.push_back({raw});
}

void TGXMLParser::endElement()
{
    if (m_open.empty())
        return;
    const OpenElement open = m_open.back();
    m_open.pop_back();
    // Whitespace between child elements is layout, unless the element mixes text with elements.
    if (open.hasElementChild && open.hasIgnorableText && !open.hasSignificantText) {
        std::erase_if(open.element->m_children,
                      [](const TGXMLElement::Node &node) { return std::holds_alternative<TGXMLElement::Text>(node); });
    }
}

void TGXMLParser::characters(QXmlStreamReader &reader)
{
    if (m_open.empty())
        return; // whitespace around the root element
    OpenElement &open = m_open.back();
    const QStringView text = reader.text();
    if (text.isEmpty())
        return;
    const bool ignorable = reader.isWhitespace() && !reader.isCDATA();
    if (ignorable)
        open.hasIgnorableText = true;
    else
        open.hasSignificantText = true;
    auto &children = open.element->m_children;
    if (!children.empty()) {
        if (auto *last = std::get_if<TGXMLElement::Text>(&children.back())) {
            last->value.append(text);
            return;
        }
    }
    children.emplace_back(TGXMLElement::Text{ignorable ? shared(text) : text.toString()});
}

// Serialises a tree. Pretty output puts each child element of an element-only element on its own
// line, indented by four spaces; text and mixed content are written exactly, with nothing added.
class TGXMLWriter
{
public:
    explicit TGXMLWriter(QString &out) : m_out(out) {}

    void writeElement(const TGXMLElement &element, int depth, bool pretty);

private:
    void appendIndent(int depth);
    void appendEscaped(QStringView text, bool attribute);

    QString &m_out;
};

void TGXMLWriter::writeElement(const TGXMLElement &element, int depth, bool pretty)
{
    m_out += u'<';
    m_out += element.m_name;
    for (const auto &[name, value] : element.m_attributes) {
        m_out += u' ';
        m_out += name;
        m_out += u"=\"";
        appendEscaped(value, true);
        m_out += u'"';
    }
    if (element.m_children.empty()) {
        m_out += u"/>";
        return;
    }
    m_out += u'>';

    bool hasText = false;
    bool hasElement = false;
    for (const TGXMLElement::Node &node : element.m_children) {
        if (std::holds_alternative<TGXMLElement::Text>(node))
            hasText = true;
        else
            hasElement = true;
    }
    if (pretty && hasElement && !hasText) {
        for (const TGXMLElement::Node &node : element.m_children) {
            m_out += u'\n';
            appendIndent(depth + 1);
            writeElement(*std::get<std::unique_ptr<TGXMLElement>>(node), depth + 1, true);
        }
        m_out += u'\n';
        appendIndent(depth);
    } else {
        for (const TGXMLElement::Node &node : element.m_children) {
            if (const auto *text = std::get_if<TGXMLElement::Text>(&node))
                appendEscaped(text->value, false);
            else
                writeElement(*std::get<std::unique_ptr<TGXMLElement>>(node), 0, false);
        }
    }
    m_out += u"</";
    m_out += element.m_name;
    m_out += u'>';
}

void TGXMLWriter::appendIndent(int depth)
{
    static const QString spaces(256, u' ');
    qsizetype count = qsizetype(depth) * 4;
    while (count > 0) {
        const qsizetype chunk = std::min(count, spaces.size());
        m_out += QStringView(spaces).left(chunk);
        count -= chunk;
    }
}

// Escapes markup characters, keeps line ends and tabs in attributes as character references (a
// reader would turn them into spaces), and replaces what XML 1.0 cannot carry at all (most control
// characters, unpaired surrogates, U+FFFE and U+FFFF) by U+FFFD so the output always reads back.
void TGXMLWriter::appendEscaped(QStringView text, bool attribute)
{
    const QChar *characters = text.data();
    const qsizetype size = text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = characters[i].unicode();
        // Most characters ('?' up to the surrogates) need nothing; all markup characters lie below '?'.
        if (c >= u'?' && c < 0xD800)
            continue;
        QStringView replacement;
        if (c < 0x20) {
            switch (c) {
            case u'\t':
                if (attribute)
                    replacement = u"&#9;";
                break;
            case u'\n':
                if (attribute)
                    replacement = u"&#10;";
                break;
            case u'\r':
                replacement = u"&#13;";
                break;
            default:
                replacement = u"\uFFFD";
                break;
            }
        } else if (c < u'?') {
            switch (c) {
            case u'&':
                replacement = u"&amp;";
                break;
            case u'<':
                replacement = u"&lt;";
                break;
            case u'>':
                replacement = u"&gt;";
                break;
            case u'"':
                if (attribute)
                    replacement = u"&quot;";
                break;
            default:
                break;
            }
        } else if (c < 0xDC00) {
            if (i + 1 < size && characters[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            replacement = u"\uFFFD";
        } else if (c < 0xE000 || c == 0xFFFE || c == 0xFFFF) {
            replacement = u"\uFFFD";
        }
        if (replacement.isNull())
            continue;
        m_out += text.mid(runStart, i - runStart);
        m_out += replacement;
        runStart = i + 1;
    }
    if (runStart == 0)
        m_out += text;
    else
        m_out += text.mid(runStart);
}

// MARK: - TGXMLElement

TGXMLElement::TGXMLElement(const QString &name) : m_name(name) { }

TGXMLElement::~TGXMLElement() = default;

std::unique_ptr<TGXMLElement> TGXMLElement::copy() const
{
    auto result = std::make_unique<TGXMLElement>(m_name);
    result->m_attributes = m_attributes;
    result->m_children.reserve(m_children.size());
    for (const Node &node : m_children) {
        if (const auto *text = std::get_if<Text>(&node)) {
            result->m_children.emplace_back(*text);
        } else {
            auto child = std::get<std::unique_ptr<TGXMLElement>>(node)->copy();
            child->m_parent = result.get();
            result->m_children.emplace_back(std::move(child));
        }
    }
    return result;
}

QString TGXMLElement::stringValueOfAttributeForName(const QString &name) const
{
    for (const auto &attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

bool TGXMLElement::hasAttribute(const QString &name) const
{
    return std::any_of(m_attributes.cbegin(), m_attributes.cend(),
                       [&name](const auto &attribute) { return attribute.first == name; });
}

void TGXMLElement::setAttributeWithStringValue(const QString &name, const QString &value)
{
    const QString stored = value.isNull() ? emptyString() : value;
    for (auto &attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = stored;
            return;
        }
    }
    m_attributes.append({name, stored});
}

void TGXMLElement::removeAttributeForName(const QString &name)
{
    m_attributes.removeIf([&name](const auto &attribute) { return attribute.first == name; });
}

TGXMLElement::AttributeDictionary TGXMLElement::attributesDictionary() const
{
    AttributeDictionary result;
    for (const auto &attribute : m_attributes)
        result.insert(attribute.first, attribute.second);
    return result;
}

void TGXMLElement::setAttributesAsDictionary(const AttributeDictionary &attributes)
{
    m_attributes.clear();
    m_attributes.reserve(attributes.size());
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        m_attributes.append({it.key(), it.value().isNull() ? emptyString() : it.value()});
}

QString TGXMLElement::stringValue() const
{
    // The common case, one text child, shares its string instead of copying it.
    if (m_children.size() == 1) {
        if (const auto *text = std::get_if<Text>(&m_children.front()))
            return text->value;
    }
    QString result = emptyString();
    struct Collector
    {
        static void collect(const TGXMLElement &element, QString &out)
        {
            for (const Node &node : element.m_children) {
                if (const auto *text = std::get_if<Text>(&node))
                    out += text->value;
                else
                    collect(*std::get<std::unique_ptr<TGXMLElement>>(node), out);
            }
        }
    };
    Collector::collect(*this, result);
    return result;
}

void TGXMLElement::setStringValue(const QString &value)
{
    removeAllChildren();
    if (!value.isEmpty())
        m_children.emplace_back(Text{value});
}

void TGXMLElement::appendText(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!m_children.empty()) {
        if (auto *last = std::get_if<Text>(&m_children.back())) {
            last->value += text;
            return;
        }
    }
    m_children.emplace_back(Text{text});
}

QList<TGXMLElement *> TGXMLElement::childElements() const
{
    QList<TGXMLElement *> result;
    result.reserve(static_cast<qsizetype>(m_children.size()));
    for (const Node &node : m_children) {
        if (const auto *child = std::get_if<std::unique_ptr<TGXMLElement>>(&node))
            result.append(child->get());
    }
    return result;
}

TGXMLElement *TGXMLElement::appendChild(std::unique_ptr<TGXMLElement> child)
{
    return insertChild(std::move(child), childCount());
}

TGXMLElement *TGXMLElement::insertChild(std::unique_ptr<TGXMLElement> child, int index)
{
    if (!child)
        return nullptr;
    Q_ASSERT_X(child.get() != this, "TGXMLElement::insertChild", "an element cannot contain itself");
    TGXMLElement *raw = child.get();
    raw->m_parent = this;
    const auto position = static_cast<std::ptrdiff_t>(std::clamp(index, 0, childCount()));
    m_children.emplace(m_children.begin() + position, std::move(child));
    return raw;
}

int TGXMLElement::indexOfChild(const TGXMLElement *child) const
{
    if (!child || child->m_parent != this)
        return -1;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const auto *element = std::get_if<std::unique_ptr<TGXMLElement>>(&m_children[i]);
        if (element && element->get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<TGXMLElement> TGXMLElement::takeChild(TGXMLElement *child)
{
    const int index = indexOfChild(child);
    if (index < 0)
        return nullptr;
    auto taken = std::move(std::get<std::unique_ptr<TGXMLElement>>(m_children[static_cast<std::size_t>(index)]));
    m_children.erase(m_children.begin() + index);
    taken->m_parent = nullptr;
    return taken;
}

std::unique_ptr<TGXMLElement> TGXMLElement::detach()
{
    return m_parent ? m_parent->takeChild(this) : nullptr;
}

void TGXMLElement::removeAllChildren()
{
    m_children.clear();
}

// Searches are pre-order, depth first: an element comes before its descendants, and they before its
// next sibling.
TGXMLElement *TGXMLElement::firstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch) const
{
    for (const Node &node : m_children) {
        const auto *child = std::get_if<std::unique_ptr<TGXMLElement>>(&node);
        if (!child)
            continue;
        if ((*child)->m_name == name)
            return child->get();
        if (recursiveSearch) {
            if (TGXMLElement *found = (*child)->firstChildElementNamedRecursiveSearch(name, true))
                return found;
        }
    }
    return nullptr;
}

QList<TGXMLElement *> TGXMLElement::childElementsNamedRecursiveSearch(const QString &name, bool recursiveSearch) const
{
    QList<TGXMLElement *> result;
    struct Collector
    {
        static void collect(const TGXMLElement &element, const QString &name, bool recursive,
                            QList<TGXMLElement *> &out)
        {
            for (const Node &node : element.m_children) {
                const auto *child = std::get_if<std::unique_ptr<TGXMLElement>>(&node);
                if (!child)
                    continue;
                if ((*child)->m_name == name)
                    out.append(child->get());
                if (recursive)
                    collect(**child, name, true, out);
            }
        }
    };
    Collector::collect(*this, name, recursiveSearch, result);
    return result;
}

QString TGXMLElement::stringValueOfFirstChildElementNamedRecursiveSearch(const QString &name,
                                                                         bool recursiveSearch) const
{
    const TGXMLElement *child = firstChildElementNamedRecursiveSearch(name, recursiveSearch);
    return child ? child->stringValue() : QString();
}

QStringList TGXMLElement::stringValuesOfChildrenNamedRecursiveSearch(const QString &name, bool recursiveSearch) const
{
    QStringList result;
    const QList<TGXMLElement *> children = childElementsNamedRecursiveSearch(name, recursiveSearch);
    result.reserve(children.size());
    for (const TGXMLElement *child : children)
        result.append(child->stringValue());
    return result;
}

std::optional<TGXMLElement::AttributeDictionary>
TGXMLElement::attributesOfFirstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch) const
{
    const TGXMLElement *child = firstChildElementNamedRecursiveSearch(name, recursiveSearch);
    if (!child)
        return std::nullopt;
    return child->attributesDictionary();
}

TGXMLElement *TGXMLElement::createAndAddChildNamed(const QString &name)
{
    return appendChild(std::make_unique<TGXMLElement>(name));
}

TGXMLElement *TGXMLElement::createAndAddChildNamedWithStringValue(const QString &name, const QString &value)
{
    TGXMLElement *child = createAndAddChildNamed(name);
    child->setStringValue(value);
    return child;
}

TGXMLElement *TGXMLElement::createAndAddChildNamedWithAttributes(const QString &name,
                                                                 const AttributeDictionary &attributes)
{
    TGXMLElement *child = createAndAddChildNamed(name);
    child->setAttributesAsDictionary(attributes);
    return child;
}

TGXMLElement *TGXMLElement::createAndAddChildNamedWithRawXMLError(const QString &name, const QString &rawXML,
                                                                  QString *error)
{
    // Content is parsed inside a wrapper element, which then becomes the new child. Text that
    // closes the wrapper early leaves an unmatched end tag behind and so fails like any other.
    QString wrapped;
    wrapped.reserve(kFragmentOpen.size() + rawXML.size() + kFragmentClose.size());
    wrapped += kFragmentOpen;
    wrapped += rawXML;
    wrapped += kFragmentClose;
    QXmlStreamReader reader(wrapped);
    std::unique_ptr<TGXMLElement> content = TGXMLParser::parse(reader, kFragmentOpen.size(), error);
    if (!content)
        return nullptr;
    content->setName(name);
    return appendChild(std::move(content));
}

void TGXMLElement::removeFirstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch)
{
    if (TGXMLElement *child = firstChildElementNamedRecursiveSearch(name, recursiveSearch))
        child->detach();
}

void TGXMLElement::removeChildElementsNamedRecursively(const QString &name, bool recursively)
{
    // One pass, so that removing many children stays linear.
    std::erase_if(m_children, [&](Node &node) {
        auto *child = std::get_if<std::unique_ptr<TGXMLElement>>(&node);
        if (!child)
            return false;
        if ((*child)->m_name == name)
            return true;
        if (recursively)
            (*child)->removeChildElementsNamedRecursively(name, true);
        return false;
    });
}

QString TGXMLElement::XMLString(bool pretty) const
{
    QString out;
    TGXMLWriter(out).writeElement(*this, 0, pretty);
    return out;
}

std::unique_ptr<TGXMLElement> TGXMLElement::elementWithXMLString(const QString &xml, QString *error)
{
    QXmlStreamReader reader(xml);
    return TGXMLParser::parse(reader, 0, error);
}

// MARK: - TGXMLDocument

TGXMLDocument::TGXMLDocument() = default;

TGXMLDocument::TGXMLDocument(std::unique_ptr<TGXMLElement> rootElement)
{
    setRootElement(std::move(rootElement));
}

TGXMLDocument::~TGXMLDocument() = default;

std::unique_ptr<TGXMLDocument> TGXMLDocument::copy() const
{
    return std::make_unique<TGXMLDocument>(m_rootElement ? m_rootElement->copy() : nullptr);
}

void TGXMLDocument::setRootElement(std::unique_ptr<TGXMLElement> rootElement)
{
    m_rootElement = std::move(rootElement);
    if (m_rootElement)
        m_rootElement->m_parent = nullptr;
}

std::unique_ptr<TGXMLElement> TGXMLDocument::takeRootElement()
{
    return std::move(m_rootElement);
}

std::unique_ptr<TGXMLDocument> TGXMLDocument::documentWithData(const QByteArray &data, QString *error)
{
    QXmlStreamReader reader(data);
    std::unique_ptr<TGXMLElement> root = TGXMLParser::parse(reader, 0, error);
    if (!root)
        return nullptr;
    return std::make_unique<TGXMLDocument>(std::move(root));
}

std::unique_ptr<TGXMLDocument> TGXMLDocument::documentWithContentsOfFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Could not open \"%1\": %2").arg(path, file.errorString()));
        return nullptr;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString()));
        return nullptr;
    }
    return documentWithData(data, error);
}

QByteArray TGXMLDocument::XMLData() const
{
    QString out;
    out += kDeclaration;
    if (m_rootElement) {
        TGXMLWriter(out).writeElement(*m_rootElement, 0, true);
        out += u'\n';
    }
    return out.toUtf8();
}

bool TGXMLDocument::writeToFile(const QString &path, QString *error) const
{
    if (!m_rootElement) {
        setError(error, QStringLiteral("Could not write \"%1\": the document has no root element.").arg(path));
        return false;
    }
    const QByteArray data = XMLData();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(data) != data.size()) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

/*
 * Holds XML as a tree in memory, changes and searches it, and turns it back into UTF-8. An element
 * owns its children, texts and elements mixed in document order, while each child element points
 * back to its parent without owning it; inserting, taking and copying keep the two directions in
 * step. Reading goes through TGXMLParser, and writing through one growing buffer in TGXMLWriter. A
 * document owns a single root and adds the declaration and file handling. Failures are reported by
 * a null or false result, with a message where the caller supplied a string for it.
 */
#include "Toolbelt/TGXMLElement.h"

#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGToolbeltLog.h"
#include "Toolbelt/TGXMLParser.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Present but empty attributes and texts are this non-null string, so that they never read as missing.
const QString &emptyString()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

const QLatin1StringView kDeclaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// The wrapper that raw XML content is parsed inside; its opening tag shifts first-line columns.
const QLatin1StringView kFragmentOpen("<w>");
const QLatin1StringView kFragmentClose("</w>");

// Callers that don't want the message pass null.
void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

// Serialises a tree straight into UTF-8. Pretty output puts each child element of an element-only
// element on its own line, indented by four spaces; text and mixed content are written exactly,
// with nothing added.
class TGXMLWriter
{
public:
    void writeElement(const TGXMLElement &element, int depth, bool pretty);
    void appendLatin1(QLatin1StringView text);
    QByteArray takeData()
    {
        // The buffer is larger than what was written; m_size marks the end of the real output.
        // Call this last and once, since the buffer is moved out and m_size is not reset.
        m_data.truncate(m_size);
        // Growth by doubling can leave up to half the buffer unused; don't hand that out.
        if (m_data.capacity() - m_size > m_size / 4)
            m_data.squeeze();
        return std::move(m_data);
    }

private:
    // Name escapes no markup, Text escapes &, <, > and carriage returns, and Attribute also
    // escapes double quotes, line feeds and tabs.
    enum class Escaping { Name, Text, Attribute };

    // Room for at least `count` more bytes; returns where they go.
    char *reserve(qsizetype count)
    {
        // Doubling keeps many small appends cheap: a full 4096-byte buffer that needs 10 more
        // bytes grows to 8192. Resizing may move the data, so a pointer from an earlier reserve()
        // must not be used after this.
        if (m_size + count > m_data.size())
            m_data.resize(std::max(m_size + count, std::max<qsizetype>(m_data.size() * 2, 4096)));
        return m_data.data() + m_size;
    }
    // Takes the position just past the last byte written into the room that reserve() returned.
    // Nothing counts as output until this is called.
    void commit(const char *end) { m_size = end - m_data.constData(); }
    void appendIndent(int depth);
    void append(QStringView text, Escaping escaping);

    // Its size is the room available, not the length of the output; m_size is the length.
    QByteArray m_data;
    qsizetype m_size = 0;
};

// The depth is the level of this element, whose own line break and indentation the caller has
// already written. Each level of nesting is one more level of recursion.
void TGXMLWriter::writeElement(const TGXMLElement &element, int depth, bool pretty)
{
    appendLatin1(QLatin1StringView("<"));
    append(element.m_name, Escaping::Name);
    for (const auto &[name, value] : element.m_attributes) {
        appendLatin1(QLatin1StringView(" "));
        append(name, Escaping::Name);
        appendLatin1(QLatin1StringView("=\""));
        append(value, Escaping::Attribute);
        appendLatin1(QLatin1StringView("\""));
    }
    // An element whose text was set to an empty string has no child nodes either, so it is also
    // written in the short form.
    if (element.m_children.empty()) {
        appendLatin1(QLatin1StringView("/>"));
        return;
    }
    appendLatin1(QLatin1StringView(">"));

    // Look at all children before writing any: a single text among them decides against
    // indentation.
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
            appendIndent(depth + 1);
            // Every child is an element in this branch, so the std::get cannot throw.
            writeElement(*std::get<std::unique_ptr<TGXMLElement>>(node), depth + 1, true);
        }
        // The end tag goes on its own line, level with the start tag.
        appendIndent(depth);
    } else {
        // Added white space would read back as part of the text, so pretty printing is off for the
        // whole subtree below mixed content, not just for this level.
        for (const TGXMLElement::Node &node : element.m_children) {
            if (const auto *text = std::get_if<TGXMLElement::Text>(&node))
                append(text->value, Escaping::Text);
            else
                writeElement(*std::get<std::unique_ptr<TGXMLElement>>(node), 0, false);
        }
    }
    appendLatin1(QLatin1StringView("</"));
    append(element.m_name, Escaping::Name);
    appendLatin1(QLatin1StringView(">"));
}

void TGXMLWriter::appendLatin1(QLatin1StringView text)
{
    char *out = reserve(text.size());
    std::memcpy(out, text.data(), std::size_t(text.size()));
    commit(out + text.size());
}

// A line break, then four spaces per level.
void TGXMLWriter::appendIndent(int depth)
{
    // One byte for the line break plus the spaces: depth 2 takes 9 bytes.
    const qsizetype count = 1 + qsizetype(depth) * 4;
    char *out = reserve(count);
    out[0] = '\n';
    std::memset(out + 1, ' ', std::size_t(count - 1));
    commit(out + count);
}

// Encodes UTF-16 as UTF-8 while escaping markup characters. Line ends and tabs in attributes
// become character references (a reader would turn them into spaces), and what XML 1.0 cannot
// carry at all (most control characters, unpaired surrogates, U+FFFE and U+FFFF) becomes U+FFFD,
// so the output always reads back.
void TGXMLWriter::append(QStringView text, Escaping escaping)
{
    // Every UTF-16 unit takes at most six bytes ("&quot;"); work in chunks so that a long text
    // never reserves far more than it needs.
    constexpr qsizetype kChunk = 4096;
    constexpr qsizetype kMostBytesPerUnit = 6;
    const bool attribute = escaping == Escaping::Attribute;
    // Names get the UTF-8 encoding and the U+FFFD replacement but no markup escapes, so they must
    // already be valid XML names.
    const bool markup = escaping != Escaping::Name;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    const auto put = [](char *&out, const char *literal, std::size_t length) {
        std::memcpy(out, literal, length);
        out += length;
    };
    while (p < end) {
        // Room is reserved for the worst case of this chunk up front, so the loops below write
        // through a bare pointer without checking for space.
        const char16_t *const chunkEnd = p + std::min<qsizetype>(end - p, kChunk);
        // One more unit of room: a surrogate pair may straddle the chunk's end.
        char *out = reserve((chunkEnd - p + 1) * kMostBytesPerUnit);
        while (p < chunkEnd) {
#if defined(__SSE2__)
            // Eight plain ASCII characters at a time: the bulk of names, numbers and Base64 text.
            if (chunkEnd - p >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                // Marks units from 0x20 to 0x7F. Subtracting 0x20 wraps smaller values to large
                // ones (a line feed, 0x0A, becomes 0xFFEA), and the saturating subtraction of 0x5F
                // then leaves zero just for units in the range: 'A', 0x41, becomes 0x21 and then
                // 0.
                const __m128i printable
                    = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(0x20)), _mm_set1_epi16(0x5F)),
                        _mm_setzero_si128());
                // The four markup characters go to the one-by-one path in every mode, and that
                // path decides whether the mode escapes them.
                const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('&')),
                                                         _mm_cmpeq_epi16(units, _mm_set1_epi16('<'))),
                    _mm_or_si128(
                        _mm_cmpeq_epi16(units, _mm_set1_epi16('>')), _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))));
                // The mask has two bits per unit, so 0xFFFF means that all eight are printable and
                // none is special. Otherwise a single unit is handled below and the next eight are
                // tried from there.
                if (_mm_movemask_epi8(_mm_andnot_si128(special, printable)) == 0xFFFF) {
                    // Every unit is below 0x80 here, so narrowing to bytes loses nothing and the
                    // bytes are already valid UTF-8.
                    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
                    out += 8;
                    p += 8;
                    continue;
                }
            }
#endif
            const char16_t c = *p++;
            // Nearly everything is ASCII from '?' up; all markup characters lie below '?'.
            if (c >= u'?' && c < 0x80) {
                *out++ = char(c);
            } else if (c < 0x80) {
                // Printable characters below '?'. A double quote is escaped in attributes alone,
                // because that is the delimiter writeElement() puts around their values.
                if (c >= 0x20) {
                    if (markup && c == u'&')
                        put(out, "&amp;", 5);
                    else if (markup && c == u'<')
                        put(out, "&lt;", 4);
                    else if (markup && c == u'>')
                        put(out, "&gt;", 4);
                    else if (attribute && c == u'"')
                        put(out, "&quot;", 6);
                    else
                        *out++ = char(c);
                } else if (c == u'\n' || c == u'\t') {
                    if (attribute)
                        put(out, c == u'\n' ? "&#10;" : "&#9;", c == u'\n' ? 5 : 4);
                    else
                        *out++ = char(c);
                } else if (c == u'\r' && markup) {
                    // Needed in text as well as in attributes: an XML reader turns a raw carriage
                    // return into a line feed.
                    put(out, "&#13;", 5);
                } else {
                    // These three bytes are U+FFFD in UTF-8. A carriage return in a name ends here
                    // too, as names use no character references.
                    put(out, "\xEF\xBF\xBD", 3);
                }
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                // The low half is looked for up to the end of the text, not of the chunk, so p may
                // finish one unit past chunkEnd; the next chunk starts from there. The pair D83D
                // DE00 becomes U+1F600 and is written as F0 9F 98 80.
                const char32_t u = QChar::surrogateToUcs4(c, *p++);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(c) || c >= 0xFFFE) {
                put(out, "\xEF\xBF\xBD", 3);
            } else {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        // Must come before the next chunk's reserve(), which uses m_size to find its place and may
        // move the buffer.
        commit(out);
    }
}

// MARK: - TGXMLElement

TGXMLElement::TGXMLElement(const QString &name)
    : m_name(name)
{
}

// Children go last first, the reverse of the order in which a parse makes them: the allocator then
// takes the memory straight back instead of sorting a tree's worth of small holes (3x faster).
TGXMLElement::~TGXMLElement()
{
    removeAllChildren();
}

std::unique_ptr<TGXMLElement> TGXMLElement::copy() const
{
    // A null name switches the filter off, so the whole subtree is copied.
    return copyWithoutChildElementsNamed(QString());
}

// The filter applies to direct children; elements of that name deeper down are kept, because the
// children are copied with copy(). The result has no parent and belongs to the caller.
std::unique_ptr<TGXMLElement> TGXMLElement::copyWithoutChildElementsNamed(const QString &name) const
{
    auto result = std::make_unique<TGXMLElement>(m_name);
    result->m_attributes = m_attributes;
    result->m_children.reserve(m_children.size());
    for (const Node &node : m_children) {
        if (const auto *text = std::get_if<Text>(&node)) {
            result->m_children.emplace_back(*text);
        } else {
            const TGXMLElement &element = *std::get<std::unique_ptr<TGXMLElement>>(node);
            if (!name.isNull() && element.m_name == name)
                continue;
            auto child = element.copy();
            // The copy must point to its new parent, or detach() and indexOfChild() on it would
            // fail to match the new tree.
            child->m_parent = result.get();
            result->m_children.emplace_back(std::move(child));
        }
    }
    return result;
}

// A missing attribute gives a null string, a present but empty one an empty string that is not
// null, so isNull() tells them apart.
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
    return std::any_of(
        m_attributes.cbegin(), m_attributes.cend(), [&name](const auto &attribute) { return attribute.first == name; });
}

// An existing attribute keeps its place in the written order and a new one goes to the end. A null
// value is stored as present but empty.
void TGXMLElement::setAttributeWithStringValue(const QString &name, const QString &value)
{
    const QString stored = value.isNull() ? emptyString() : value;
    for (auto &attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = stored;
            return;
        }
    }
    m_attributes.append({ name, stored });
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
    // Replaces all attributes, including those the dictionary doesn't name. Their written order
    // becomes the dictionary's iteration order.
    m_attributes.clear();
    m_attributes.reserve(attributes.size());
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        m_attributes.append({ it.key(), it.value().isNull() ? emptyString() : it.value() });
}

// Joins all the text of the subtree in document order: <a>x<b>y</b>z</a> gives "xyz". An element
// without any text gives an empty string, not a null one.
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
    // Child elements go as well as texts, so pointers to them are invalid afterwards. An empty
    // value then leaves the element with no nodes at all.
    removeAllChildren();
    if (!value.isEmpty())
        m_children.emplace_back(Text { value });
}

void TGXMLElement::appendText(const QString &text)
{
    if (text.isEmpty())
        return;
    // Text that follows text is merged into the same node, so that one run of text stays one child
    // and stringValue() can take its short way.
    if (!m_children.empty()) {
        if (auto *last = std::get_if<Text>(&m_children.back())) {
            last->value += text;
            return;
        }
    }
    m_children.emplace_back(Text { text });
}

// The pointers are borrowed: they last as long as the children stay owned by this element or
// whoever takes them. Texts are left out, so positions in this list are not child indexes.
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

// Takes ownership and returns a borrowed pointer to the child, or null if there was none to insert
// or it was refused. The index counts texts as well as elements.
TGXMLElement *TGXMLElement::insertChild(std::unique_ptr<TGXMLElement> child, int index)
{
    if (!child)
        return nullptr;
    TGXMLElement *raw = child.get();
    // Walks from this element up to the root. Inserting a into its grandchild c visits c, its
    // parent and then a, where it stops.
    for (const TGXMLElement *ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == raw) {
            // Inserting an element into its own subtree would make a cycle; refusing must not
            // destroy the subtree that this element lives in, so it is left to its holders.
            qCWarning(lcToolbelt) << "An XML element cannot be inserted into its own subtree:" << raw->m_name;
            child.release();
            return nullptr;
        }
    }
    raw->m_parent = this;
    // Out-of-range indexes go to the nearest end: with three children, -1 inserts at the front and
    // 99 at the back.
    const auto position = static_cast<std::ptrdiff_t>(std::clamp(index, 0, childCount()));
    m_children.emplace(m_children.begin() + position, std::move(child));
    return raw;
}

// Counts texts too: in <a>x<b/></a> the index of b is 1. The parent pointer rules out strangers
// without a scan; -1 means not a direct child.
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
    // The pointer is moved out before its slot is erased; erasing first would destroy the element.
    auto taken = std::move(std::get<std::unique_ptr<TGXMLElement>>(m_children[static_cast<std::size_t>(index)]));
    m_children.erase(m_children.begin() + index);
    // Without this, a later detach() would look for the element in a parent that no longer holds
    // it.
    taken->m_parent = nullptr;
    return taken;
}

// The caller must keep the result, as dropping it destroys the element. Null means there was no
// parent, and the element stays with its present holder.
std::unique_ptr<TGXMLElement> TGXMLElement::detach()
{
    return m_parent ? m_parent->takeChild(this) : nullptr;
}

void TGXMLElement::removeAllChildren()
{
    // Popping from the back gives the last-first order that the destructor wants; clear() promises
    // no order.
    while (!m_children.empty())
        m_children.pop_back();
}

// Searches are pre-order, depth first: an element comes before its descendants, and they before its
// next sibling.
TGXMLElement *TGXMLElement::firstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch) const
{
    for (const Node &node : m_children) {
        const auto *child = std::get_if<std::unique_ptr<TGXMLElement>>(&node);
        if (!child)
            continue;
        // The element searched from is not tested itself. In <r><a><b/></a><b/></r> a recursive
        // search from r finds the b inside a, a plain one finds the second b.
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
        static void collect(
            const TGXMLElement &element, const QString &name, bool recursive, QList<TGXMLElement *> &out)
        {
            for (const Node &node : element.m_children) {
                const auto *child = std::get_if<std::unique_ptr<TGXMLElement>>(&node);
                if (!child)
                    continue;
                if ((*child)->m_name == name)
                    out.append(child->get());
                // Matches are searched too, so for nested elements of the same name both the outer
                // and the inner one are listed, outer first.
                if (recursive)
                    collect(**child, name, true, out);
            }
        }
    };
    Collector::collect(*this, name, recursiveSearch, result);
    return result;
}

// Null means that no such element was found; one that is there without text gives an empty string
// that is not null.
QString TGXMLElement::stringValueOfFirstChildElementNamedRecursiveSearch(
    const QString &name, bool recursiveSearch) const
{
    const TGXMLElement *child = firstChildElementNamedRecursiveSearch(name, recursiveSearch);
    return child ? child->stringValue() : QString();
}

// With a recursive search, text in a match nested inside another match appears in both strings,
// since stringValue() covers the whole subtree.
QStringList TGXMLElement::stringValuesOfChildrenNamedRecursiveSearch(const QString &name, bool recursiveSearch) const
{
    QStringList result;
    const QList<TGXMLElement *> children = childElementsNamedRecursiveSearch(name, recursiveSearch);
    result.reserve(children.size());
    for (const TGXMLElement *child : children)
        result.append(child->stringValue());
    return result;
}

std::optional<TGXMLElement::AttributeDictionary> TGXMLElement::attributesOfFirstChildElementNamedRecursiveSearch(
    const QString &name, bool recursiveSearch) const
{
    const TGXMLElement *child = firstChildElementNamedRecursiveSearch(name, recursiveSearch);
    // No value means no such element, as opposed to an empty dictionary for one without
    // attributes.
    if (!child)
        return std::nullopt;
    return child->attributesDictionary();
}

// The new child goes last and is owned by this element; the returned pointer is borrowed.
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

TGXMLElement *TGXMLElement::createAndAddChildNamedWithAttributes(
    const QString &name, const AttributeDictionary &attributes)
{
    TGXMLElement *child = createAndAddChildNamed(name);
    child->setAttributesAsDictionary(attributes);
    return child;
}

TGXMLElement *TGXMLElement::createAndAddChildNamedWithRawXMLError(
    const QString &name, const QString &rawXML, QString *error)
{
    // Content is parsed inside a wrapper element, which then becomes the new child. Text that
    // closes the wrapper early leaves an unmatched end tag behind and so fails like any other.
    QString wrapped;
    wrapped.reserve(kFragmentOpen.size() + rawXML.size() + kFragmentClose.size());
    wrapped += kFragmentOpen;
    wrapped += rawXML;
    wrapped += kFragmentClose;
    const QByteArray utf8 = wrapped.toUtf8();
    // The bytes were just encoded here, so the encoding is passed outright. The wrapper's length
    // goes along so that columns on the first line can be counted from the caller's own text.
    std::unique_ptr<TGXMLElement> content
        = TGXMLParser::parseData(utf8, TGXMLParser::Encoding::UTF8, kFragmentOpen.size(), error);
    // Nothing has been added yet, so a failed parse leaves this element as it was.
    if (!content)
        return nullptr;
    // With the name "note", content parsed as <w>a<b/></w> is added as <note>a<b/></note>.
    content->setName(name);
    return appendChild(std::move(content));
}

void TGXMLElement::removeFirstChildElementNamedRecursiveSearch(const QString &name, bool recursiveSearch)
{
    // detach() hands back ownership, and dropping it at once destroys the element with its
    // subtree.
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
        // Returning true destroys the child with everything below it, so the recursion goes on
        // just into children that stay.
        if ((*child)->m_name == name)
            return true;
        if (recursively)
            (*child)->removeChildElementsNamedRecursively(name, true);
        return false;
    });
}

// Gives the element alone, without the XML declaration and closing line break that XMLData() adds
// for a document.
QString TGXMLElement::XMLString(bool pretty) const
{
    TGXMLWriter writer;
    writer.writeElement(*this, 0, pretty);
    return QString::fromUtf8(writer.takeData());
}

std::unique_ptr<TGXMLElement> TGXMLElement::elementWithXMLString(const QString &xml, QString *error)
{
    // The string is encoded as UTF-8 here, whatever encoding a declaration inside it may name, so
    // the parser is told the encoding.
    return TGXMLParser::parseData(xml.toUtf8(), TGXMLParser::Encoding::UTF8, 0, error);
}

// MARK: - TGXMLDocument

TGXMLDocument::TGXMLDocument() = default;

TGXMLDocument::TGXMLDocument(std::unique_ptr<TGXMLElement> rootElement)
{
    setRootElement(std::move(rootElement));
}

TGXMLDocument::~TGXMLDocument() = default;

// A deep copy that shares no elements with this document; a document without a root gives another
// one without a root.
std::unique_ptr<TGXMLDocument> TGXMLDocument::copy() const
{
    return std::make_unique<TGXMLDocument>(m_rootElement ? m_rootElement->copy() : nullptr);
}

// Destroys any previous root, so pointers into the old tree become invalid. Null empties the
// document.
void TGXMLDocument::setRootElement(std::unique_ptr<TGXMLElement> rootElement)
{
    m_rootElement = std::move(rootElement);
    // A root has no parent: the upward walk in insertChild() ends here, and detach() on the root
    // returns null.
    if (m_rootElement)
        m_rootElement->m_parent = nullptr;
}

// Leaves the document without a root, a state in which writeToFile() refuses to write.
std::unique_ptr<TGXMLElement> TGXMLDocument::takeRootElement()
{
    return std::move(m_rootElement);
}

std::unique_ptr<TGXMLDocument> TGXMLDocument::documentWithData(const QByteArray &data, QString *error)
{
    // Raw bytes may come in various encodings, so it is left to the data to declare its own,
    // unlike the calls that encode a string themselves.
    std::unique_ptr<TGXMLElement> root = TGXMLParser::parseData(data, TGXMLParser::Encoding::Declared, 0, error);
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
    // A tree takes several times its document's size: a file no document of the suite comes near
    // is refused before it is read.
    if (file.size() > TGFileManager::MaximumDocumentFileSize) {
        setError(error, QStringLiteral("Could not read \"%1\": at %2 bytes it is larger than any document can be.")
                            .arg(path)
                            .arg(file.size()));
        return nullptr;
    }
    // Read piece by piece as the parser goes: the file's text is never held whole.
    bool readFailed = false;
    // Kept apart from the caller's string until it is known whether reading or parsing failed.
    QString parseError;
    std::unique_ptr<TGXMLElement> root = TGXMLParser::parseDevice(file, &readFailed, &parseError);
    // Checked before the root, because input cut short by a read error can look like malformed
    // XML; the device's message names the real cause.
    if (readFailed) {
        setError(error, QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString()));
        return nullptr;
    }
    if (!root) {
        setError(error, parseError);
        return nullptr;
    }
    return std::make_unique<TGXMLDocument>(std::move(root));
}

// Always pretty printed from depth 0, with a line break after the root. Without a root the
// declaration is all there is.
QByteArray TGXMLDocument::XMLData() const
{
    TGXMLWriter writer;
    writer.appendLatin1(kDeclaration);
    if (m_rootElement) {
        writer.writeElement(*m_rootElement, 0, true);
        writer.appendLatin1(QLatin1StringView("\n"));
    }
    return writer.takeData();
}

bool TGXMLDocument::writeToFile(const QString &path, QString *error) const
{
    // Refused before the path is touched, so an existing file is not replaced by a bare
    // declaration.
    if (!m_rootElement) {
        setError(error, QStringLiteral("Could not write \"%1\": the document has no root element.").arg(path));
        return false;
    }
    const QByteArray data = XMLData();
    // QSaveFile writes to a temporary file and renames it over the path in commit(), so the
    // failures below leave an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    // Flushed before the commit: a write that fails in the buffer (a full disk) must not rename a
    // cut-short file into place.
    if (file.write(data) != data.size() || !file.flush()) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
        // Discards what was written so far, and makes a later commit() fail.
        file.cancelWriting();
        return false;
    }
    // The rename itself can fail, so success is reported after this point and not before.
    if (!file.commit()) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

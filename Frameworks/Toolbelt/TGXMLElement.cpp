#include "Toolbelt/TGXMLElement.h"

#include "Toolbelt/TGToolbeltLog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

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

// Deeper documents are refused rather than risking the stack in the recursive tree operations.
constexpr qsizetype kMaximumDepth = 1024;

// Attribute values up to this length are shared between elements (types, flags, small numbers),
// and so is layout whitespace up to the longer length (indentation).
constexpr qsizetype kSharedValueLength = 24;
constexpr std::size_t kSharedBlankLength = 256;

const QLatin1StringView kDeclaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// The wrapper that raw XML content is parsed inside; its opening tag shifts first-line columns.
const QLatin1StringView kFragmentOpen("<w>");
const QLatin1StringView kFragmentClose("</w>");

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// libxml2 sets up its tables once per process, before the first parse on any thread.
void initializeLibXML()
{
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialized);
}

// Hands libxml2 the next piece of text when it asks for more.
struct Reader
{
    QByteArrayView data; // what is left of a text in memory
    QIODevice *device = nullptr; // or a device read piece by piece
    bool failed = false;

    static int read(void *context, char *buffer, int length)
    {
        auto *reader = static_cast<Reader *>(context);
        if (reader->device) {
            const qint64 count = reader->device->read(buffer, length);
            if (count < 0)
                reader->failed = true;
            return int(count);
        }
        const int count = int(std::min<qsizetype>(length, reader->data.size()));
        std::memcpy(buffer, reader->data.data(), std::size_t(count));
        reader->data = reader->data.sliced(count);
        return count;
    }

    bool hasMore() const { return device ? !device->atEnd() : !data.isEmpty(); }
};

} // namespace

// Builds a tree from libxml2's SAX events. Only elements, attributes and text (CDATA included) are
// kept; comments and processing instructions are skipped. A document type declaration is refused
// as soon as it starts, so no entity other than the predefined ones and character references can
// ever be declared, expanded or loaded, and nothing is ever fetched.
//
// The first-generation SAX interface is used on purpose: it hands over names as written (prefix and
// all) and attributes in document order, exactly as the tree keeps them, with no namespace rules
// applied. Text arrives in pieces; the pieces of one text node are gathered as UTF-8 and become one
// string of exactly their size.
class TGXMLParser
{
public:
    enum class Encoding {
        Declared, // as the document declares or its first bytes show
        UTF8, // text that came from a QString: always UTF-8, whatever a declaration says
    };

    // The single root element, or nullptr with a message naming line and column.
    static std::unique_ptr<TGXMLElement> parseData(
        QByteArrayView data, Encoding encoding, qint64 firstLineColumnShift, QString *error);
    // *readFailed tells a device that could not be read from a malformed document.
    static std::unique_ptr<TGXMLElement> parseDevice(QIODevice &device, bool *readFailed, QString *error);

private:
    struct OpenElement
    {
        TGXMLElement *element;
        std::size_t firstChild; // where its children start in m_pending
        std::size_t firstBlank; // where its layout whitespace starts in m_blanks
        bool hasElementChild = false;
        bool hasSignificantText = false;
    };

    // Layout whitespace kept aside as bytes: an element-only element drops it, and only an element
    // that mixes text with elements turns it into text nodes.
    struct Blank
    {
        std::size_t offset;
        std::size_t length;
    };

    // Equal strings share one QString: names, and values and texts while they are short. Each
    // string may sit in a few slots after its home slot; past those it is simply not shared, so no
    // input can make a look-up slow.
    class SharedStrings
    {
    public:
        SharedStrings(std::size_t slotCount, int probes, bool grows);
        QString shared(const char *utf8, std::size_t length);

    private:
        struct Slot
        {
            std::string key;
            QString value;
        };
        static std::size_t hash(const char *utf8, std::size_t length);
        void grow();

        std::vector<Slot> m_slots;
        std::size_t m_used = 0;
        int m_probes;
        bool m_grows;
    };

    TGXMLParser(xmlParserCtxtPtr context, qint64 firstLineColumnShift)
        : m_context(context)
        , m_firstLineColumnShift(firstLineColumnShift)
    {
    }
    static xmlSAXHandler handler();
    static void reportError(void *parser, const char *message, ...);
    static std::unique_ptr<TGXMLElement> run(
        xmlParserCtxtPtr context, const Reader &reader, int options, qint64 shift, QString *error);
    std::unique_ptr<TGXMLElement> finish(QString *error);

    void startElement(const char *name, const char **attributes);
    void endElement();
    void addText(const char *text, std::size_t length, bool cdata);
    bool isCharacterReference() const;
    void flushText();
    QString attributeValue(const char *value);
    QString name(const char *utf8);
    // Records the first error only; later ones are mostly its echoes.
    void fail(int line, int column, const QString &message);
    void failWith(const xmlError *error);
    void failHere(const QString &message);

    xmlParserCtxtPtr m_context;
    qint64 m_firstLineColumnShift;
    SharedStrings m_names { 256, 8, true };
    // libxml2 keeps each name it reads once in its dictionary, so while the parse lasts a name's
    // address stands for its text: a small cache by address spares hashing it again.
    struct CachedName
    {
        const char *address = nullptr;
        QString value;
    };
    std::array<CachedName, 256> m_namesByAddress;
    SharedStrings m_values { 4096, 1, false };
    std::unique_ptr<TGXMLElement> m_root;
    std::vector<OpenElement> m_open;
    std::vector<TGXMLElement::Node> m_pending; // the children of every open element, innermost last
    std::vector<Blank> m_blanks; // the layout whitespace of every open element, innermost last
    std::string m_blankBytes;
    std::string m_text; // the text node being read
    std::string m_decoded; // an attribute value with its ampersands restored
    bool m_textIsBlank = true;
    bool m_textHasCData = false;
    bool m_failed = false;
    QString m_error;
};

TGXMLParser::SharedStrings::SharedStrings(std::size_t slotCount, int probes, bool grows)
    : m_slots(slotCount)
    , m_probes(probes)
    , m_grows(grows)
{
}

// Eight bytes at a time: names and short values are hashed in one or two steps.
std::size_t TGXMLParser::SharedStrings::hash(const char *utf8, std::size_t length)
{
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    quint64 hash = length * kMultiplier;
    for (; length >= 8; utf8 += 8, length -= 8) {
        quint64 word;
        std::memcpy(&word, utf8, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    if (length > 0) {
        quint64 word = 0;
        std::memcpy(&word, utf8, length);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    return std::size_t(hash);
}

QString TGXMLParser::SharedStrings::shared(const char *utf8, std::size_t length)
{
    if (length == 0)
        return emptyString();
    const std::size_t mask = m_slots.size() - 1;
    const std::size_t home = hash(utf8, length) & mask;
    Slot *free = nullptr;
    for (int probe = 0; probe < m_probes; ++probe) {
        Slot &slot = m_slots[(home + std::size_t(probe)) & mask];
        if (slot.value.isNull()) {
            free = &slot;
            break;
        }
        if (slot.key.size() == length && std::memcmp(slot.key.data(), utf8, length) == 0)
            return slot.value;
    }
    const QString value = QString::fromUtf8(utf8, qsizetype(length));
    if (!free && !m_grows)
        free = &m_slots[home]; // a table that does not grow keeps the latest string of a clash
    if (free) {
        m_used += free->value.isNull() ? 1 : 0;
        free->key.assign(utf8, length);
        free->value = value;
        if (m_grows && m_used * 2 > m_slots.size())
            grow();
    }
    return value;
}

void TGXMLParser::SharedStrings::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_used = 0;
    const std::size_t mask = m_slots.size() - 1;
    for (Slot &slot : old) {
        if (slot.value.isNull())
            continue;
        const std::size_t home = hash(slot.key.data(), slot.key.size()) & mask;
        for (int probe = 0; probe < m_probes; ++probe) {
            Slot &target = m_slots[(home + std::size_t(probe)) & mask];
            if (target.value.isNull()) {
                target = std::move(slot);
                ++m_used;
                break;
            }
        }
    }
}

xmlSAXHandler TGXMLParser::handler()
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    // The first-generation handler: libxml2 then reports qualified names and ordered attributes.
    sax.initialized = 1;
    sax.startElement = [](void *parser, const xmlChar *name, const xmlChar **attributes) {
        static_cast<TGXMLParser *>(parser)->startElement(
            reinterpret_cast<const char *>(name), reinterpret_cast<const char **>(attributes));
    };
    sax.endElement = [](void *parser, const xmlChar *) { static_cast<TGXMLParser *>(parser)->endElement(); };
    sax.characters = [](void *parser, const xmlChar *text, int length) {
        static_cast<TGXMLParser *>(parser)->addText(reinterpret_cast<const char *>(text), std::size_t(length), false);
    };
    // Whitespace is sorted out by the tree itself, with the same rule for every document.
    sax.ignorableWhitespace = sax.characters;
    sax.cdataBlock = [](void *parser, const xmlChar *text, int length) {
        static_cast<TGXMLParser *>(parser)->addText(reinterpret_cast<const char *>(text), std::size_t(length), true);
    };
    sax.internalSubset = [](void *parser, const xmlChar *, const xmlChar *, const xmlChar *) {
        static_cast<TGXMLParser *>(parser)->failHere(QStringLiteral("Document type declarations are not allowed."));
    };
    // Called once the XML declaration, if any, is read. Only version 1.0 is read, as ever.
    sax.startDocument = [](void *parser) {
        auto *self = static_cast<TGXMLParser *>(parser);
        if (!xmlStrEqual(self->m_context->version, reinterpret_cast<const xmlChar *>("1.0")))
            self->failHere(QStringLiteral("Unsupported XML version."));
    };
    sax.error = &TGXMLParser::reportError;
    sax.fatalError = &TGXMLParser::reportError;
    return sax;
}

// Errors and fatal errors both come here, after libxml2 has filled in the context's last error.
void TGXMLParser::reportError(void *parser, const char *, ...)
{
    auto *self = static_cast<TGXMLParser *>(parser);
    self->failWith(xmlCtxtGetLastError(self->m_context));
}

void TGXMLParser::failWith(const xmlError *error)
{
    if (error && error->level >= XML_ERR_ERROR && error->message)
        fail(error->line, error->int2, QString::fromUtf8(error->message).simplified());
}

void TGXMLParser::startElement(const char *elementName, const char **attributes)
{
    if (m_failed)
        return;
    if (static_cast<qsizetype>(m_open.size()) >= kMaximumDepth) {
        failHere(QStringLiteral("Elements are nested too deeply."));
        return;
    }
    flushText();
    auto element = std::make_unique<TGXMLElement>(QString());
    element->m_name = name(elementName);
    if (attributes && attributes[0]) {
        qsizetype count = 0;
        while (attributes[2 * count])
            ++count;
        element->m_attributes.reserve(count);
        for (const char **attribute = attributes; *attribute; attribute += 2)
            element->m_attributes.append({ name(attribute[0]), attributeValue(attribute[1]) });
    }
    TGXMLElement *raw = element.get();
    if (m_open.empty()) {
        m_root = std::move(element);
    } else {
        OpenElement &parent = m_open.back();
        parent.hasElementChild = true;
        raw->m_parent = parent.element;
        m_pending.emplace_back(std::move(element));
    }
    m_open.push_back({ raw, m_pending.size(), m_blanks.size() });
}

void TGXMLParser::endElement()
{
    if (m_failed || m_open.empty())
        return;
    flushText();
    const OpenElement open = m_open.back();
    m_open.pop_back();
    const auto first = m_pending.begin() + std::ptrdiff_t(open.firstChild);
    auto &children = open.element->m_children;
    children.reserve(std::size_t(m_pending.end() - first));
    // Whitespace between child elements is layout, unless the element mixes text with elements:
    // then its place holders become the text they stand for.
    const bool keepBlanks = open.hasSignificantText || !open.hasElementChild;
    std::size_t blank = open.firstBlank;
    for (auto it = first; it != m_pending.end(); ++it) {
        auto *text = std::get_if<TGXMLElement::Text>(&*it);
        if (text && text->value.isNull()) {
            const Blank &bytes = m_blanks[blank++];
            if (!keepBlanks)
                continue;
            const char *const start = m_blankBytes.data() + bytes.offset;
            text->value = bytes.length <= kSharedBlankLength ? m_values.shared(start, bytes.length)
                                                             : QString::fromUtf8(start, qsizetype(bytes.length));
        }
        children.push_back(std::move(*it));
    }
    m_pending.erase(first, m_pending.end());
    if (open.firstBlank < m_blanks.size()) {
        m_blankBytes.resize(m_blanks[open.firstBlank].offset);
        m_blanks.resize(open.firstBlank);
    }
}

QString TGXMLParser::name(const char *utf8)
{
    const auto address = reinterpret_cast<quintptr>(utf8);
    CachedName &cached = m_namesByAddress[(address ^ (address >> 8)) % m_namesByAddress.size()];
    if (cached.address == utf8)
        return cached.value;
    QString value = m_names.shared(utf8, std::strlen(utf8));
    if (xmlDictOwns(m_context->dict, reinterpret_cast<const xmlChar *>(utf8)) == 1) {
        cached.address = utf8;
        cached.value = value;
    }
    return value;
}

namespace {

// Whether text is only spaces, tabs and line ends; runs of spaces (indentation) eight at a time.
bool isBlank(const char *text, std::size_t length)
{
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, 8);
        if (word == 0x2020202020202020ull)
            continue;
        for (std::size_t k = i; k < i + 8; ++k) {
            if (!blank(text[k]))
                return false;
        }
    }
    for (; i < length; ++i) {
        if (!blank(text[i]))
            return false;
    }
    return true;
}

} // namespace

// Whitespace written as a character reference ("&#32;") is content, not layout. libxml2 reports a
// reference as soon as it has read it, so the text just read ends with its semicolon; plain text
// that is blank never does.
bool TGXMLParser::isCharacterReference() const
{
    const xmlParserInputPtr input = m_context->input;
    return input && input->cur > input->base && input->cur[-1] == ';';
}

void TGXMLParser::addText(const char *text, std::size_t length, bool cdata)
{
    if (m_failed || m_open.empty() || length == 0)
        return;
    if (cdata)
        m_textHasCData = true;
    else if (m_textIsBlank)
        m_textIsBlank = isBlank(text, length) && !isCharacterReference();
    m_text.append(text, length);
}

void TGXMLParser::flushText()
{
    if (m_text.empty())
        return;
    if (m_textIsBlank && !m_textHasCData) {
        // A place holder (a null string) until the element's end shows whether it is layout.
        m_blanks.push_back({ m_blankBytes.size(), m_text.size() });
        m_blankBytes += m_text;
        m_pending.emplace_back(TGXMLElement::Text {});
    } else {
        m_open.back().hasSignificantText = true;
        m_pending.emplace_back(TGXMLElement::Text { m_text.size() <= std::size_t(kSharedValueLength)
                ? m_values.shared(m_text.data(), m_text.size())
                : QString::fromUtf8(m_text.data(), qsizetype(m_text.size())) });
    }
    m_text.clear();
    m_textIsBlank = true;
    m_textHasCData = false;
}

QString TGXMLParser::attributeValue(const char *value)
{
    std::size_t length = std::strlen(value);
    // Without entity substitution, libxml2 hands over every ampersand of a value (written as
    // "&amp;" or a character reference) as "&#38;", and no other ampersand can be left in it.
    const char *ampersand = static_cast<const char *>(std::memchr(value, '&', length));
    if (ampersand) {
        m_decoded.clear();
        const char *p = value;
        const char *const end = value + length;
        while (ampersand) {
            m_decoded.append(p, ampersand);
            m_decoded.push_back('&');
            p = ampersand + (std::strncmp(ampersand, "&#38;", 5) == 0 ? 5 : 1);
            ampersand = static_cast<const char *>(std::memchr(p, '&', std::size_t(end - p)));
        }
        m_decoded.append(p, end);
        value = m_decoded.data();
        length = m_decoded.size();
    }
    return length <= std::size_t(kSharedValueLength) ? m_values.shared(value, length)
                                                     : QString::fromUtf8(value, qsizetype(length));
}

void TGXMLParser::fail(int line, int column, const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    if (line == 1)
        column = int(std::max<qint64>(0, column - m_firstLineColumnShift));
    m_error = QStringLiteral("XML error at line %1, column %2: %3").arg(line).arg(column).arg(message);
}

void TGXMLParser::failHere(const QString &message)
{
    fail(xmlSAX2GetLineNumber(m_context), xmlSAX2GetColumnNumber(m_context), message);
    xmlStopParser(m_context);
}

std::unique_ptr<TGXMLElement> TGXMLParser::run(
    xmlParserCtxtPtr context, const Reader &reader, int options, qint64 shift, QString *error)
{
    if (!context) {
        setError(error, QStringLiteral("XML error at line 1, column 0: Out of memory."));
        return nullptr;
    }
    TGXMLParser parser(context, shift);
    context->userData = &parser;
    // No network, no DTD loading, no entity substitution; no size limits beyond our own depth.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_HUGE | options);
    xmlParseDocument(context);
    if (!context->wellFormed) {
        // Reported already, unless another handler took libxml2's errors: then the last is known.
        parser.failWith(xmlCtxtGetLastError(context));
        parser.fail(xmlSAX2GetLineNumber(context), xmlSAX2GetColumnNumber(context),
            QStringLiteral("The document is not well-formed."));
    }
    // libxml2 takes a NUL byte for the end of its input, but what follows one is no less a part of
    // the document, and a NUL is no XML character at all.
    const xmlParserInputPtr input = context->input;
    if ((input && input->cur < input->end) || reader.hasMore())
        parser.fail(xmlSAX2GetLineNumber(context), xmlSAX2GetColumnNumber(context),
            QStringLiteral("Extra content at the end of the document."));
    xmlFreeDoc(context->myDoc); // never made by these callbacks, but freed should libxml2 make one
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
    return parser.finish(error);
}

std::unique_ptr<TGXMLElement> TGXMLParser::finish(QString *error)
{
    if (!m_failed && !m_root)
        fail(1, 0, QStringLiteral("The document has no root element."));
    if (m_failed) {
        setError(error, m_error);
        return nullptr;
    }
    return std::move(m_root);
}

std::unique_ptr<TGXMLElement> TGXMLParser::parseData(
    QByteArrayView data, Encoding encoding, qint64 firstLineColumnShift, QString *error)
{
    initializeLibXML();
    if (data.isEmpty()) {
        setError(error, QStringLiteral("XML error at line 1, column 0: The document is empty."));
        return nullptr;
    }
    Reader reader { data };
    const xmlSAXHandler sax = handler();
    xmlParserCtxtPtr context = xmlCreateIOParserCtxt(
        const_cast<xmlSAXHandler *>(&sax), nullptr, &Reader::read, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    int options = 0;
    if (context && encoding == Encoding::UTF8) {
        xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
        options = XML_PARSE_IGNORE_ENC;
    }
    return run(context, reader, options, firstLineColumnShift, error);
}

std::unique_ptr<TGXMLElement> TGXMLParser::parseDevice(QIODevice &device, bool *readFailed, QString *error)
{
    initializeLibXML();
    Reader reader;
    reader.device = &device;
    const xmlSAXHandler sax = handler();
    xmlParserCtxtPtr context = xmlCreateIOParserCtxt(
        const_cast<xmlSAXHandler *>(&sax), nullptr, &Reader::read, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    std::unique_ptr<TGXMLElement> root = run(context, reader, 0, 0, error);
    *readFailed = reader.failed;
    return reader.failed ? nullptr : std::move(root);
}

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
        m_data.truncate(m_size);
        // Growth by doubling can leave up to half the buffer unused; don't hand that out.
        if (m_data.capacity() - m_size > m_size / 4)
            m_data.squeeze();
        return std::move(m_data);
    }

private:
    enum class Escaping { Name, Text, Attribute };

    // Room for at least `count` more bytes; returns where they go.
    char *reserve(qsizetype count)
    {
        if (m_size + count > m_data.size())
            m_data.resize(std::max(m_size + count, std::max<qsizetype>(m_data.size() * 2, 4096)));
        return m_data.data() + m_size;
    }
    void commit(const char *end) { m_size = end - m_data.constData(); }
    void appendIndent(int depth);
    void append(QStringView text, Escaping escaping);

    QByteArray m_data;
    qsizetype m_size = 0;
};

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
    if (element.m_children.empty()) {
        appendLatin1(QLatin1StringView("/>"));
        return;
    }
    appendLatin1(QLatin1StringView(">"));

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
            writeElement(*std::get<std::unique_ptr<TGXMLElement>>(node), depth + 1, true);
        }
        appendIndent(depth);
    } else {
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
    const bool markup = escaping != Escaping::Name;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    const auto put = [](char *&out, const char *literal, std::size_t length) {
        std::memcpy(out, literal, length);
        out += length;
    };
    while (p < end) {
        const char16_t *const chunkEnd = p + std::min<qsizetype>(end - p, kChunk);
        // One more unit of room: a surrogate pair may straddle the chunk's end.
        char *out = reserve((chunkEnd - p + 1) * kMostBytesPerUnit);
        while (p < chunkEnd) {
#if defined(__SSE2__)
            // Eight plain ASCII characters at a time: the bulk of names, numbers and Base64 text.
            if (chunkEnd - p >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i printable
                    = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(0x20)), _mm_set1_epi16(0x5F)),
                        _mm_setzero_si128());
                const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('&')),
                                                         _mm_cmpeq_epi16(units, _mm_set1_epi16('<'))),
                    _mm_or_si128(
                        _mm_cmpeq_epi16(units, _mm_set1_epi16('>')), _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))));
                if (_mm_movemask_epi8(_mm_andnot_si128(special, printable)) == 0xFFFF) {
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
                    put(out, "&#13;", 5);
                } else {
                    put(out, "\xEF\xBF\xBD", 3);
                }
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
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
        commit(out);
    }
}

// MARK: - TGXMLElement

TGXMLElement::TGXMLElement(const QString &name)
    : m_name(name)
{
}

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
    return std::any_of(
        m_attributes.cbegin(), m_attributes.cend(), [&name](const auto &attribute) { return attribute.first == name; });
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
    m_attributes.clear();
    m_attributes.reserve(attributes.size());
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        m_attributes.append({ it.key(), it.value().isNull() ? emptyString() : it.value() });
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
        m_children.emplace_back(Text { value });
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
    m_children.emplace_back(Text { text });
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
    TGXMLElement *raw = child.get();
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
        static void collect(
            const TGXMLElement &element, const QString &name, bool recursive, QList<TGXMLElement *> &out)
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

QString TGXMLElement::stringValueOfFirstChildElementNamedRecursiveSearch(
    const QString &name, bool recursiveSearch) const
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

std::optional<TGXMLElement::AttributeDictionary> TGXMLElement::attributesOfFirstChildElementNamedRecursiveSearch(
    const QString &name, bool recursiveSearch) const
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
    std::unique_ptr<TGXMLElement> content
        = TGXMLParser::parseData(utf8, TGXMLParser::Encoding::UTF8, kFragmentOpen.size(), error);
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
    TGXMLWriter writer;
    writer.writeElement(*this, 0, pretty);
    return QString::fromUtf8(writer.takeData());
}

std::unique_ptr<TGXMLElement> TGXMLElement::elementWithXMLString(const QString &xml, QString *error)
{
    return TGXMLParser::parseData(xml.toUtf8(), TGXMLParser::Encoding::UTF8, 0, error);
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
    // Read piece by piece as the parser goes: the file's text is never held whole.
    bool readFailed = false;
    QString parseError;
    std::unique_ptr<TGXMLElement> root = TGXMLParser::parseDevice(file, &readFailed, &parseError);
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

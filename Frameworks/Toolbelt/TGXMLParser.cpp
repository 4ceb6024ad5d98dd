#include "Toolbelt/TGXMLParser.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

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

// The tree under construction, fed by libxml2's SAX callbacks. The first-generation interface is
// used on purpose: it hands over names as written (prefix and all) and attributes in document
// order, exactly as the tree keeps them, with no namespace rules applied. Text arrives in pieces;
// the pieces of one text node are gathered as UTF-8 and become one string of exactly their size.
class TGXMLParser::Builder
{
public:
    static xmlSAXHandler handler();
    // Parses the context's input to its end; frees the context.
    static std::unique_ptr<TGXMLElement> run(
        xmlParserCtxtPtr context, const Reader &reader, int options, qint64 shift, QString *error);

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
    // string may sit in a few slots after its home slot; past those, or once a table that does not
    // grow is full, it is simply not shared, so no input can make a look-up slow. Strings that come
    // first keep their slots: the values that repeat all through a document show up early.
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
        static quint64 hash(const char *utf8, std::size_t length);
        void grow();

        // A tag per slot (a part of the hash; 0: free) keeps most look-ups in a small array.
        std::vector<quint32> m_tags;
        std::vector<Slot> m_slots;
        std::size_t m_used = 0;
        int m_probes;
        bool m_grows;
    };

    Builder(xmlParserCtxtPtr context, qint64 firstLineColumnShift)
        : m_context(context)
        , m_firstLineColumnShift(firstLineColumnShift)
    {
    }
    static void reportError(void *parser, const char *message, ...);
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
    SharedStrings m_values { 2048, 2, false };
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

TGXMLParser::Builder::SharedStrings::SharedStrings(std::size_t slotCount, int probes, bool grows)
    : m_tags(slotCount)
    , m_slots(slotCount)
    , m_probes(probes)
    , m_grows(grows)
{
}

// Eight bytes at a time: names and short values are hashed in one or two steps.
quint64 TGXMLParser::Builder::SharedStrings::hash(const char *utf8, std::size_t length)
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
    return hash;
}

QString TGXMLParser::Builder::SharedStrings::shared(const char *utf8, std::size_t length)
{
    if (length == 0)
        return emptyString();
    const quint64 full = hash(utf8, length);
    const quint32 tag = quint32(full >> 32) | 1;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t index = std::size_t(full) & mask;
    std::size_t freeIndex = m_slots.size();
    for (int probe = 0; probe < m_probes; ++probe, index = (index + 1) & mask) {
        if (m_tags[index] == 0) {
            freeIndex = index;
            break;
        }
        const Slot &slot = m_slots[index];
        if (m_tags[index] == tag && slot.key.size() == length && std::memcmp(slot.key.data(), utf8, length) == 0)
            return slot.value;
    }
    const QString value = QString::fromUtf8(utf8, qsizetype(length));
    if (freeIndex < m_slots.size()) {
        m_tags[freeIndex] = tag;
        m_slots[freeIndex] = { std::string(utf8, length), value };
        if (m_grows && ++m_used * 2 > m_slots.size())
            grow();
    }
    return value;
}

void TGXMLParser::Builder::SharedStrings::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_tags.assign(m_slots.size(), 0);
    m_used = 0;
    const std::size_t mask = m_slots.size() - 1;
    for (Slot &slot : old) {
        if (slot.value.isNull())
            continue;
        const quint64 full = hash(slot.key.data(), slot.key.size());
        std::size_t index = std::size_t(full) & mask;
        for (int probe = 0; probe < m_probes; ++probe, index = (index + 1) & mask) {
            if (m_tags[index] == 0) {
                m_tags[index] = quint32(full >> 32) | 1;
                m_slots[index] = std::move(slot);
                ++m_used;
                break;
            }
        }
    }
}

xmlSAXHandler TGXMLParser::Builder::handler()
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    // The first-generation handler: libxml2 then reports qualified names and ordered attributes.
    sax.initialized = 1;
    sax.startElement = [](void *parser, const xmlChar *name, const xmlChar **attributes) {
        static_cast<Builder *>(parser)->startElement(
            reinterpret_cast<const char *>(name), reinterpret_cast<const char **>(attributes));
    };
    sax.endElement = [](void *parser, const xmlChar *) { static_cast<Builder *>(parser)->endElement(); };
    sax.characters = [](void *parser, const xmlChar *text, int length) {
        static_cast<Builder *>(parser)->addText(reinterpret_cast<const char *>(text), std::size_t(length), false);
    };
    // Whitespace is sorted out by the tree itself, with the same rule for every document.
    sax.ignorableWhitespace = sax.characters;
    sax.cdataBlock = [](void *parser, const xmlChar *text, int length) {
        static_cast<Builder *>(parser)->addText(reinterpret_cast<const char *>(text), std::size_t(length), true);
    };
    sax.internalSubset = [](void *parser, const xmlChar *, const xmlChar *, const xmlChar *) {
        static_cast<Builder *>(parser)->failHere(QStringLiteral("Document type declarations are not allowed."));
    };
    // Called once the XML declaration, if any, is read. Only version 1.0 is read, as ever.
    sax.startDocument = [](void *parser) {
        auto *self = static_cast<Builder *>(parser);
        if (!xmlStrEqual(self->m_context->version, reinterpret_cast<const xmlChar *>("1.0")))
            self->failHere(QStringLiteral("Unsupported XML version."));
    };
    sax.error = &Builder::reportError;
    sax.fatalError = &Builder::reportError;
    return sax;
}

// Errors and fatal errors both come here, after libxml2 has filled in the context's last error.
void TGXMLParser::Builder::reportError(void *parser, const char *, ...)
{
    auto *self = static_cast<Builder *>(parser);
    self->failWith(xmlCtxtGetLastError(self->m_context));
}

void TGXMLParser::Builder::failWith(const xmlError *error)
{
    if (error && error->level >= XML_ERR_ERROR && error->message)
        fail(error->line, error->int2, QString::fromUtf8(error->message).simplified());
}

void TGXMLParser::Builder::startElement(const char *elementName, const char **attributes)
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

void TGXMLParser::Builder::endElement()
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

QString TGXMLParser::Builder::name(const char *utf8)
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
bool TGXMLParser::Builder::isCharacterReference() const
{
    const xmlParserInputPtr input = m_context->input;
    return input && input->cur > input->base && input->cur[-1] == ';';
}

void TGXMLParser::Builder::addText(const char *text, std::size_t length, bool cdata)
{
    if (m_failed || m_open.empty() || length == 0)
        return;
    if (cdata)
        m_textHasCData = true;
    else if (m_textIsBlank)
        m_textIsBlank = isBlank(text, length) && !isCharacterReference();
    m_text.append(text, length);
}

void TGXMLParser::Builder::flushText()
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

QString TGXMLParser::Builder::attributeValue(const char *value)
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

void TGXMLParser::Builder::fail(int line, int column, const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    if (line == 1)
        column = int(std::max<qint64>(0, column - m_firstLineColumnShift));
    m_error = QStringLiteral("XML error at line %1, column %2: %3").arg(line).arg(column).arg(message);
}

void TGXMLParser::Builder::failHere(const QString &message)
{
    fail(xmlSAX2GetLineNumber(m_context), xmlSAX2GetColumnNumber(m_context), message);
    xmlStopParser(m_context);
}

std::unique_ptr<TGXMLElement> TGXMLParser::Builder::run(
    xmlParserCtxtPtr context, const Reader &reader, int options, qint64 shift, QString *error)
{
    if (!context) {
        setError(error, QStringLiteral("XML error at line 1, column 0: Out of memory."));
        return nullptr;
    }
    Builder parser(context, shift);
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

std::unique_ptr<TGXMLElement> TGXMLParser::Builder::finish(QString *error)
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
    const xmlSAXHandler sax = Builder::handler();
    xmlParserCtxtPtr context = xmlCreateIOParserCtxt(
        const_cast<xmlSAXHandler *>(&sax), nullptr, &Reader::read, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    int options = 0;
    if (context && encoding == Encoding::UTF8) {
        xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
        options = XML_PARSE_IGNORE_ENC;
    }
    return Builder::run(context, reader, options, firstLineColumnShift, error);
}

std::unique_ptr<TGXMLElement> TGXMLParser::parseDevice(QIODevice &device, bool *readFailed, QString *error)
{
    initializeLibXML();
    Reader reader;
    reader.device = &device;
    const xmlSAXHandler sax = Builder::handler();
    xmlParserCtxtPtr context = xmlCreateIOParserCtxt(
        const_cast<xmlSAXHandler *>(&sax), nullptr, &Reader::read, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    std::unique_ptr<TGXMLElement> root = Builder::run(context, reader, 0, 0, error);
    *readFailed = reader.failed;
    return reader.failed ? nullptr : std::move(root);
}

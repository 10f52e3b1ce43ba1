#include "platform/XmlDecoder.h"

#include "platform/XmlTree.h"

#include <QXmlStreamReader>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A linear pass over the raw bytes before the real parse. QXmlStreamReader
// needs quadratic time for an element with very many attributes and parses a
// DTD's declarations before it reports one, so both are refused here first,
// at the cost of one look at each byte of markup (text between tags is
// skipped by memchr). This is not a parser: whatever it lets through,
// QXmlStreamReader still has to accept. On the way it counts the start tags
// and the bytes of text, so that the tree can be sized once.
class Prescan
{
public:
    Prescan(const QByteArray& document, int maxAttributes)
        : m_begin(document.constData())
        , m_end(document.constData() + document.size())
        , m_maxAttributes(maxAttributes)
    {
    }

    [[nodiscard]] XmlDecodeError run()
    {
        const char* at = m_begin;
        const char* nul = find(at, '\0');
        while (at < m_end) {
            const char* tag = find(at, '<');
            if (nul < tag)
                return XmlDecodeError::UnsupportedEncoding;
            m_textBytes += tag - at;
            if (tag == m_end)
                break;
            at = tag;
            if (startsAt(at, "<!--")) {
                at = skipPast(at + 4, "-->");
            } else if (startsAt(at, "<![CDATA[")) {
                const char* section = at + 9;
                at = skipPast(section, "]]>");
                m_textBytes += at - section;
            } else if (startsAt(at, "<?")) {
                at = skipPast(at + 2, "?>");
            } else if (startsAt(at, "<!")) {
                return XmlDecodeError::DtdRefused;
            } else if (!scanTag(at)) {
                return m_tagError;
            }
            // What a skipped section held was not looked at.
            if (nul < at)
                nul = find(at, '\0');
        }
        return XmlDecodeError::None;
    }

    [[nodiscard]] qsizetype startTags() const { return m_tags; }
    [[nodiscard]] qsizetype textBytes() const { return m_textBytes; }

private:
    [[nodiscard]] const char* find(const char* from, char c) const
    {
        const void* found = std::memchr(from, c, std::size_t(m_end - from));
        return found ? static_cast<const char*>(found) : m_end;
    }

    [[nodiscard]] bool startsAt(const char* at, const char* literal) const
    {
        return QByteArrayView(at, m_end - at).startsWith(QByteArrayView(literal));
    }

    // Skipped sections that never end leave the truncation to the parser.
    [[nodiscard]] const char* skipPast(const char* from, const char* terminator) const
    {
        const qsizetype found = QByteArrayView(from, m_end - from).indexOf(QByteArrayView(terminator));
        return found < 0 ? m_end : from + found + qsizetype(qstrlen(terminator));
    }

    // Counts the quoted values of one start tag: each is one attribute.
    [[nodiscard]] bool scanTag(const char*& at)
    {
        if (at + 1 < m_end && at[1] != '/')
            ++m_tags;
        int attributes = 0;
        char quote = 0;
        for (++at; at < m_end; ++at) {
            const char c = *at;
            if (c == '\0') {
                m_tagError = XmlDecodeError::UnsupportedEncoding;
                return false;
            }
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
                if (++attributes > m_maxAttributes) {
                    m_tagError = XmlDecodeError::TooManyAttributes;
                    return false;
                }
            } else if (c == '>') {
                ++at;
                return true;
            }
        }
        return true;
    }

    const char* m_begin;
    const char* m_end;
    int m_maxAttributes;
    qsizetype m_tags = 0;
    qsizetype m_textBytes = 0;
    XmlDecodeError m_tagError = XmlDecodeError::None;
};

XmlDecodeResult failed(XmlDecodeError error)
{
    return {XmlNode(), error};
}

} // namespace

XmlDecoder::XmlDecoder(XmlLimits limits)
    : m_limits(limits)
{
}

XmlDecodeResult XmlDecoder::decode(const QByteArray& document) const
{
    if (document.size() > m_limits.maxBytes)
        return failed(XmlDecodeError::TooLarge);
    Prescan prescan(document, m_limits.maxAttributes);
    if (const XmlDecodeError refused = prescan.run(); refused != XmlDecodeError::None)
        return failed(refused);

    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    auto tree = std::make_shared<XmlTree>();
    tree->reserve(std::min<qsizetype>(prescan.startTags(), m_limits.maxElements), prescan.textBytes());
    std::vector<int> open; // the path from the document element to the current one
    // Text that reaches an element after one of its children: kept aside per
    // depth and added when the element ends, so that each text stays in one
    // piece without moving it again at every child.
    std::vector<QString> later;
    int root = -1;
    int elements = 0;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentEncoding().isEmpty()
                && reader.documentEncoding().compare(u"UTF-8", Qt::CaseInsensitive) != 0)
                return failed(XmlDecodeError::UnsupportedEncoding);
            break;
        case QXmlStreamReader::StartElement: {
            if (int(open.size()) >= m_limits.maxDepth)
                return failed(XmlDecodeError::TooDeep);
            if (++elements > m_limits.maxElements)
                return failed(XmlDecodeError::TooManyElements);
            const int element = tree->addElement(tree->intern(reader.qualifiedName()), open.empty() ? -1 : open.back());
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                tree->addAttribute(element, attribute.qualifiedName(), attribute.value());
            if (open.empty())
                root = element;
            open.push_back(element);
            if (later.size() < open.size())
                later.resize(open.size());
            break;
        }
        case QXmlStreamReader::EndElement: {
            QString& held = later[open.size() - 1];
            if (!held.isEmpty()) {
                tree->appendText(open.back(), held);
                held.resize(0); // keeps its capacity for the next element at this depth
            }
            open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                const int element = open.back();
                QString& held = later[open.size() - 1];
                if (held.isEmpty() && tree->endsWithTextOf(element))
                    tree->appendText(element, reader.text());
                else
                    held.append(reader.text());
            }
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::DTD:
            return failed(XmlDecodeError::DtdRefused);
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EntityReference:
            return failed(XmlDecodeError::Malformed);
        }
    }
    if (reader.hasError() || root < 0)
        return failed(XmlDecodeError::Malformed);
    return {XmlTree::node(std::move(tree), root), XmlDecodeError::None};
}

#include "platform/XmlDecoder.h"

#include <QXmlStreamReader>

#include <vector>

namespace {

// A linear pass over the raw bytes before the real parse. QXmlStreamReader
// needs quadratic time for an element with very many attributes and parses a
// DTD's declarations before it reports one, so both are refused here first,
// at the cost of one look at each byte. This is not a parser: whatever it
// lets through, QXmlStreamReader still has to accept.
class Prescan
{
public:
    Prescan(const QByteArray& document, int maxAttributes)
        : m_data(document)
        , m_maxAttributes(maxAttributes)
    {
    }

    [[nodiscard]] XmlDecodeError run()
    {
        const qsizetype size = m_data.size();
        qsizetype i = 0;
        while (i < size) {
            const char c = m_data.at(i);
            if (c == '\0')
                return XmlDecodeError::UnsupportedEncoding;
            if (c != '<') {
                ++i;
                continue;
            }
            if (startsAt(i, "<!--"))
                i = skipPast(i + 4, "-->");
            else if (startsAt(i, "<![CDATA["))
                i = skipPast(i + 9, "]]>");
            else if (startsAt(i, "<?"))
                i = skipPast(i + 2, "?>");
            else if (startsAt(i, "<!"))
                return XmlDecodeError::DtdRefused;
            else if (!scanTag(i))
                return m_tagError;
        }
        return XmlDecodeError::None;
    }

private:
    [[nodiscard]] bool startsAt(qsizetype at, const char* literal) const
    {
        return QByteArrayView(m_data).sliced(at).startsWith(QByteArrayView(literal));
    }

    // Skipped sections that never end leave the truncation to the parser.
    [[nodiscard]] qsizetype skipPast(qsizetype from, const char* terminator) const
    {
        const qsizetype end = m_data.indexOf(terminator, from);
        return end < 0 ? m_data.size() : end + qsizetype(qstrlen(terminator));
    }

    // Counts the quoted values of one start tag: each is one attribute.
    [[nodiscard]] bool scanTag(qsizetype& i)
    {
        int attributes = 0;
        char quote = 0;
        for (++i; i < m_data.size(); ++i) {
            const char c = m_data.at(i);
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
                ++i;
                return true;
            }
        }
        return true;
    }

    const QByteArray& m_data;
    int m_maxAttributes;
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
    if (const XmlDecodeError refused = Prescan(document, m_limits.maxAttributes).run();
        refused != XmlDecodeError::None)
        return failed(refused);

    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    std::vector<XmlNode> open; // the path from the document element to the current one
    XmlNode root;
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
            XmlNode node(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                node.addAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            open.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlNode done = std::move(open.back());
            open.pop_back();
            if (open.empty())
                root = std::move(done);
            else
                open.back().appendChild(std::move(done));
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back().appendText(reader.text());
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
    if (reader.hasError() || root.isNull())
        return failed(XmlDecodeError::Malformed);
    return {std::move(root), XmlDecodeError::None};
}

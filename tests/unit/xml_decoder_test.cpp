/*
 * Decodes small XML documents and checks the resulting node tree, then feeds in documents that
 * must be refused and checks the error reported for each. The tests that expect success go through
 * one helper, which decodes with the default limits and reports a refusal as a test failure. Three
 * table-driven suites cover text decoding, refusals and the exact limits, each pairing a parameter
 * struct with a fixture and a list of named cases. Larger inputs are built by generator functions,
 * so their size follows from a count.
 */
#include "platform/XmlDecoder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records a failure with the numeric error code but still returns the root, because a fatal
// ASSERT_ cannot be used in a function that returns a value. After a refusal the caller goes on
// with a null node, so further expectations in the same test may fail as well.
XmlNode decoded(const QByteArray& document)
{
    const XmlDecodeResult result = XmlDecoder().decode(document);
    EXPECT_TRUE(result.ok()) << "error " << int(result.error);
    return result.root;
}

// Gives one entry for each node, in the order of the nodes. A node without that child adds an
// empty string instead of being skipped, so a missing guid shows up in the comparison and does not
// just shorten the list.
QStringList texts(const QList<XmlNode>& nodes, QStringView child)
{
    QStringList result;
    for (const XmlNode& node : nodes)
        result.append(node.child(child).text());
    return result;
}

TEST(XmlDecoder, FeedWithOneItemIsAListOfOne)
{
    const XmlNode rss = decoded(R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>Daybreak Dispatch</title>
  <item><guid>g-1</guid><title>Monday</title>
    <chapters><chapter><start>0</start></chapter><chapter><start>95</start></chapter></chapters>
  </item>
</channel></rss>)");
    EXPECT_EQ(rss.name(), u"rss");
    EXPECT_EQ(rss.attribute(u"version"), u"2.0");
    const XmlNode channel = rss.child(u"channel");
    EXPECT_EQ(channel.child(u"title").text(), u"Daybreak Dispatch");
    const QList<XmlNode> items = channel.children(u"item");
    // Fatal, because front() below must not be called on an empty list.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front().child(u"guid").text(), u"g-1");
    EXPECT_EQ(texts(items.front().child(u"chapters").children(u"chapter"), u"start"),
              QStringList({QStringLiteral("0"), QStringLiteral("95")}));
}

TEST(XmlDecoder, FeedWithSeveralItemsKeepsTheirOrder)
{
    // The title stands between the second and third item, so children() has to pass over a sibling
    // of another name without ending the list there.
    const XmlNode rss = decoded("<rss><channel><item><guid>a</guid></item><item><guid>b</guid></item>"
                                "<title>x</title><item><guid>c</guid></item></channel></rss>");
    EXPECT_EQ(texts(rss.child(u"channel").children(u"item"), u"guid"),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // With several matches, child() gives the first one.
    EXPECT_EQ(rss.child(u"channel").child(u"item").child(u"guid").text(), u"a");
}

TEST(XmlDecoder, MissingPartsReadAsNullAndEmpty)
{
    const XmlNode rss = decoded("<rss><channel/></rss>");
    // The lookup goes on through a node that is already missing: there is no item, so
    // child(u"guid") is called on a null node and must give another null node. Callers can thus
    // chain lookups and test only the end.
    const XmlNode missing = rss.child(u"channel").child(u"item").child(u"guid");
    EXPECT_FALSE(rss.isNull());
    EXPECT_TRUE(missing.isNull());
    EXPECT_TRUE(missing.text().isEmpty());
    EXPECT_TRUE(missing.children(u"chapter").isEmpty());
    EXPECT_TRUE(rss.child(u"channel").children(u"item").isEmpty());
    EXPECT_FALSE(rss.hasAttribute(u"version"));
}

TEST(XmlDecoder, NamesAreCaseSensitiveAndKeptAsWritten)
{
    // No xmlns declares the itunes prefix, yet the document must decode. The prefix stays part of
    // the name, so a lookup of the bare "duration" finds nothing.
    const XmlNode rss = decoded("<rss><channel><Item><guid>a</guid></Item><itunes:duration>9</itunes:duration>"
                                "</channel></rss>");
    const XmlNode channel = rss.child(u"channel");
    EXPECT_TRUE(channel.children(u"item").isEmpty());
    EXPECT_EQ(channel.child(u"Item").child(u"guid").text(), u"a");
    EXPECT_EQ(channel.child(u"itunes:duration").text(), u"9");
    EXPECT_TRUE(channel.child(u"duration").isNull());
}

// One document and the text expected of its root element. The document holds raw UTF-8 bytes and
// the expectation UTF-16, so a case also covers the conversion between them.
struct TextCase
{
    const char* name;
    const char* document;
    const char16_t* text;
};

class XmlDecoderText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(XmlDecoderText, DecodesToPlainText)
{
    EXPECT_EQ(decoded(GetParam().document).text(), QString::fromUtf16(GetParam().text));
}

// Text belongs to the element that directly holds it, and its pieces are joined across whatever
// lies between them. In TextAroundChildrenJoins the root holds a, c and d, while b, e, f and g
// belong to its descendants, which gives "acd". The lambda uses the case name as the test name, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDecoderText,
    ::testing::Values(
        TextCase{"PredefinedEntities", "<d>a &amp; b &lt;c&gt; &quot;q&quot; &apos;s&apos;</d>",
                 u"a & b <c> \"q\" 's'"},
        TextCase{"CharacterReferences", "<d>it&#8217;s &#x2019; &#233;</d>", u"it\u2019s \u2019 \u00e9"},
        TextCase{"Utf8Text", "<d>caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\x99</d>", u"caf\u00e9 \u2014 \U0001F399"},
        TextCase{"Cdata", "<d><![CDATA[<p>Bold & <b>more</b></p>]]></d>", u"<p>Bold & <b>more</b></p>"},
        TextCase{"TextAndCdataJoin", "<d>one <![CDATA[<two>]]> three</d>", u"one <two> three"},
        TextCase{"TextAroundChildrenJoins", "<d>a<x>b</x>c<y/><z>e<w>f</w>g</z>d</d>", u"acd"},
        TextCase{"CommentsAndInstructionsDropped", "<d>a<!-- \"' -->b<?pi x='1'?>c</d>", u"abc"},
        TextCase{"MarkupInsideCdataIsText", "<d><![CDATA[<!DOCTYPE d>]]></d>", u"<!DOCTYPE d>"},
        TextCase{"QuotesInTextAreNotAttributes", "<d>\"it's\" '' \"\"</d>", u"\"it's\" '' \"\""},
        TextCase{"EmptyElement", "<d/>", u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlDecoder, AttributesWithQuotesAndBracketsInValues)
{
    // A ">" within quotes must not end the tag, and either kind of quote may enclose a value. The
    // count of three shows that no value was split into further attributes.
    const XmlNode node = decoded(R"(<enclosure url="http://a/b?x=1&amp;y=2" type='audio/mp4' note="1 > 0"/>)");
    EXPECT_EQ(node.attribute(u"url"), u"http://a/b?x=1&y=2");
    EXPECT_EQ(node.attribute(u"type"), u"audio/mp4");
    EXPECT_EQ(node.attribute(u"note"), u"1 > 0");
    EXPECT_EQ(node.attributes().size(), 3);
}

TEST(XmlDecoder, TheTextsOfNestedElementsStayApart)
{
    const XmlNode d = decoded("<d>a<x>b</x>c<z>e<w>f</w>g</z>d</d>");
    EXPECT_EQ(d.child(u"x").text(), u"b");
    // The pieces on both sides of w are joined, and the "f" inside w is left out.
    EXPECT_EQ(d.child(u"z").text(), u"eg");
    EXPECT_EQ(d.child(u"z").child(u"w").text(), u"f");
}

// Nodes are handles into a shared document; building through one is still a change of that one alone.
TEST(XmlNode, AChangeThroughOneHandleNeverShowsThroughAnother)
{
    const XmlNode rss = decoded("<rss><channel><title>T</title></channel></rss>");
    // A second handle to a node that rss also reaches. The checks below look the title up again
    // from rss, so they see the document and not this handle.
    XmlNode title = rss.child(u"channel").child(u"title");
    title.appendText(u"+");
    title.addAttribute(QStringLiteral("lang"), QStringLiteral("en"));
    EXPECT_EQ(title.text(), u"T+");
    EXPECT_EQ(title.attribute(u"lang"), u"en");
    EXPECT_EQ(rss.child(u"channel").child(u"title").text(), u"T");
    EXPECT_FALSE(rss.child(u"channel").child(u"title").hasAttribute(u"lang"));

    XmlNode channel = rss.child(u"channel");
    // The appended child must be the state from before the call; a live reference would make the
    // node its own descendant. The channel then has two children, the title and the copy, and the
    // copy has only the title.
    channel.appendChild(channel); // itself as it was
    ASSERT_EQ(channel.children().size(), 2);
    EXPECT_EQ(channel.child(u"channel").child(u"title").text(), u"T");
    EXPECT_TRUE(channel.child(u"channel").child(u"channel").isNull());
    EXPECT_EQ(rss.child(u"channel").children().size(), 1);

    // Text and attributes are added to the outer node both before and after the inner one is
    // attached. Both nodes carry an attribute "k" with different values, so an entry stored with
    // the wrong node would show in the lists compared below.
    XmlNode built(QStringLiteral("d"));
    built.appendText(u"a");
    XmlNode inner(QStringLiteral("x"));
    inner.appendText(u"b");
    inner.addAttribute(QStringLiteral("k"), QStringLiteral("1"));
    built.appendChild(inner);
    built.addAttribute(QStringLiteral("k"), QStringLiteral("2"));
    built.appendText(u"c");
    built.addAttribute(QStringLiteral("m"), QStringLiteral("3"));
    EXPECT_EQ(built.text(), u"ac");
    EXPECT_EQ(built.child(u"x").text(), u"b");
    EXPECT_EQ(built.child(u"x").attributes(), (QList<std::pair<QString, QString>>{{u"k"_s, u"1"_s}}));
    EXPECT_EQ(built.attributes(), (QList<std::pair<QString, QString>>{{u"k"_s, u"2"_s}, {u"m"_s, u"3"_s}}));
}

// Each level is one element, so the depth equals the count: nested(2) is "<a><a></a></a>".
QByteArray nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

// The attributes are numbered because XML forbids a repeated name in one tag; with equal names the
// document would be malformed before any count mattered. withAttributes(2) gives <a a0="v"
// a1="v"/>.
QByteArray withAttributes(int count)
{
    QByteArray element("<a");
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "=\"v\"";
    return element + "/>";
}

// Nine entities that each refer ten times to the one before: lol1 holds ten "&lol;", lol2 ten
// "&lol1;", and so on. Expanding lol9 would give 10^9 copies of "lol", about 3 GB, from a document
// of about a kilobyte.
QByteArray billionLaughs()
{
    QByteArray dtd("<!DOCTYPE lolz [<!ENTITY lol \"lol\">");
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        // The first entity has no number, so round 1 refers to "lol" and round 2 to "lol1".
        dtd += QByteArray("&lol" + (i == 1 ? QByteArray() : QByteArray::number(i - 1)) + ";").repeated(10);
        dtd += "\">";
    }
    return dtd + "]><lolz>&lol9;</lolz>";
}

// Reaches a huge expansion without nesting: about 350 KB of document stand for 100,000 × 50,000
// bytes, or 5 GB. A limit on entity depth alone would not notice it.
QByteArray oneLargeEntityRepeated()
{
    return "<!DOCTYPE r [<!ENTITY big \"" + QByteArray(100'000, 'x') + "\">]><r>"
         + QByteArray("&big;").repeated(50'000) + "</r>";
}

// The document is a QByteArray so that it can be generated and can hold zero bytes.
struct RefusedCase
{
    const char* name;
    QByteArray document;
    XmlDecodeError error;
};

class XmlDecoderRefuses : public ::testing::TestWithParam<RefusedCase>
{
};

// A refusal leaves no partial tree: the root is null even when the fault comes late in the
// document.
TEST_P(XmlDecoderRefuses, HostileOrBrokenDocument)
{
    const XmlDecodeResult result = XmlDecoder().decode(GetParam().document);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.root.isNull());
}

// TooManyElements is over by exactly one, since the enclosing r counts too. The Utf16 case passes
// its length of 10 because a plain C string would end at the first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDecoderRefuses,
    ::testing::Values(
        RefusedCase{"BillionLaughs", billionLaughs(), XmlDecodeError::DtdRefused},
        RefusedCase{"OneLargeEntityRepeated", oneLargeEntityRepeated(), XmlDecodeError::DtdRefused},
        RefusedCase{"ExternalEntity",
                    "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
                    XmlDecodeError::DtdRefused},
        RefusedCase{"PlainDoctype", "<?xml version=\"1.0\"?><!DOCTYPE rss><rss/>", XmlDecodeError::DtdRefused},
        RefusedCase{"HundredThousandLevels", nested(100'000), XmlDecodeError::TooDeep},
        RefusedCase{"HundredThousandAttributes", withAttributes(100'000), XmlDecodeError::TooManyAttributes},
        RefusedCase{"TooManyElements", "<r>" + QByteArray("<a/>").repeated(XmlLimits{}.maxElements) + "</r>",
                    XmlDecodeError::TooManyElements},
        RefusedCase{"Oversize", "<r>" + QByteArray(8 * 1024 * 1024, ' ') + "</r>", XmlDecodeError::TooLarge},
        RefusedCase{"InvalidUtf8Sequence", "<r>ab\xc3\x28</r>", XmlDecodeError::Malformed},
        RefusedCase{"LoneContinuationByte", "<r>\x80</r>", XmlDecodeError::Malformed},
        RefusedCase{"OverlongEncoding", "<r>\xc0\xaf</r>", XmlDecodeError::Malformed},
        RefusedCase{"EncodedSurrogate", "<r>\xed\xa0\x80</r>", XmlDecodeError::Malformed},
        RefusedCase{"InvalidUtf8InAttribute", "<r a=\"\xff\"/>", XmlDecodeError::Malformed},
        RefusedCase{"Utf16", QByteArray("\xff\xfe<\0r\0/\0>\0", 10), XmlDecodeError::UnsupportedEncoding},
        RefusedCase{"DeclaredLatin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>",
                    XmlDecodeError::UnsupportedEncoding},
        RefusedCase{"Truncated", "<rss><channel><item><guid>abc", XmlDecodeError::Malformed},
        RefusedCase{"TruncatedInsideTag", "<rss><channel attr=\"x", XmlDecodeError::Malformed},
        RefusedCase{"TruncatedComment", "<rss><!-- never ends", XmlDecodeError::Malformed},
        RefusedCase{"UndeclaredEntity", "<r>&nbsp;</r>", XmlDecodeError::Malformed},
        RefusedCase{"MismatchedTags", "<rss><channel></rss></channel>", XmlDecodeError::Malformed},
        RefusedCase{"TwoDocumentElements", "<a/><b/>", XmlDecodeError::Malformed},
        RefusedCase{"Empty", "", XmlDecodeError::Malformed},
        RefusedCase{"NotXml", "{\"returnMe\": 1}", XmlDecodeError::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

// The element cap lets through whatever the byte cap does of a feed.
TEST(XmlDecoder, AFeedWithinTheByteCapIsWithinTheElementCap)
{
    const XmlLimits limits;
    // An archive of 100,000 items of a guid and a title: 300,000 elements in 5.4 MB.
    QByteArray archive = "<rss><channel><title>Archive</title>";
    for (int i = 0; i < 100'000; ++i) {
        const QByteArray n = QByteArray::number(i);
        archive += "<item><guid>A" + n + "</guid><title>T" + n + "</title></item>\n";
    }
    archive += "</channel></rss>";
    // Makes sure that the byte cap does not decide the outcome, so a refusal below points to
    // another limit.
    ASSERT_LT(archive.size(), limits.maxBytes);
    const QList<XmlNode> items = decoded(archive).child(u"channel").children(u"item");
    ASSERT_EQ(items.size(), 100'000);
    EXPECT_EQ(items.last().child(u"guid").text(), u"A99999");

    // The byte cap filled with the feeds' smallest element, a pair of tags round one character.
    const QByteArray element = "<url>x</url>";
    // The 7 bytes taken off are "<r>" and "</r>". The division rounds down to whole elements of 12
    // bytes: a cap of 64 would give (64 - 7) / 12 = 4 elements and 55 bytes.
    const QByteArray dense = "<r>" + element.repeated((limits.maxBytes - 7) / element.size()) + "</r>";
    // Proves that the document is really full: less than one more element would fit.
    ASSERT_GT(dense.size(), limits.maxBytes - element.size());
    EXPECT_EQ(decoded(dense).children(u"url").size(), (limits.maxBytes - 7) / element.size());
}

struct LimitCase
{
    const char* name;
    QByteArray document;
    bool accepted;
};

class XmlDecoderLimits : public ::testing::TestWithParam<LimitCase>
{
};

// Small limits show where each boundary lies.
TEST_P(XmlDecoderLimits, AcceptsUpToEachLimit)
{
    // The limits are small enough to reach by hand, yet far enough apart that a case can exceed
    // one and keep within the others.
    const XmlDecodeResult result = XmlDecoder({.maxBytes = 64, .maxDepth = 3, .maxAttributes = 2, .maxElements = 4})
                                       .decode(GetParam().document);
    EXPECT_EQ(result.ok(), GetParam().accepted) << "error " << int(result.error);
}

// Each pair lies on both sides of one limit, which is itself still accepted. For size, 3 + 57 + 4
// is 64 bytes and one more space makes 65. nested(4) has four elements in 28 bytes, so only its
// depth is over. The root counts as an element and as the first level.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDecoderLimits,
    ::testing::Values(LimitCase{"DepthAtLimit", nested(3), true}, LimitCase{"DepthOverLimit", nested(4), false},
                      LimitCase{"AttributesAtLimit", withAttributes(2), true},
                      LimitCase{"AttributesOverLimit", withAttributes(3), false},
                      LimitCase{"ElementsAtLimit", "<r><a/><a/><a/></r>", true},
                      LimitCase{"ElementsOverLimit", "<r><a/><a/><a/><a/></r>", false},
                      LimitCase{"SizeAtLimit", "<r>" + QByteArray(57, ' ') + "</r>", true},
                      LimitCase{"SizeOverLimit", "<r>" + QByteArray(58, ' ') + "</r>", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

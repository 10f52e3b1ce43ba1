// Any bytes into the XML decoder: it refuses or builds a tree within its limits.
#include "FuzzCheck.h"

#include "platform/XmlDecoder.h"

#include <cstddef>
#include <cstdint>

namespace {

// The same limits go to the decoder and into the checks below, so each cap is tested against what
// was asked for.
constexpr XmlLimits kLimits;

struct Shape
{
    // A total over the tree, while depth and attributes are the largest value met at a single
    // node.
    int elements = 0;
    int depth = 0;
    int attributes = 0;
};

void measure(const XmlNode& node, int depth, Shape& shape)
{
    ++shape.elements;
    shape.depth = std::max(shape.depth, depth);
    shape.attributes = std::max(shape.attributes, int(node.attributes().size()));
    for (const XmlNode& child : node.children())
        measure(child, depth + 1, shape);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromRawData wraps the bytes without copying them, so document must not outlive data.
    const QByteArray document = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const XmlDecodeResult result = XmlDecoder(kLimits).decode(document);
    FUZZ_CHECK(result.ok() != result.root.isNull(), "a tree exactly when decoding succeeds");
    if (!result.ok())
        return 0;
    Shape shape;
    // The root counts as depth 1: <a><b/></a> measures 2 elements and depth 2.
    measure(result.root, 1, shape);
    FUZZ_CHECK(shape.elements <= kLimits.maxElements, "element cap");
    FUZZ_CHECK(shape.depth <= kLimits.maxDepth, "depth cap");
    FUZZ_CHECK(shape.attributes <= kLimits.maxAttributes, "attribute cap");
    return 0;
}

/*
 * Implements a node as a shared tree plus an index into it. Reads follow that index through the
 * tree's element, attribute and character arrays, and lookups walk sibling links or an attribute
 * run from the front. Building calls go through detach() first, so they write only to a tree that
 * no other handle holds. Each call that uses the tree tests for the null node beforehand.
 */
#include "platform/XmlNode.h"

#include "platform/XmlTree.h"

XmlNode::XmlNode(QString name)
    : m_tree(std::make_shared<XmlTree>())
{
    // The first element of a new tree gets index 0, which m_index already holds.
    m_tree->addElement(m_tree->intern(name), -1);
}

XmlNode::XmlNode(std::shared_ptr<XmlTree> tree, int index)
    : m_tree(std::move(tree))
    , m_index(index)
{
}

const QString& XmlNode::name() const
{
    // A reference is returned, so the null node needs an empty string that outlives the call.
    static const QString none;
    return m_tree ? m_tree->name(m_tree->element(m_index).name) : none;
}

QString XmlNode::text() const
{
    return textView().toString();
}

QStringView XmlNode::textView() const
{
    if (!m_tree)
        return {};
    const XmlTree::Element& element = m_tree->element(m_index);
    return m_tree->characters(element.textBegin, element.textSize);
}

XmlNode XmlNode::child(QStringView name) const
{
    if (!m_tree)
        return {};
    for (int at = m_tree->element(m_index).firstChild; at >= 0; at = m_tree->element(at).nextSibling) {
        // Compares spelling, not ids: interning the wanted name would add it to a shared tree.
        if (m_tree->name(m_tree->element(at).name) == name)
            return {m_tree, at};
    }
    return {};
}

QList<XmlNode> XmlNode::children(QStringView name) const
{
    QList<XmlNode> matching;
    if (!m_tree)
        return matching;
    for (int at = m_tree->element(m_index).firstChild; at >= 0; at = m_tree->element(at).nextSibling) {
        if (m_tree->name(m_tree->element(at).name) == name)
            matching.append(XmlNode(m_tree, at));
    }
    return matching;
}

QList<XmlNode> XmlNode::children() const
{
    QList<XmlNode> all;
    if (!m_tree)
        return all;
    for (int at = m_tree->element(m_index).firstChild; at >= 0; at = m_tree->element(at).nextSibling)
        all.append(XmlNode(m_tree, at));
    return all;
}

QString XmlNode::attribute(QStringView name) const
{
    if (!m_tree)
        return {};
    const XmlTree::Element& element = m_tree->element(m_index);
    for (int i = 0; i < element.attributeCount; ++i) {
        const XmlTree::Attribute& attribute = m_tree->attribute(element.firstAttribute + i);
        if (m_tree->name(attribute.name) == name)
            return m_tree->characters(attribute.valueBegin, attribute.valueSize).toString();
    }
    // An attribute present with an empty value reads the same as this; hasAttribute() tells them
    // apart.
    return {};
}

bool XmlNode::hasAttribute(QStringView name) const
{
    if (!m_tree)
        return false;
    const XmlTree::Element& element = m_tree->element(m_index);
    for (int i = 0; i < element.attributeCount; ++i) {
        if (m_tree->name(m_tree->attribute(element.firstAttribute + i).name) == name)
            return true;
    }
    return false;
}

QList<std::pair<QString, QString>> XmlNode::attributes() const
{
    QList<std::pair<QString, QString>> all;
    if (!m_tree)
        return all;
    const XmlTree::Element& element = m_tree->element(m_index);
    for (int i = 0; i < element.attributeCount; ++i) {
        const XmlTree::Attribute& attribute = m_tree->attribute(element.firstAttribute + i);
        all.append({m_tree->name(attribute.name),
                    m_tree->characters(attribute.valueBegin, attribute.valueSize).toString()});
    }
    return all;
}

void XmlNode::detach()
{
    // Any other handle counts, including one to a child or parent, and forces the copy below.
    if (m_tree.use_count() == 1)
        return;
    auto own = std::make_shared<XmlTree>();
    // Only this element and what is inside it are copied, without parent or siblings. It is added
    // first, so a node at index 7 becomes index 0 of its own tree, and sameElement() no longer
    // matches handles left on the old one.
    own->copyElement(*m_tree, m_index, -1);
    m_tree = std::move(own);
    m_index = 0;
}

void XmlNode::appendText(QStringView text)
{
    if (!m_tree)
        return;
    detach();
    m_tree->appendText(m_index, text);
}

void XmlNode::addAttribute(const QString& name, const QString& value)
{
    if (!m_tree)
        return;
    detach();
    m_tree->addAttribute(m_index, name, value);
}

void XmlNode::appendChild(const XmlNode& child)
{
    if (!m_tree || !child.m_tree)
        return;
    // A node appended to its own document is copied out first: the copy must
    // not read the array it is growing.
    XmlNode source = child;
    // source is a second handle to this tree, so the count is at least two and detach() really
    // copies.
    if (source.m_tree == m_tree)
        source.detach();
    detach();
    // The child goes in as a copy, so later changes through the caller's handle do not show here.
    m_tree->copyElement(*source.m_tree, source.m_index, m_index);
}

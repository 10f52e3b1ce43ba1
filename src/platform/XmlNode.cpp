#include "platform/XmlNode.h"

#include "platform/XmlTree.h"

int XmlTree::intern(QStringView name)
{
    if (const auto found = m_nameIds.constFind(name); found != m_nameIds.cend())
        return found.value();
    const int id = int(m_names.size());
    m_names.append(name.toString());
    m_nameIds.insert(QStringView(m_names.constLast()), id);
    return id;
}

int XmlTree::addElement(int name, int parent)
{
    const int index = int(m_elements.size());
    Element& added = m_elements.emplace_back();
    added.name = name;
    added.firstAttribute = int(m_attributes.size());
    if (parent >= 0) {
        Element& up = m_elements[std::size_t(parent)];
        if (up.lastChild < 0)
            up.firstChild = index;
        else
            m_elements[std::size_t(up.lastChild)].nextSibling = index;
        up.lastChild = index;
    }
    return index;
}

qsizetype XmlTree::moveToEnd(qsizetype begin, qsizetype size)
{
    if (size == 0 || begin + size == m_characters.size())
        return size == 0 ? m_characters.size() : begin;
    const qsizetype end = m_characters.size();
    m_characters.append(QStringView(m_characters).sliced(begin, size).toString());
    return end;
}

void XmlTree::appendText(int index, QStringView text)
{
    if (text.isEmpty())
        return;
    Element& element = m_elements[std::size_t(index)];
    element.textBegin = moveToEnd(element.textBegin, element.textSize);
    m_characters.append(text);
    element.textSize += text.size();
}

void XmlTree::addAttribute(int index, QStringView name, QStringView value)
{
    Element& element = m_elements[std::size_t(index)];
    if (element.firstAttribute + element.attributeCount != int(m_attributes.size())) {
        const int moved = int(m_attributes.size());
        for (int i = 0; i < element.attributeCount; ++i)
            m_attributes.push_back(m_attributes[std::size_t(element.firstAttribute + i)]);
        element.firstAttribute = moved;
    }
    const qsizetype begin = m_characters.size();
    m_characters.append(value);
    m_attributes.push_back({intern(name), begin, value.size()});
    ++element.attributeCount;
}

int XmlTree::copyElement(const XmlTree& from, int index, int parent)
{
    const Element& source = from.element(index);
    const int copy = addElement(intern(from.name(source.name)), parent);
    appendText(copy, from.characters(source.textBegin, source.textSize));
    for (int i = 0; i < source.attributeCount; ++i) {
        const Attribute& attribute = from.attribute(source.firstAttribute + i);
        addAttribute(copy, from.name(attribute.name), from.characters(attribute.valueBegin, attribute.valueSize));
    }
    for (int child = source.firstChild; child >= 0; child = from.element(child).nextSibling)
        copyElement(from, child, copy);
    return copy;
}

void XmlTree::reserve(qsizetype elements, qsizetype characters)
{
    m_elements.reserve(std::size_t(elements));
    m_characters.reserve(characters);
}

XmlNode::XmlNode(QString name)
    : m_tree(std::make_shared<XmlTree>())
{
    m_tree->addElement(m_tree->intern(name), -1);
}

XmlNode::XmlNode(std::shared_ptr<XmlTree> tree, int index)
    : m_tree(std::move(tree))
    , m_index(index)
{
}

const QString& XmlNode::name() const
{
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
    if (m_tree.use_count() == 1)
        return;
    auto own = std::make_shared<XmlTree>();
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
    if (source.m_tree == m_tree)
        source.detach();
    detach();
    m_tree->copyElement(*source.m_tree, source.m_index, m_index);
}
